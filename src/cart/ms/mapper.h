// The 8-bit cartridges' mappers: what the Z80 sees of the active slot, a 1 KB page at a time.
#pragma once

#include <array>
#include <span>

#include "bus/bus.h"
#include "common/types.h"
#include "cpuz80/cpuz80.h"

// Those with addresses in their names are known by where their RAM or page registers are.
enum MsMapperKind : u8 {
    MSMAPPER_NONE = 0x00,
    MSMAPPER_TEREBI,
    MSMAPPER_RAM_8000,
    MSMAPPER_RAM_2000,
    MSMAPPER_RAM_C000_8K,

    MSMAPPER_SEGA = 0x10,
    MSMAPPER_SEGA_NO_SHIFT,
    MSMAPPER_SEGA_EEPROM,
    MSMAPPER_0000_4000_8000,
    MSMAPPER_3FFE_7FFF_BFFF,
    MSMAPPER_A000,
    MSMAPPER_4000_8000,

    MSMAPPER_8K_SWAP = 0x20,
    MSMAPPER_8K_0000,
    MSMAPPER_8K_0000_FIXED,
};

constexpr u32 mscart_page_size(MsMapperKind mapper) {
    if (mapper >= MSMAPPER_8K_SWAP) return 8 * KB;
    return mapper >= MSMAPPER_SEGA ? 16 * KB : 1 * KB;
}

using MsMapperRegisters = std::array<u8, 4>;

struct MsCartSlot {
    std::span<u8> rom;  // runs on past the image, to the end of the cartridge buffer
    MsMapperRegisters regs{};
    MsMapperKind mapper = MSMAPPER_NONE;
    u32 pages = 0;  // of the mapper's size; 0 for an empty slot
};

inline MsCartSlot mscart_slot;
inline MsCartSlot mscart_bios_slot;

// The slot that the Z80 sees. Register writes land in the slot itself, which keeps them.
struct MsActiveSlot {
    std::span<u8> rom;
    MsMapperRegisters* regs = &mscart_slot.regs;
    MsMapperKind mapper = MSMAPPER_NONE;
    u32 pages = 0;
};

inline MsActiveSlot mscart_active;

// A range of the Z80's addresses, in whole 1 KB pages.
struct MsWindow {
    u32 start, size;
};

constexpr MsWindow MSCART_ROM_WINDOW{0x0000, 48 * KB};
constexpr MsWindow MSCART_FIRST_KB{0x0000, 1 * KB};
constexpr MsWindow MSCART_RAM_WINDOW{0xC000, 16 * KB};

constexpr std::span<u8> mscart_console_ram{work_ram.data(), MS_RAM_SIZE};

// The RAM on some SG-1000 cartridges, kept in a part of the work RAM that no console uses.
constexpr std::span<u8> mscart_extra_ram{work_ram.data() + MS_RAM_SIZE, 8 * KB};

// Puts the start of `rom` behind the window's reads. Where its writes go stays as it is.
inline void mscart_map_reads(MsWindow window, std::span<u8> rom) {
    for (u32 offset = 0; offset < window.size; offset += CPUZ80_PAGE_SIZE) {
        cpu_z80.fetch_map[(window.start + offset) / CPUZ80_PAGE_SIZE] = &rom[offset];
    }
}

// Puts `ram` behind the window's reads and writes, repeated to fill it.
void mscart_map_ram(MsWindow window, std::span<u8> ram);
void mscart_drop_writes(MsWindow window);

// Builds the Z80's page maps and memory hooks from the active slot and its registers.
void mscart_reset_mapper();

inline u8 mscart_read_plain(u16 address) { return cpuz80_peek(address); }

inline void mscart_write_plain(u16 address, u8 data) { cpuz80_poke(address, data); }

// Each applies the registers of one family of mappers over the plain maps, and installs its hooks.
void mscart_install_16k_mapper();
void mscart_install_8k_mapper();
void mscart_install_unpaged_board();
