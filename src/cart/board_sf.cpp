// The three boards of header type "SF". Their registers are written through bank 0 and cannot be
// read, so the banks themselves are all the state they have.
#include <algorithm>

#include "cart/backup.h"
#include "cart/banks.h"
#include "cart/boards.h"

namespace {

constexpr u32 REGISTER_BANK = 0x00;

enum Register : u32 { REG_RAM = 0xD, REG_MODE = 0xE, REG_PAGE = 0xF };
constexpr u32 register_at(u32 address) { return address >> 8 & 0xF; }

constexpr u32 SF001_MODE_LOCK = 0x20;
constexpr u32 SF001_MODE_DISCONNECT = 0x40;
constexpr u32 SF001_MODE_GAME = 0x80;
constexpr u32 SF001_GAME_BOOT_PAGE = 0x38;

constexpr u32 SF002_MIRROR = 0x80;
constexpr BankRange SF002_SWITCHED_BANKS{0x20, 0x3B};

constexpr u32 SF004_RAM_OPEN = 0x80;
constexpr u32 SF004_MODE_DISCONNECT = 0x20;
constexpr u32 SF004_MODE_LINEAR = 0x40;
constexpr u32 SF004_MODE_UNLOCKED = 0x80;
constexpr u32 SF004_PAGE_256KB = 0x70;
constexpr u32 SF004_PAGE_COUNT = 0x20;
constexpr BankRange SF004_ROM_BANKS{0x00, 0x1F};
constexpr BankRange SF004_LINEAR_BANKS{0x00, 0x13};
constexpr BankRange SF004_RAM_BANKS{0x20, 0x2F};
constexpr BankRange SF004_UNUSED_BANKS{0x30, 0x3F};

void connect_registers(WriteHandler write) {
    bus_map_writes(REGISTER_BANK, cart_all_writes(write));
    cartridge.hw.time_area_write = bus_ignore_access;
}

// Not even a reset undoes this.
void lock_registers() { bus_map_writes(REGISTER_BANK, BUS_WRITES_IGNORED); }

// The game proper starts from the image's last 256 KB, and has its battery RAM above the ROM.
void sf001_map_game() {
    const u32 ram_bank = backup_mem.buffer ? bank_of(backup_mem.start_address) : CART_BANK_COUNT;
    const u32 rom_banks = std::clamp(ram_bank, PAGES_PER_256KB, CART_BANK_COUNT);
    cart_show_linear({0, rom_banks - 1});
    cart_show_pages({0, PAGES_PER_256KB - 1}, SF001_GAME_BOOT_PAGE);
    bus_map_reads({0, rom_banks - 1}, BUS_READS_DIRECT);
    backup_map({rom_banks, CART_BANKS.last});
}

void cart_sf001_write(u32 address, u32 data) {
    if (register_at(address) != REG_MODE) return;
    const bool disconnected = data & SF001_MODE_DISCONNECT;
    if (!disconnected && data & SF001_MODE_GAME) {
        sf001_map_game();
    } else {
        cart_show_linear(CART_BANKS);
        bus_map_reads(CART_BANKS, disconnected ? BUS_READS_OPEN : BUS_READS_DIRECT);
        bus_map_writes({REGISTER_BANK + 1, CART_BANKS.last}, BUS_WRITES_IGNORED);
    }
    if (data & SF001_MODE_LOCK) lock_registers();
}

void cart_sf002_write(u32, u32 data) {
    cart_show_pages(SF002_SWITCHED_BANKS, data & SF002_MIRROR ? 0 : SF002_SWITCHED_BANKS.first);
}

void sf004_set_ram(u32 data) {
    if (data & SF004_RAM_OPEN) {
        bus_map_handlers(SF004_RAM_BANKS, BACKUP_READS, BACKUP_WRITES);
    } else {
        bus_map_handlers(SF004_RAM_BANKS, CART_READS_FLOATING, BUS_WRITES_IGNORED);
    }
}

void sf004_show_pages(bool linear, u32 first_page) {
    if (linear) {
        cart_show_rotated(SF004_LINEAR_BANKS, first_page, SF004_PAGE_COUNT);
    } else {
        cart_show_mirrored(SF004_ROM_BANKS, first_page, PAGES_PER_256KB);
    }
}

void sf004_set_mode(u32 data) {
    bus_map_reads(SF004_ROM_BANKS, CART_READS_FLOATING);
    if (!(data & SF004_MODE_DISCONNECT)) {
        const bool linear = data & SF004_MODE_LINEAR;
        sf004_show_pages(linear, cart_page_at(0));
        bus_map_reads(linear ? SF004_LINEAR_BANKS : SF004_ROM_BANKS, BUS_READS_DIRECT);
    }
    if (!(data & SF004_MODE_UNLOCKED)) lock_registers();
}

void sf004_set_page(u32 data) {
    const bool linear = cart_page_at(0) != cart_page_at(PAGES_PER_256KB);
    sf004_show_pages(linear, field_of(data, SF004_PAGE_256KB) * PAGES_PER_256KB);
}

u32 cart_sf004_read(u32) { return cart_page_at(0) / PAGES_PER_256KB << 4; }

void cart_sf004_write(u32 address, u32 data) {
    switch (register_at(address)) {
        case REG_RAM: sf004_set_ram(data); break;
        case REG_MODE: sf004_set_mode(data); break;
        case REG_PAGE: sf004_set_page(data); break;
    }
}

}  // namespace

void cart_sf001_init() { connect_registers(cart_sf001_write); }

void cart_sf002_init() { connect_registers(cart_sf002_write); }

void cart_sf004_init() {
    connect_registers(cart_sf004_write);
    cartridge.hw.time_area_read = cart_sf004_read;
    sf004_show_pages(false, 0);
    backup_show(SF004_RAM_BANKS);
    sf004_set_ram(0);
    bus_map_handlers(SF004_UNUSED_BANKS, CART_READS_FLOATING, BUS_WRITES_IGNORED);
}
