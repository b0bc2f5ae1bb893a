#include "cart/mappers.h"

#include <algorithm>

#include "cart/banks.h"

namespace {

constexpr BankRange FIRST_MEGABYTE{0x00, 0x0F};

constexpr u32 SMALL_PAGE_SIZE = 32 * KB;
constexpr u8 SMALL_PAGE_MASK = 0x3F;
constexpr u8 SMALL_PAGES_COPIED = 0x40;

constexpr u32 BOOT_BLOCK_ADDRESS = 0x7E000;
constexpr u32 BOOT_BLOCK_SIZE = 8 * KB;

enum BootBlockRegister : u32 { BOOT_BLOCK_START_LOW, BOOT_BLOCK_START_HIGH, BOOT_BLOCK_PAGE_COUNT };
constexpr u32 BOOT_BLOCK_PORT_START_HIGH = 0x400000;
constexpr u32 BOOT_BLOCK_PORT_SIZE = 0x402000;
constexpr u32 BOOT_BLOCK_PORT_START_LOW = 0x404000;

constexpr u8 WRITE_PROTECT_PORT = 0xF1;

// The window's start and size are given in units of 128 KB.
void show_boot_block_window() {
    const auto& values = cartridge.hw.reg_values;
    if (values[BOOT_BLOCK_PAGE_COUNT] == 0) return;
    const u32 start = values[BOOT_BLOCK_START_HIGH] << 2 | values[BOOT_BLOCK_START_LOW];
    cart_show_mirrored(CART_BANKS, 2 * start, values[BOOT_BLOCK_PAGE_COUNT]);
}

}  // namespace

void cart_copy_32k_pages(u32 data) {
    const u32 select = data & SMALL_PAGE_MASK;
    for (u32 page = 0; page < MB / SMALL_PAGE_SIZE; ++page) {
        std::ranges::copy(cart_area((page | select) * SMALL_PAGE_SIZE, SMALL_PAGE_SIZE),
                          &cartridge.rom[CART_PAGE_COPY_AREA + page * SMALL_PAGE_SIZE]);
    }
    cart_copied_pages = low_byte(SMALL_PAGES_COPIED | select);
}

void cart_map_32k_pages(u32 data) {
    if (data == 0) return cart_show_linear(FIRST_MEGABYTE);
    cart_copy_32k_pages(data);
    cart_show_pages(FIRST_MEGABYTE, cart_page_of(CART_PAGE_COPY_AREA));
}

void cart_map_64k_page(u32 data) {
    if (data == 0) return cart_show_linear(FIRST_MEGABYTE);
    cart_show_mirrored(FIRST_MEGABYTE, data & 0xF, 1);
}

void cart_show_boot_block() {
    for (u32 offset = 0; offset < BANK_SIZE; offset += BOOT_BLOCK_SIZE) {
        std::ranges::copy(cart_area(BOOT_BLOCK_ADDRESS, BOOT_BLOCK_SIZE),
                          &cartridge.rom[CART_UPPER_AREA + offset]);
    }
    cart_show_mirrored(CART_BANKS, cart_page_of(CART_UPPER_AREA), 1);
}

void cart_bootblock_mapper_write(u32 address, u32 data) {
    auto& values = cartridge.hw.reg_values;
    switch (address) {
        case BOOT_BLOCK_PORT_START_LOW: values[BOOT_BLOCK_START_LOW] = data & 7; break;
        case BOOT_BLOCK_PORT_SIZE: values[BOOT_BLOCK_PAGE_COUNT] = low_byte(2 * data); break;
        case BOOT_BLOCK_PORT_START_HIGH:
            values[BOOT_BLOCK_START_HIGH] = data & 6;
            show_boot_block_window();
            break;
    }
}

u32 cart_time_read_page(u32 address) {
    cart_show_rotated(CART_BANKS, address >> 1, CART_BANK_COUNT);
    return 0xFFFF;
}

void cart_time_write_protect(u32 address, u32 data) {
    if (low_byte(address) != WRITE_PROTECT_PORT) return;
    bus_map_writes(CART_BANKS, data & 1 ? BUS_WRITES_IGNORED : BUS_WRITES_DIRECT);
}

void cart_show_512k_page(u32 window, u32 page) {
    const u32 first_bank = window * PAGES_PER_512KB;
    cart_show_pages({first_bank, first_bank + PAGES_PER_512KB - 1}, page * PAGES_PER_512KB);
}

void cart_pages512k_time_write(u32 address, u32 data) {
    if (const u32 window = address >> 1 & 7) cart_show_512k_page(window, data);
}
