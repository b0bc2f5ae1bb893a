// Opening, rebuilding and closing a game.
#include "libretro/game.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "cart/cartridge.h"
#include "common/log.h"
#include "common/paths.h"
#include "common/timing.h"
#include "libretro/backup_files.h"
#include "libretro/host.h"
#include "libretro/options.h"
#include "megacd/megacd.h"
#include "sound/sound.h"
#include "system/system.h"

namespace {

// Takes a game from a path to a built machine and back. Opening closes the previous game, locates
// the system files, reads the options, loads the ROM and builds the machine; a failure on the way
// closes everything again. A rebuild repeats only the building, and carries backup RAM and battery
// RAM across it. `sys_hardware` tells the rest of the program whether there is a game.
struct SystemFile {
    std::string& path;
    const char* name;
    const char* description;
};

constexpr SystemFile SYSTEM_FILES[] = {
    {host_path_ggenie, "ggenie.bin", "Game Genie ROM should be"},
    {host_path_areplay, "areplay.bin", "Action Replay (Pro) ROM should be"},
    {host_path_sk, "sk.bin", "Sonic & Knuckles (2 MB) ROM should be"},
    {host_path_s2k, "s2k.bin", "Sonic & Knuckles UPMEM (256 KB) ROM should be"},
    {host_path_cd_bios_e, "bios_CD_E.bin", "Mega CD PAL BIOS should be"},
    {host_path_cd_bios_u, "bios_CD_U.bin", "Sega CD NTSC-U BIOS should be"},
    {host_path_cd_bios_j, "bios_CD_J.bin", "Mega CD NTSC-J BIOS should be"},
    {host_path_bram_e, "scd_E.brm", "Mega CD PAL BRAM is"},
    {host_path_bram_u, "scd_U.brm", "Sega CD NTSC-U BRAM is"},
    {host_path_bram_j, "scd_J.brm", "Mega CD NTSC-J BRAM is"},
    {host_path_cart_bram, "cart.brm", "Mega CD RAM CART is"},
};

// The battery RAM, while a rebuild clears the cartridge's own.
std::array<u8, BACKUP_BUFFER_SIZE> host_sram_copy;

std::filesystem::path or_current_directory(const std::filesystem::path& directory) {
    // The parent path of a bare name such as "game.md" is empty, and it becomes "." here.
    return directory.empty() ? "." : directory;
}

std::filesystem::path system_directory(const std::filesystem::path& game) {
    const char* directory = nullptr;
    // The host may accept the request and still leave the pointer null, so both are tested before
    // falling back to the game's own directory.
    if (host_request(RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY, &directory) && directory) {
        return or_current_directory(directory);
    }
    auto host_content_dir = or_current_directory(game.parent_path());
    log_info("[quenlow]: Defaulting system directory to %s.\n", host_content_dir.string().c_str());
    return host_content_dir;
}

void locate_system_files(const std::filesystem::path& directory) {
    for (const auto& [path, name, description] : SYSTEM_FILES) {
        // `path` refers to a global string, so it can be assigned although the table itself is
        // constant.
        path = (directory / name).string();
        log_info("%s located at: %s\n", description, path.c_str());
    }
}

void build_machine(double frame_rate) {
    audio_setup(frame_rate);
    sys_init();
    sys_reset();
    // Comes after the initialisation and the reset, which could otherwise clear what was read from
    // the files.
    if (sys_is_mega_cd()) host_load_backup_ram();
}

bool load_and_start(const char* path) {
    locate_system_files(system_directory(path));
    // Read before the ROM is loaded, so that the load finds the user's choices. No rebuild can
    // start from here, because `host_close_game` has set the hardware to HW_NONE.
    host_read_options();
    sys_power_on();
    if (!rom_load(path)) return false;
    build_machine(vdp_is_pal ? FRAME_RATE_PAL : FRAME_RATE_NTSC);
    return true;
}

}  // namespace

bool host_open_game(const char* path) {
    host_close_game();
    cart_clear_slot();
    if (!path) {
        log_error("The host gave no path to a game.\n");
        return false;
    }
    if (load_and_start(path)) return true;
    host_close_game();
    return false;
}

// The cartridge stays in its slot: a host may still fetch the battery RAM.
void host_close_game() {
    sys_hardware = HW_NONE;
    cdimage_unload();
    host_save_backup_ram();
}

// The host cannot be told a new timing, so the frame rate stays that of the load.
void host_rebuild_machine() {
    host_save_backup_ram();
    // Remembered because the buffer is looked up again after the build. The copy goes back only if
    // there was a buffer before and there is one afterwards.
    const bool had_battery_ram = backup_mem.buffer;
    if (had_battery_ram) std::copy_n(backup_mem.buffer, BACKUP_BUFFER_SIZE, host_sram_copy.begin());
    build_machine(audio.frame_rate);
    if (had_battery_ram && backup_mem.buffer) std::ranges::copy(host_sram_copy, backup_mem.buffer);
}
