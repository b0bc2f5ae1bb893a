// The BIOS images of the Mega CD, the Master System and the Game Gear.
#include <algorithm>

#include "cart/cartridge.h"
#include "common/paths.h"
#include "megacd/megacd.h"
#include "system/rom.h"

namespace {

// Loads the BIOS that fits the console and region, and notes it in sys_bios_flags so that a
// repeated request can skip the file. The Mega CD's image has memory of its own, while the 8-bit
// ones share the cartridge's buffer with the game. The game's size must therefore be known before
// rom_load_bios is called for them.
constexpr int ALREADY_LOADED = -1;

constexpr std::size_t MS_BIOS_MAX_SIZE = 4 * MB;
constexpr std::size_t GG_BIOS_MAX_SIZE = 1 * MB;

// Moves the region's high four bits down to where sys_bios_flags keeps them, so 0x80 becomes 0x08.
u8 region_flags() { return sys_region >> 4; }

bool is_loaded_for_region(BiosFlags kind) {
    return sys_bios_flags & kind && (sys_bios_flags & BIOS_REGION_MASK) == region_flags();
}

void mark_loaded_for_region(BiosFlags kind) {
    sys_bios_flags = (sys_bios_flags & ~BIOS_REGION_MASK) | region_flags() | kind;
}

int load_mega_cd_bios() {
    if (is_loaded_for_region(BIOS_MCD_LOADED)) return ALREADY_LOADED;
    const std::span<u8> bios = mcd_bios();
    // A file shorter than the BIOS area would otherwise leave the end of the previous image behind
    // it.
    std::ranges::fill(bios, 0);
    const std::size_t size = host_load_file(
        path_for_region(host_path_cd_bios_u, host_path_cd_bios_e, host_path_cd_bios_j), bios);
    if (size == 0) return 0;
    rom_convert_to_words(bios, size);
    mark_loaded_for_region(BIOS_MCD_LOADED);
    return static_cast<int>(size);
}

// Both 8-bit BIOSes go to the same place above the game, if the game leaves it free.
int load_into_bios_slot(const std::string& path, std::size_t max_size) {
    // Cleared first, because the load overwrites whichever 8-bit BIOS was there, and a failed one
    // must not count as loaded.
    sys_bios_flags &= ~BIOS_8BIT_LOADED;
    if (cartridge.rom_size > MSCART_BIOS_AREA_OFFSET) return 0;
    return static_cast<int>(
        host_load_file(path, std::span{cartridge.rom}.subspan(MSCART_BIOS_AREA_OFFSET, max_size)));
}

int load_master_system_bios() {
    if (is_loaded_for_region(BIOS_MS_LOADED)) return ALREADY_LOADED;
    const int size = load_into_bios_slot(
        path_for_region(host_path_ms_bios_u, host_path_ms_bios_e, host_path_ms_bios_j),
        MS_BIOS_MAX_SIZE);
    // A size of 0 leaves the flag clear, so the next call tries the file again.
    if (size) mark_loaded_for_region(BIOS_MS_LOADED);
    return size;
}

int load_game_gear_bios() {
    // There is one image for all regions, so the region is not compared.
    if (sys_bios_flags & BIOS_GG_LOADED) return ALREADY_LOADED;
    const int size = load_into_bios_slot(host_path_gg_bios, GG_BIOS_MAX_SIZE);
    if (size) sys_bios_flags |= BIOS_GG_LOADED;
    return size;
}

}  // namespace

int rom_load_bios() {
    if (sys_is_mega_cd()) return load_mega_cd_bios();
    if (sys_is_master_system()) return load_master_system_bios();
    if (sys_is_game_gear()) return load_game_gear_bios();
    return 0;
}

void rom_install_game_as_bios() {
    const std::span<u8> bios = mcd_bios();
    // Copies as many bytes as the BIOS area holds, whatever the game's size. The mark below then
    // keeps load_mega_cd_bios from replacing them while the region stays the same.
    std::copy_n(cartridge.rom.begin(), bios.size(), bios.begin());
    mark_loaded_for_region(BIOS_MCD_LOADED);
}
