// Where the Mega CD's memories appear to its two CPUs.
#pragma once

#include <span>

#include "bus/bus.h"

// How a bank is accessed. Where a handler is null, its memory is.
struct McdHandlers {
    ReadHandler read8, read16;
    WriteHandler write8, write16;
};

// The Z80's window gets the byte handlers.
void mcd_map_main_banks(BankRange banks, std::span<u8> memory, const McdHandlers& handlers);

// The power-on maps: the main CPU's Mega CD area and all of the sub-CPU's space.
void mcd_map_memories();

// Every image of the main CPU's PRG-RAM window shows bank 0.
void mcd_reset_prgram_windows();

// These follow the memory-mode register. Only the first image of the window is ever switched.
void mcd_map_prgram_window();
void mcd_map_word_ram();

// The sub-CPU and the data controller cannot write to PRG-RAM below a limit.
bool mcd_prgram_protected(u32 offset);

u32 mcd_read8_open_bus(u32 address);
