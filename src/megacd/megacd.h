// The Mega CD, as the console it is attached to sees it.
#pragma once

#include <array>
#include <span>
#include <string>

#include "common/types.h"

class StateWriter;
class StateReader;

// The value is the main CPU's bank at which the Mega CD's area starts.
enum McdBootMode : u8 { MCD_BOOT_CD = 0x00, MCD_BOOT_CART = 0x40 };

// For the loader.
void mcd_set_boot_mode(McdBootMode mode);
std::span<u8> mcd_bios();  // 128 KB of host-order words

constexpr std::size_t CDIMAGE_HEADER_SIZE = 528;
using DiscHeader = std::array<u8, CDIMAGE_HEADER_SIZE>;

enum CdImageResult : int { CDIMAGE_ERROR = -1, CDIMAGE_NOT_A_DISC = 0, CDIMAGE_LOADED = 1 };

// A loaded disc leaves the start of its system area in `header`. An error is logged once.
CdImageResult cdimage_load(const std::string& path, DiscHeader& header);
void cdimage_unload();

// Power-on: apart from the BIOS, the disc and the boot mode, nothing of an earlier run is left.
void mcd_init();
void mcd_reset(bool hard);

// A frame is a line at a time, both CPUs in step; its end rebases the Mega CD's own clocks.
void mcd_begin_frame();
void mcd_run_line(u32 line_end);
void mcd_end_frame();

// For the VDP, whose DMA gets each word of the word RAM one access late.
McdBootMode mcd_boot_mode();

// The gate array's main side, $A12000-$A120FF.
u32 mcd_read8_main_regs(u32 address);
u32 mcd_read16_main_regs(u32 address);
void mcd_write8_main_regs(u32 address, u32 value);
void mcd_write16_main_regs(u32 address, u32 value);

// For the hooks of the sub-CPU and of the audio output.
void mcd_acknowledge_interrupt(u32 level);
void mcd_setup_audio();
void mcd_render_audio(int samples);

// The two battery-backed memories. Without a RAM cartridge, its span is empty.
std::span<u8> mcd_backup_ram();
std::span<u8> ramcart_memory();

void mcd_save_state(StateWriter& stream);
void mcd_load_state(StateReader& stream);
