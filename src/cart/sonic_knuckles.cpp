// The Sonic & Knuckles cartridge: its own ROM in the first 2 MB, the locked-on game in the second,
// and a small ROM that it can switch in over the last megabyte.
#include "cart/backup.h"
#include "cart/banks.h"
#include "cart/lock_on.h"
#include "common/file.h"
#include "common/paths.h"

namespace {

constexpr BankRange OWN_ROM_BANKS{0x00, 0x1F};
constexpr u32 FIRST_GAME_BANK = 0x20;
constexpr BankRange UPPER_ROM_BANKS{0x30, 0x3F};

bool attached() { return cartridge.feature_flags & CART_FLAG_SK_LOCKON; }

}  // namespace

void sonic_knuckles_init() {
    InputFile own_rom{host_path_sk};
    InputFile upper_rom{host_path_s2k};
    if (own_rom.size() == 0 || upper_rom.size() == 0) return;
    lock_on_read_rom(own_rom, cart_area(CART_SK_ROM_AREA, 2 * MB));
    lock_on_read_rom(upper_rom, cart_area(CART_UPPER_AREA, 256 * KB));
    cart_show_pages(OWN_ROM_BANKS, cart_page_of(CART_SK_ROM_AREA));
    cartridge.feature_flags |= CART_FLAG_SK_LOCKON;

    // The game's ROM now overlaps its battery RAM, which therefore has to be switched in.
    if (backup_is_shown(FIRST_GAME_BANK)) cart_map_rom(FIRST_GAME_BANK);
}

void sonic_knuckles_shutdown() { cartridge.feature_flags &= ~CART_FLAG_SK_LOCKON; }

void sonic_knuckles_reset() {
    if (attached()) cart_show_rom(UPPER_ROM_BANKS);
}

void sonic_knuckles_show_upper_rom() {
    if (attached()) {
        cart_show_mirrored(UPPER_ROM_BANKS, cart_page_of(CART_UPPER_AREA), PAGES_PER_256KB);
    }
}
