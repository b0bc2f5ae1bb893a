// From the path of a game to the machine that runs it.
#include <algorithm>
#include <filesystem>

#include "cart/cartridge.h"
#include "common/config.h"
#include "common/file.h"
#include "common/log.h"
#include "common/rom_header.h"
#include "common/text.h"
#include "input/input.h"
#include "megacd/megacd.h"
#include "system/light_gun_games.h"
#include "system/rom.h"

namespace {

// Of a disc, only the header is in the cartridge buffer: there is no image to measure or sum.
constexpr std::size_t DISC_ROM_SIZE = 1;

// `ending` is in capitals; the path may be in either case.
bool ends_with(std::string_view path, std::string_view ending) {
    // Clearing this bit turns g (0x67) into G (0x47). It also changes digits and the dot, so an
    // ending must consist of letters alone.
    constexpr char LOWER_CASE_BIT = 0x20;
    const auto same = [](char a, char b) { return (a & ~LOWER_CASE_BIT) == b; };
    // The length is tested first, since the subtraction below would wrap for a path shorter than
    // the ending.
    return path.size() >= ending.size() &&
           std::ranges::equal(path.substr(path.size() - ending.size()), ending, same);
}

SystemHardware hardware_by_extension(std::string_view path) {
    if (ends_with(path, "SMS")) return HW_MASTER_SYSTEM_II;
    if (ends_with(path, "GG")) return HW_GAME_GEAR;
    if (ends_with(path, "SG")) return HW_SG1000;
    // Any other extension, or none, counts as a Mega Drive game.
    return HW_MEGA_DRIVE;
}

bool can_be_read(const std::string& path) {
    if (InputFile{path}) return true;
    std::error_code error;
    // Passing an error code keeps this test from throwing when the path cannot be examined.
    if (std::filesystem::is_directory(path, error)) {
        log_error("A directory is not a game: %s.\n", path.c_str());
    } else {
        log_error("Unable to open file.\n");
    }
    return false;
}

void identify(std::size_t size) {
    cartridge.rom_size = size;
    // The header must be parsed before the region is detected, because cartridge_region reads the
    // serial, checksums and region codes from it.
    rom_parse_header(cartridge.rom, size);
    rom_detect_region(cartridge.rom);
}

void recognise_pico() {
    if (contains(rom_header.console, "SEGA PICO")) sys_hardware = HW_PICO;
    // This keeps the type that the game itself calls for. rom_load may afterwards replace
    // sys_hardware according to the settings.
    rom_hardware_type = sys_hardware;
}

// A disc starts with a header like a cartridge's.
bool load_disc(const DiscHeader& header) {
    // The type comes first, as both the header parser and the region detection branch on it.
    sys_hardware = HW_MEGA_CD;
    std::ranges::copy(header, cartridge.rom.begin());
    identify(DISC_ROM_SIZE);
    if (rom_load_bios() == 0) {
        // load_medium has already loaded the disc image, so a missing BIOS must release it again.
        cdimage_unload();
        return false;
    }
    mcd_set_boot_mode(MCD_BOOT_CD);
    recognise_pico();
    return true;
}

// The type field has two characters, so both must match.
bool is_mega_cd_bios() { return contains(rom_header.type, "BR"); }

void boot_game_as_bios() {
    sys_hardware = rom_hardware_type = HW_MEGA_CD;
    mcd_set_boot_mode(MCD_BOOT_CD);
    rom_install_game_as_bios();
}

bool cartridge_wants_mega_cd() {
    return contains(rom_header.title_domestic, "FLUX") ||
           contains(rom_header.title_domestic, "WONDER LIBRARY") ||
           contains(rom_header.serial, "T-5740");
}

// Such a cartridge also runs without its disc, and without the Mega CD.
void attach_mega_cd(const std::string& cartridge_path) {
    sys_hardware = HW_MEGA_CD;
    if (rom_load_bios() == 0) {
        // Without a BIOS the game goes back to a plain Mega Drive, and load_cartridge still
        // succeeds.
        sys_hardware = HW_MEGA_DRIVE;
        return;
    }
    mcd_set_boot_mode(MCD_BOOT_CART);
    // For "game.bin" this looks for "game.iso" in the same directory.
    const std::string disc =
        std::filesystem::path{cartridge_path}.replace_extension(".iso").string();
    DiscHeader unused;
    // Opening the file first makes a missing disc pass quietly. The disc's header is ignored
    // because the cartridge has already been identified.
    if (InputFile{disc}) cdimage_load(disc, unused);
}

bool load_cartridge(const std::string& path) {
    std::size_t size = host_load_file(path, cartridge.rom);
    if (size == 0) return false;

    // rom_decode_dump needs the type: it looks for swapped bytes and interleaved blocks only on a
    // Mega Drive.
    sys_hardware = hardware_by_extension(path);
    size = rom_decode_dump(cartridge.rom, size, ends_with(path, "MDX"));
    if (size == 0) {
        log_error("File holds nothing but a header: %s.\n", path.c_str());
        return false;
    }

    // Identification must come before the conversion to words, which swaps the very bytes that the
    // header's text and checksum are read from.
    identify(size);
    // A Pico cartridge is converted too, since recognise_pico has not yet changed its type.
    if (sys_hardware == HW_MEGA_DRIVE) {
        // The size is stored again because an odd image has grown by one byte.
        cartridge.rom_size = rom_convert_to_words(cartridge.rom, size);
    }
    recognise_pico();
    if (is_mega_cd_bios()) {
        boot_game_as_bios();
    } else if (sys_config.system_hw == HW_NONE && cartridge_wants_mega_cd()) {
        attach_mega_cd(path);
    }
    return true;
}

bool load_medium(const std::string& path) {
    if (!can_be_read(path)) return false;
    DiscHeader header{};
    // Each path is tried as a disc first. Only a clear "not a disc" leads on to the cartridge
    // loader; any other failure ends the load.
    switch (cdimage_load(path, header)) {
        case CDIMAGE_LOADED: return load_disc(header);
        case CDIMAGE_NOT_A_DISC: return load_cartridge(path);
        default: return false;
    }
}

void choose_light_gun() {
    const bool has_menacer = input_state.port_device[PORT_B] == PORT_DEVICE_MENACER;
    input_state.gun_offset_x = has_menacer ? MENACER_DEFAULT_OFFSET_X : 0;
    input_state.gun_offset_y = 0;

    // Both the title and the subtitle of a row must occur in the overseas title. The first such
    // row is used.
    const auto* game = std::ranges::find_if(LIGHT_GUN_GAMES, [](const LightGunGame& row) {
        return contains(rom_header.title_overseas, row.title) &&
               contains(rom_header.title_overseas, row.subtitle);
    });
    // Without a match, the ports and the default offsets set above remain.
    if (game == std::end(LIGHT_GUN_GAMES)) return;
    input_override_port(PORT_A, PORT_DEVICE_PAD);
    input_override_port(PORT_B, game->gun);
    input_state.gun_offset_x = game->offset_x;
    input_state.gun_offset_y = game->offset_y;
}

}  // namespace

SystemHardware rom_choose_hardware(SystemHardware wanted) {
    switch (sys_config.system_hw) {
        case HW_NONE: return wanted;
        // A game from outside the family runs in the Mega Drive's Master System mode, and the next
        // case does the same for the Game Gear.
        case HW_MEGA_DRIVE: return hw_is_mega_drive_family(wanted) ? wanted : HW_MEGA_DRIVE_MS;
        case HW_GAME_GEAR: return wanted == HW_GAME_GEAR ? wanted : HW_GAME_GEAR_MS;
        default: return sys_config.system_hw;
    }
}

bool rom_load(const std::string& path) {
    // Nothing of the previous game stays, not even its BIOS: that may have been the game itself.
    cdimage_unload();
    cart_eject();
    // Only the flag of the TMSS boot ROM survives; the other BIOS flags belong to the previous
    // game.
    sys_bios_flags &= BIOS_TMSS_LOADED;

    if (!load_medium(path)) return false;
    // load_medium has left the game's own type in sys_hardware, which is what the settings are
    // applied to.
    sys_hardware = rom_choose_hardware(sys_hardware);
    // The ports are restored before choose_light_gun, which reads the device in port B and may
    // then override both ports.
    input_restore_ports();
    choose_light_gun();
    return true;
}
