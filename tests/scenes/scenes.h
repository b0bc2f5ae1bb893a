// The scenes, and how to put one into a console.
#pragma once

#include <stdexcept>

#include "host/console.h"

inline const std::string SCENES[] = {"scene_md.gen",   "scene_svp.gen", "scene_mcd.cue",
                                     "scene_pico.gen", "scene_sms.sms", "scene_gg.gg",
                                     "scene_sg.sg"};

// By then every scene has loaded what it needs, and is in full swing.
constexpr int SCENE_START_FRAMES = 90;

// Gives the console our boot ROM, and keeps its backup RAM files out of the build's folder.
inline void load_scene(Console& console, const std::string& scene) {
    write_file(console.folder() / "bios_CD_U.bin", guest("bios_CD_U.bin").image);
    if (!console.load_path(guest_path(scene))) throw std::runtime_error{"refused " + scene};
}

// For a test's name: "scene_md.gen" gives "md".
inline std::string scene_machine(const std::string& scene) {
    return std::filesystem::path{scene}.stem().string().substr(scene.find('_') + 1);
}
