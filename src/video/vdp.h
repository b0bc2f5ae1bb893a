// The video display processor as the buses, the frame loops and the light guns see it.
#pragma once

#include "common/timing.h"
#include "common/types.h"
#include "video/vdp_registers.h"

class StateWriter;
class StateReader;

// The sizes of the active picture.
constexpr int VDP_HEIGHT_V24 = 192;
constexpr int VDP_HEIGHT_V28 = 224;
constexpr int VDP_HEIGHT_V30 = 240;
constexpr int VDP_WIDTH_H32 = 256;
constexpr int VDP_WIDTH_H40 = 320;

// The beam. The frame loops move it; time 0 is the start of the line before line 0.
inline u16 vdp_current_line;
inline u32 vdp_line_start_cycles;

// A pending interrupt is held as its enable bit.
inline u8 vdp_hint_pending;  // 0 or VDP_MODE1_HINT_ENABLE
inline u8 vdp_vint_pending;  // 0 or VDP_MODE2_VINT_ENABLE

inline u32 vdp_dma_length;
inline u16 vdp_vscroll_latch;

// 0, or one of these flags with V << 8 | H.
constexpr u32 VDP_HV_LATCHED = 0x10000;
constexpr u32 VDP_HV_LATCHED_BY_GUN = 0x20000;  // while the VDP's own latching is off
inline u32 vdp_hv_latch;

// The H counter for each master clock of a line, at the current width.
inline const u8* vdp_hcount_table;

// The interrupt outputs. `raise` is used when a register write enables a pending interrupt.
inline void (*vdp_hook_irq_level)(u32 level);
inline void (*vdp_hook_irq_raise)(u32 level);

// Power-on: clears the little that a reset leaves alone.
void vdp_power_on();
void vdp_reset_state();

// Ports.
inline void (*vdp_hook_data_write_68k)(u16 word);
inline u16 (*vdp_hook_data_read_68k)();
inline void (*vdp_hook_data_write_z80)(u8 byte);
inline u8 (*vdp_hook_data_read_z80)();
void vdp_write_control_68k(u16 word);
void vdp_write_control_z80_md(u8 byte);
void vdp_write_control_sms(u8 byte);
void vdp_write_control_tms(u8 byte);
u16 vdp_read_status_68k(u32 time);
u16 vdp_read_status_z80(u32 time);
u16 vdp_read_hv_counter(u32 time);
void vdp_acknowledge_interrupt();

// The start of a frame, in this order: empty the write FIFO; apply the size and interlace changes
// that were waiting; on the Mega Drive's VDP, flip the field and clear the blanking status.
void vdp_empty_fifo();
void vdp_reevaluate_mode();
void vdp_begin_field();

void vdp_schedule_dma(u32 time);

// Of a game for the 3-D glasses only one eye's frames are drawn.
bool vdp_glasses_hide_frame();

// The renderer.
inline void (*render_hook_sprites)(int parity);
inline void (*render_hook_parse_sprites)(int line);  // prepares the line after
void render_init_tables();
void render_reset_buffers();
void render_draw_line(int line);
void render_border_line(int line);

// The layout of the block changed with the last digit of the state's version.
constexpr bool vdp_state_has_fifo(char patch_digit) { return patch_digit >= '5'; }
constexpr std::size_t vdp_state_block_size(char patch_digit) {
    return vdp_state_has_fifo(patch_digit) ? 66885 : 66871;
}
void vdp_save_state_block(StateWriter& stream);
void vdp_load_state_block(StateReader& stream, char patch_digit);
