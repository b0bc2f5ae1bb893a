// How a board shows the cartridge buffer to the 68000. A page is 64 KB of the buffer.
#pragma once

#include <span>

#include "bus/bus.h"
#include "cart/cartridge.h"

// The boards' work areas in the buffer. Save states name banks by page, so these cannot move.
constexpr u32 CART_SVP_AREA = 0x200000;
constexpr u32 CART_PAGE_COPY_AREA = 0x400000;
constexpr u32 CART_SK_ROM_AREA = 0x600000;
constexpr u32 CART_BACKUP_AREA = 0x800000;
constexpr u32 LOCKON_ROM_AREA = 0x810000;
constexpr u32 ACTIONREPLAY_RAM_AREA = 0x830000;
constexpr u32 CART_UPPER_AREA = 0x900000;

constexpr u32 CART_PAGE_COUNT = CART_ROM_AREA_SIZE / BANK_SIZE;
constexpr u32 PAGES_PER_256KB = 4;
constexpr u32 PAGES_PER_512KB = 8;

// The 4 MB that the slot decodes, and the 4 MB above them, which some boards answer in as well.
constexpr u32 CART_BANK_COUNT = 0x40;
constexpr BankRange CART_BANKS{0, CART_BANK_COUNT - 1};
constexpr BankRange CART_EXPANSION_BANKS{0x40, 0x7F};
constexpr BankRange CART_FIRST_MEGABYTE{0x00, 0x0F};

// Open bus on a board that passes the 68000's floating byte on to the Z80.
constexpr BankReads CART_READS_FLOATING{bus_read8_open, bus_read16_open, bus_read8_open};

// Most boards cannot tell the access widths, or the two CPUs, apart.
constexpr BankReads cart_all_reads(ReadHandler read) { return {read, read, read}; }
constexpr BankWrites cart_all_writes(WriteHandler write) { return {write, write, write}; }

constexpr u32 cart_page_of(u32 offset) { return offset / BANK_SIZE; }

inline std::span<u8> cart_area(u32 offset, u32 size) {
    return std::span{cartridge.rom}.subspan(offset, size);
}

// The image by 68000 address, whatever the banks show.
inline u8 cart_rom_byte(u32 address) { return cartridge.rom[byte_lane(address)]; }
inline u16 cart_rom_word(u32 address) { return load_word(&cartridge.rom[address & ~1u]); }

// The page that a bank shows.
u32 cart_page_at(u32 bank);

// Each of these sets bases and leaves the handlers alone. Pages wrap at the end of the buffer.
void cart_show_page(u32 bank, u32 page);
void cart_show_pages(BankRange banks, u32 first_page);
void cart_show_linear(BankRange banks);

// Bank b shows page `first_page` + b % `page_count`.
void cart_show_mirrored(BankRange banks, u32 first_page, u32 page_count);

// Bank b shows page (`first_page` + b) % `page_count`.
void cart_show_rotated(BankRange banks, u32 first_page, u32 page_count);

// The padded image, repeated.
void cart_show_rom(BankRange banks);

// The same, with the handlers of a bank that holds nothing but ROM.
void cart_map_rom(BankRange banks);
