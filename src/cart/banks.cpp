// Pointing the 68000's banks at pages of the cartridge buffer.
#include "cart/banks.h"

// Points the main 68000's banks at 64 KB pages of the cartridge buffer, and finds the page again
// from a bank's base, which must lie in that buffer. The show functions differ only in how they
// pick a page, and cart_show_page wraps it.
u32 cart_page_at(u32 bank) {
    return cart_page_of(static_cast<u32>(cpu_main.memory_map[bank].base - cartridge.rom.data()));
}

void cart_show_page(u32 bank, u32 page) {
    cpu_main.memory_map[bank].base = &cartridge.rom[page % CART_PAGE_COUNT * BANK_SIZE];
}

void cart_show_pages(BankRange banks, u32 first_page) {
    for (u32 bank = banks.first; bank <= banks.last; ++bank) {
        cart_show_page(bank, first_page + bank - banks.first);
    }
}

void cart_show_linear(BankRange banks) { cart_show_pages(banks, banks.first); }

void cart_show_mirrored(BankRange banks, u32 first_page, u32 page_count) {
    for (u32 bank = banks.first; bank <= banks.last; ++bank) {
        // From page 0x20 with 4 pages, bank 5 shows page 0x21.
        cart_show_page(bank, first_page + bank % page_count);
    }
}

void cart_show_rotated(BankRange banks, u32 first_page, u32 page_count) {
    for (u32 bank = banks.first; bank <= banks.last; ++bank) {
        cart_show_page(bank, (first_page + bank) % page_count);
    }
}

void cart_show_rom(BankRange banks) {
    // A mask of 0x7FFFF gives 8 pages, so bank 8 shows page 0 again.
    cart_show_mirrored(banks, 0, cart_page_of(cartridge.rom_mask) + 1);
}

void cart_map_rom(BankRange banks) {
    cart_show_rom(banks);
    bus_map_handlers(banks, BUS_READS_DIRECT, BUS_WRITES_IGNORED);
}
