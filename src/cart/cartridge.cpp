// Bringing up a Mega Drive cartridge.
#include "cart/cartridge.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "cart/backup.h"
#include "cart/banks.h"
#include "cart/boards.h"
#include "cart/eeprom_i2c.h"
#include "cart/identity.h"
#include "cart/lock_on.h"
#include "cart/mapper_32k.h"
#include "cart/svp/svp.h"

namespace {

// Sonic & Knuckles must not find a mirror of itself where the locked-on game would be.
void pad_image() {
    const u32 padded_size =
        cart_is_sonic_knuckles() ? 4 * MB : std::bit_ceil(std::max(cartridge.rom_size, BANK_SIZE));
    const u32 end = std::min(padded_size, CART_ROM_AREA_SIZE);
    if (cartridge.rom_size < end) {
        std::ranges::fill(cart_area(cartridge.rom_size, end - cartridge.rom_size), 0xFF);
    }
    cartridge.rom_mask = padded_size - 1;
}

void disconnect_expansion_banks() {
    cart_show_linear(CART_EXPANSION_BANKS);
    bus_map_handlers(CART_EXPANSION_BANKS, BUS_READS_OPEN, BUS_WRITES_IGNORED);
}

// One board chooses between two 256 KB chips by A20.
void mirror_split_rom() {
    if (!cart_serial_has("00004054-01") || cartridge.rom_size != 512 * KB) return;
    constexpr u32 BANKS_PER_MB = MB / BANK_SIZE;
    for (u32 bank = 0; bank < CART_BANK_COUNT; ++bank) {
        cart_show_mirrored(bank, bank / BANKS_PER_MB % 2 * PAGES_PER_256KB, PAGES_PER_256KB);
    }
}

// Where the RAM overlaps the ROM, the game has to switch it in.
void connect_backup_memory() {
    backup_init();
    eeprom_i2c_setup();
    if (backup_mem.enabled && backup_mem.kind == BACKUP_KIND_SRAM &&
        cartridge.rom_size <= backup_mem.start_address) {
        backup_map(bank_of(backup_mem.start_address));
    }
}

}  // namespace

void cart_clear_slot() {
    lock_on_detach();
    cartridge.feature_flags = 0;
    cartridge.hw = {};
    cart_board_window.reset();
    cart_copied_pages = 0;
    backup_mem = {};
    svp_board = nullptr;
}

void cart_eject() {
    cart_clear_slot();

    // Before the first game the buffer is clear, and the host has not yet had to provide its pages.
    static bool buffer_used = false;
    if (std::exchange(buffer_used, true)) cartridge.rom.fill(0);
    cartridge.saved_bank0_base = nullptr;
    cartridge.rom_size = 0;
    cartridge.rom_mask = 0;

    // The 8-bit consoles' BIOS was in the buffer too.
    sys_bios_flags &= ~BIOS_8BIT_LOADED;
}

void cart_init() {
    // A Mega CD has no time for the SVP and no room for a lock-on device. It takes the expansion
    // banks, too, so no board's registers may be left there.
    const bool on_mega_cd = sys_is_mega_cd();

    cart_clear_slot();
    pad_image();
    cart_map_rom(CART_BANKS);
    disconnect_expansion_banks();
    mirror_split_rom();
    connect_backup_memory();
    if (!on_mega_cd && cart_has_svp()) svp_init();
    cart_jcart_init();
    if (!on_mega_cd) lock_on_attach();
    cart_install_board();
    if (on_mega_cd) disconnect_expansion_banks();
}

void cart_reset() {
    if (cartridge.hw.remap_on_reset) cart_show_rom(CART_BANKS);
    if (svp_board) svp_reset();
    lock_on_reset();
}
