// The mappers whose only state is what the banks show.
#include "cart/mappers.h"

#include "cart/banks.h"

namespace {

constexpr u32 PAGE_64K_MASK = 0x0F;

constexpr u8 WRITE_PROTECT_PORT = 0xF1;
constexpr u32 WRITE_PROTECT_ON = 0x01;

constexpr u32 WINDOWS_OF_512KB = CART_BANK_COUNT / PAGES_PER_512KB;

}  // namespace

void cart_map_64k_page(u32 data) {
    if (data == 0) return cart_show_linear(CART_FIRST_MEGABYTE);
    cart_show_mirrored(CART_FIRST_MEGABYTE, data & PAGE_64K_MASK, 1);
}

u32 cart_time_read_page(u32 address) {
    cart_show_rotated(CART_BANKS, address / 2, CART_BANK_COUNT);
    return 0xFFFF;
}

void cart_time_write_protect(u32 address, u32 data) {
    if (low_byte(address) != WRITE_PROTECT_PORT) return;
    bus_map_writes(CART_BANKS, data & WRITE_PROTECT_ON ? BUS_WRITES_IGNORED : BUS_WRITES_DIRECT);
}

void cart_show_512k_page(u32 window, u32 page) {
    const u32 first_bank = window * PAGES_PER_512KB;
    cart_show_pages({first_bank, first_bank + PAGES_PER_512KB - 1}, page * PAGES_PER_512KB);
}

void cart_pages512k_time_write(u32 address, u32 data) {
    if (const u32 window = address / 2 % WINDOWS_OF_512KB) cart_show_512k_page(window, data);
}
