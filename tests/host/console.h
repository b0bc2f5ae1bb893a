// A front end for tests: it drives the real library through its real entry points.
//
//     Console console{guest("scene_md.gen"), {.options = {{"overscan", "full"}}}};
//     console.press(0, RETRO_DEVICE_ID_JOYPAD_START);
//     console.run_frames(60);
//     write_png("frame.png", console.picture());
#pragma once

#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include "host/files.h"
#include "host/library.h"
#include "host/media.h"
#include "host/report.h"

struct ConsoleSetup {
    std::map<std::string, std::string> options{};  // the others have their announced defaults
    std::map<unsigned, unsigned> controllers{};    // port to type, plugged in after the load
    std::map<std::string, Bytes> files{};          // put into the folder first
    std::filesystem::path folder{};  // for games, and the system directory; by default a new one
    bool offers_system_directory = true;
    bool offers_log = true;
};

class Console {
public:
    // Initialises the core. Given a game, also loads it, and throws if it is refused.
    explicit Console(ConsoleSetup setup = {});
    explicit Console(const Game& game, ConsoleSetup setup = {});
    ~Console();

    // For calls that have no wrapper here. The core's callbacks then come to this console.
    const Library& core();
    const std::filesystem::path& folder() const { return setup_.folder; }

    bool load(const Game& game);
    bool load_path(const std::filesystem::path& path);
    void unload() { core().unload_game(); }
    void reset() { core().reset(); }

    void run_frames(int count);
    void run_seconds(double seconds);

    // Runs until the guest says that it has finished, and throws if it does not.
    Report run_to_end(int frame_limit = 600);

    // The core learns of an option at the next load, or at the end of the next frame.
    void set_option(const std::string& key, const std::string& value);

    void plug(unsigned port, unsigned type) { core().set_controller_port_device(port, type); }
    void set_input(unsigned port, unsigned device, unsigned index, unsigned id, s16 value);
    void press(unsigned port, unsigned id) { set_input(port, RETRO_DEVICE_JOYPAD, 0, id, 1); }
    void release(unsigned port, unsigned id) { set_input(port, RETRO_DEVICE_JOYPAD, 0, id, 0); }
    void release_all() { input_.clear(); }

    // The last frame's picture, and the sound since the last time it was taken.
    Picture picture() const;
    Sound take_sound() { return std::exchange(sound_, {}); }
    retro_system_av_info av_info();

    Bytes save_state();
    bool load_state(std::span<const u8> state);
    std::span<u8> save_ram();

    // These look into a save state. Addresses are the guest CPU's own.
    u8 ram8(u32 address);  // the 68000's work RAM
    u16 ram16(u32 address);
    u8 ram8_z80_system(u16 address);  // the RAM of an 8-bit console
    u8 sound_ram8(u16 address);       // the RAM of the Mega Drive's Z80
    Report report();
    Report sound_cpu_report();
    bool finished();

    // What the core has told the host.
    std::vector<std::string> info_lines, error_lines;
    std::vector<std::pair<std::string, std::string>> announced_options;
    std::vector<std::vector<std::pair<std::string, unsigned>>> announced_controllers;
    std::vector<retro_game_geometry> geometry_changes;
    std::vector<unsigned> performance_levels;
    std::optional<retro_pixel_format> pixel_format;
    int input_polls = 0;

private:
    friend struct ConsoleCallbacks;

    TempFolder own_folder_;
    ConsoleSetup setup_;
    Library library_;
    bool options_changed_ = false;
    std::map<std::tuple<unsigned, unsigned, unsigned, unsigned>, s16> input_;
    struct {
        const u8* pixels = nullptr;
        unsigned width = 0, height = 0;
        std::size_t pitch = 0;
    } frame_;
    Sound sound_;
};
