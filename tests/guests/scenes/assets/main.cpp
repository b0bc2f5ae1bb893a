// scene_assets SCENE: writes that scene's assets into the current directory.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "assets.h"
#include "landscape.h"

// Exits with a failure status, so callers may rely on the condition afterwards. Files already
// written stay.
void require(bool condition, const std::string& complaint) {
    if (condition) return;
    std::cerr << "scene_assets: " << complaint << '\n';
    std::exit(EXIT_FAILURE);
}

void write_text(const std::string& name, const std::string& text) {
    std::ofstream file{name, std::ios::binary};
    // Flushing first brings out a failed write as well as a failed open.
    require(bool(file << text << std::flush), "cannot write " + name);
}

void write_file(const std::string& name, std::span<const u8> bytes) {
    // Building the string from both ends keeps zero bytes, which occur in the art.
    write_text(name, {bytes.begin(), bytes.end()});
}

static void write_sine_table() {
    Bytes table;
    // Negative values wrap to two's complement: entry 64 is 127 and entry 192 is 0x81.
    for (int i = 0; i < 256; ++i) table.push_back(u8(std::lround(127 * std::sin(TURN * i / 256))));
    write_file("sine.bin", table);
}

int main(int argc, char** argv) {
    const std::string scene = argc == 2 ? argv[1] : "";
    write_sine_table();
    if (scene == "md") {
        write_mode5_art(DUSK, "MEGA DRIVE", "^v<>ABCS", {});
        write_mega_drive_music();
    } else if (scene == "svp") {
        // write_planet runs before write_mode5_art, which takes its result.
        write_mode5_art(NIGHT, "SVP", "^v<>ABCS", write_planet());
        write_mega_drive_music();
    } else if (scene == "mcd") {
        write_mode5_art(TWILIGHT, "MEGA CD", "^v<>ABCS", write_disc());
        write_mega_drive_music();
        write_mega_cd_music();
    } else if (scene == "pico") {
        write_mode5_art(MORNING, "PICO", "^v<> R P", {});
        write_psg_music();
    } else if (scene == "sms") {
        write_master_system_art();
        write_master_system_music();
    } else if (scene == "gg") {
        write_game_gear_art();
        write_psg_music();
    } else {
        // A wrong or absent scene name also ends up here, after sine.bin has been written.
        require(scene == "sg", "name a scene: md, svp, mcd, pico, sms, gg or sg");
        write_sg1000_art();
        write_psg_music();
    }
}
