// The licence check of later Mega Drives.
#include <array>

#include "cart/cartridge.h"
#include "common/machine.h"
#include "system/board.h"

namespace {

constexpr std::array<u8, 4> TMSS_KEY = {'S', 'E', 'G', 'A'};

std::array<u8, 4> tmss_register;

// The boot ROM fills only the first 2 KB, but a bank's base needs the whole 64 KB behind it.
std::array<u8, BANK_SIZE> boot_rom;

bool has_boot_rom() { return sys_bios_flags & BIOS_TMSS_LOADED; }

u8*& bank0_base() { return cpu_main.memory_map[0].base; }

}  // namespace

void bus_reset_tmss() {
    tmss_register = {};
    bus_lock_vdp();
    if (!has_boot_rom()) return;
    if (bank0_base() != boot_rom.data()) cartridge.saved_bank0_base = bank0_base();
    bank0_base() = boot_rom.data();
}

void bus_write_tmss(u16 value, u32 offset) {
    offset = offset % tmss_register.size() & ~1u;
    tmss_register[offset] = high_byte(value);
    tmss_register[offset + 1] = low_byte(value);
    tmss_register == TMSS_KEY ? bus_map_vdp() : bus_lock_vdp();
}

void bus_write_bootrom_switch(bool show_cartridge) {
    if (!has_boot_rom() || !cartridge.saved_bank0_base) return;
    bank0_base() = show_cartridge ? cartridge.saved_bank0_base : boot_rom.data();
}

bool bus_boot_rom_covers_bank0() { return has_boot_rom() && bank0_base() == boot_rom.data(); }

u8 bus_read_bootrom_switch() {
    return has_boot_rom() ? bank0_base() == cartridge.saved_bank0_base : 0xFF;
}
