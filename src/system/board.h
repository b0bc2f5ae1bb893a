// The console board's own address decoding and registers.
#pragma once

#include "bus/bus.h"
#include "common/types.h"

// Builds both CPUs' maps, the cartridge's or Mega CD's share included.
void bus_init_maps();

// The VDP's four banks. While TMSS locks them, nothing acknowledges an access.
void bus_map_vdp();
void bus_lock_vdp();

void bus_map_io_area();
void bus_map_pico_io();

// TMSS: the VDP answers only while its register holds "SEGA", and a boot ROM can cover bank 0.
void bus_reset_tmss();
void bus_write_tmss(u16 value, u32 offset);
void bus_write_bootrom_switch(bool show_cartridge);
u8 bus_read_bootrom_switch();
bool bus_boot_rom_covers_bank0();

// The Z80's bus-request and reset lines, driven at the writer's time.
void bus_write_z80_busreq(u32 time, bool request);
void bus_write_z80_reset(u32 time, bool running);

// Also opens or closes the Z80's area to the 68000.
void bus_set_z80_bus_state(u8 state);

// The address space of the Mega Drive's Z80, as the Z80 and as the 68000 see it.
constexpr u32 Z80_BANK_ADDRESS_BITS = 0xFF8000;
void bus_map_z80_memory();
void bus_map_z80_area(bool reachable);

// Either FM chip has four ports.
constexpr u32 FM_PORT_BITS = 3;

// The Z80's ports, on every console.
void bus_map_z80_ports();

// Each reset starts the CPUs at another point of the frame. This starts that series over.
void sys_seed_start_phases();

// Whether the pause button has been held ever since it gave its NMI.
inline bool sys_pause_latch = false;
