// The boot-block mapper. Its window's start and size are given in units of 128 KB.
#include "cart/mapper_boot_block.h"

#include <algorithm>

#include "cart/banks.h"

namespace {

constexpr u32 BOOT_BLOCK_ADDRESS = 0x7E000;
constexpr u32 BOOT_BLOCK_SIZE = 8 * KB;

constexpr u32 PAGES_PER_UNIT = 2;

enum Register : u32 { REG_START_LOW, REG_START_HIGH, REG_PAGE_COUNT };
enum Port : u32 { PORT_START_HIGH = 0x400000, PORT_SIZE = 0x402000, PORT_START_LOW = 0x404000 };

constexpr u8 START_LOW_BITS = 0x07;
constexpr u8 START_HIGH_BITS = 0x06;

void show_window() {
    const auto& values = cartridge.hw.reg_values;
    if (values[REG_PAGE_COUNT] == 0) return;
    const u32 start = values[REG_START_HIGH] << 2 | values[REG_START_LOW];
    cart_show_mirrored(CART_BANKS, start * PAGES_PER_UNIT, values[REG_PAGE_COUNT]);
}

}  // namespace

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
        case PORT_START_LOW: values[REG_START_LOW] = data & START_LOW_BITS; break;
        case PORT_SIZE: values[REG_PAGE_COUNT] = low_byte(data * PAGES_PER_UNIT); break;
        case PORT_START_HIGH:
            values[REG_START_HIGH] = data & START_HIGH_BITS;
            show_window();
            break;
    }
}
