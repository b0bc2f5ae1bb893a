// Keeps the two 68000s in step around the registers that they share.
//
// Each CPU runs a line at a time, so one is brought up to the other's time before it is shown a
// write. A CPU that spins on a register is put to sleep until that register is written.
#pragma once

#include "common/timing.h"
#include "cpu68k/cpu68k.h"

// What a CPU can sleep on: bits of its poll mask, and of `halt_bits` while it sleeps.
constexpr u32 MCD_POLL_MEMORY_MODE = 0x08;
constexpr u32 MCD_POLL_CDC_TRANSFER = 0x10;
constexpr u32 MCD_POLL_GFX_BUSY = 0x100;
constexpr u32 MCD_POLL_MAIN_FLAG = 0x4000;
constexpr u32 MCD_POLL_SUB_FLAG = 0x8000;

// Each of the sixteen command or status bytes has a bit of its own.
constexpr u32 mcd_poll_comm_byte(u32 address) { return 0x10000u << (address & 0xF); }
constexpr u32 mcd_poll_comm_word(u32 address) { return 0x30000u << (address & 0xE); }

// The main CPU's clock, in Mega CD units.
inline u32 mcd_main_time() {
    return static_cast<u32>(u64{cpu_main.cycle_count} * MCD_CLOCKS_PER_LINE /
                            MASTER_CLOCKS_PER_LINE);
}

// Called as a CPU reads a shared register.
void bus_detect_main_poll(u32 mask);
void mcd_sub_poll_detect(u32 mask);

// Runs the named CPU up to the time of the other.
void mcd_catch_up_main();
void mcd_catch_up_sub();

// Called just before a CPU writes a shared register: catches the other up, or wakes it.
void mcd_sync_main(u32 mask);
void bus_sync_sub_cpu(u32 mask);

// Called between two lines, when a chip has changed a register that the sub-CPU may be polling.
void mcd_announce_to_sub(u32 mask);
