// Every memory and chip of the Mega CD, in one record.
#pragma once

#include <array>

#include "common/types.h"
#include "megacd/cdc.h"
#include "megacd/cdd.h"
#include "megacd/graphics.h"
#include "megacd/megacd.h"
#include "megacd/pcm.h"
#include "megacd/ram_cartridge.h"
#include "megacd/word_ram.h"

constexpr u32 MCD_BIOS_SIZE = 128 * KB;
constexpr u32 MCD_PRGRAM_SIZE = 512 * KB;
constexpr u32 MCD_BACKUP_RAM_SIZE = 8 * KB;
constexpr u32 MCD_REGS_SIZE = 512;

struct McdState {
    McdBootMode boot_mode;
    RamCartState cart;

    // These hold host-order words. Only one arrangement of the word RAM is live at a time.
    alignas(64) std::array<u8, MCD_BIOS_SIZE> bios;
    std::array<u8, MCD_PRGRAM_SIZE> prg_ram;
    std::array<std::array<u8, WORDRAM_BANK_SIZE>, 2> word_ram_1m;
    std::array<u8, WORDRAM_SIZE> word_ram_2m;

    // Where fetches and stack frames end up in a bank that holds only registers.
    std::array<u8, 64 * KB> empty_bank;

    std::array<u8, MCD_BACKUP_RAM_SIZE> backup_ram;
    std::array<u16, MCD_REGS_SIZE / 2> regs;

    u32 cycles;         // the time at which the current line started
    u32 stopwatch_ref;  // the time from which the stopwatch counts ticks
    s32 timer;          // time left until the timer expires; 0 while it is stopped
    u8 pending;         // bit n: an interrupt request of level n
    bool dmna;          // the main CPU has offered the word RAM to the sub-CPU

    McdGfxState gfx;
    CdcState cdc;
    CddState cdd;
    McdPcmState pcm;
};

inline McdState mcd_state;

// The main CPU's H-int vector is patched into the BIOS image, where the CPU fetches it from.
constexpr u32 MCD_HINT_VECTOR_OFFSET = 0x70;
inline u16 mcd_hint_vector() { return load_word(&mcd_state.bios[MCD_HINT_VECTOR_OFFSET + 2]); }
inline void mcd_set_hint_vector(u16 address) {
    store_word(&mcd_state.bios[MCD_HINT_VECTOR_OFFSET + 2], address);
}
