// The VDP's inner state, and what its units ask of each other.
#pragma once

#include <array>

#include "common/machine.h"
#include "common/types.h"
#include "video/vdp.h"
#include "video/video_out.h"

// The Mark III's and first Master System's VDP, and the TMS9918 before them: 192 lines only, and
// the low bits of the table registers mask the address lines.
inline bool vdp_is_first_generation() { return sys_hardware <= HW_MASTER_SYSTEM; }

// The ports.

enum VdpAccessCode : u8 {
    VDP_CODE_VRAM_READ = 0x00,
    VDP_CODE_VRAM_WRITE = 0x01,
    VDP_CODE_REGISTER_WRITE = 0x02,
    VDP_CODE_CRAM_WRITE = 0x03,
    VDP_CODE_VSRAM_READ = 0x04,
    VDP_CODE_VSRAM_WRITE = 0x05,
    VDP_CODE_CRAM_READ = 0x08,
    VDP_CODE_VRAM8_READ = 0x0C,
    VDP_CODE_TARGET = 0x0F,
    VDP_CODE_COPY = 0x10,
    VDP_CODE_DMA = 0x20,
};

// On the 8-bit ports the code is the top two bits of a command's second byte.
constexpr int VDP_CODE_SHIFT_8BIT = 6;

inline u16 vdp_addr;
inline u16 vdp_addr_latch;  // byte-wide ports: a command's first byte; 68000: address bits 15-14
inline u8 vdp_code;
inline u8 vdp_pending;  // how far a command has got; 0 between commands

// A control word that waits for a DMA's end, or the low byte of a Game Gear colour.
constexpr s32 VDP_NOTHING_DEFERRED = -1;
inline s32 vdp_deferred_control;

inline u8 vdp_access_target() { return vdp_code & VDP_CODE_TARGET; }
inline void vdp_advance_address() { vdp_addr += vdp_regs[VDP_REG_INCREMENT]; }

void vdp_write_register(u8 value, u32 index, u32 time);
void vdp_write_target_word(u16 word);
void vdp_select_data_ports();

// Outside mode 5 a byte-wide port reads one byte ahead, into the first word of the FIFO.
void vdp_read_ahead();

// The write FIFO.

constexpr int VDP_FIFO_DEPTH = 4;
inline std::array<u16, VDP_FIFO_DEPTH> vdp_fifo;
inline u32 vdp_fifo_index;  // the oldest entry, which the next write replaces
inline s32 vdp_fifo_count;
inline s32 vdp_fifo_slot_shift;  // 1 while a word takes two access slots
inline s32 vdp_fifo_slots_used;  // since the frame began
inline u32 vdp_fifo_next_slot;

inline u16 vdp_fifo_oldest() { return vdp_fifo[vdp_fifo_index]; }
inline u16 vdp_fifo_newest() { return vdp_fifo[(vdp_fifo_index - 1) % VDP_FIFO_DEPTH]; }

inline void vdp_push_fifo(u16 word) {
    vdp_fifo[vdp_fifo_index] = word;
    vdp_fifo_index = (vdp_fifo_index + 1) % VDP_FIFO_DEPTH;
}

// VRAM is a byte wide, so its words take two slots.
inline void vdp_update_slot_shift() {
    vdp_fifo_slot_shift = vdp_access_target() < VDP_CODE_CRAM_WRITE;
}

void vdp_drain_fifo(u32 time);

// Queues a write made while the picture is being drawn. The 68000 waits if the FIFO is full.
void vdp_occupy_fifo();

// DMA.

enum VdpDmaType : u8 { VDP_DMA_BUS, VDP_DMA_BUS_VRAM, VDP_DMA_FILL, VDP_DMA_COPY };
constexpr u32 VDP_DMA_MAX_LENGTH = 0x10000;

inline VdpDmaType vdp_dma_type;
inline u16 vdp_dma_source;  // a word address on the 68000's bus, a byte address for a copy
inline u32 vdp_dma_fill_pending;
inline u32 vdp_dma_busy_until;

inline bool vdp_dma_uses_bus() { return vdp_dma_type < VDP_DMA_FILL; }

// After a command's last word: starts or arms the DMA that it asks for, if any.
void vdp_request_dma(u32 time);
void vdp_start_fill(u32 time);

// The counters and the beam.

// A write this early in a line, in master clocks, still changes that line.
constexpr u32 VDP_LATE_WRITE_CYCLES = 860;

using HCountTable = std::array<u8, MASTER_CLOCKS_PER_LINE>;
extern const HCountTable vdp_hcount_h32, vdp_hcount_h40;

inline u16 vdp_vcount_wrap;  // the V counter's last value before it jumps back
void vdp_set_vcount_wrap(int active_lines);
void vdp_latch_hv_counter(u32 time);

inline u8 vdp_odd_field;
inline bool vdp_interlaced;
inline bool vdp_double_res;

inline bool vdp_in_vblank() { return vdp_status & VDP_STATUS_VBLANK; }
inline bool vdp_blanked() { return vdp_in_vblank() || !vdp_display_enabled(); }
inline bool vdp_on_active_line() { return vdp_current_line < video_out.view_h; }

inline bool vdp_write_reaches_line(u32 time) {
    return vdp_on_active_line() && time <= vdp_line_start_cycles + VDP_LATE_WRITE_CYCLES;
}

inline bool vdp_write_reaches_picture(u32 time) {
    return vdp_write_reaches_line(time) && vdp_display_enabled();
}

inline int vdp_line_at(u32 time) {
    return (time / MASTER_CLOCKS_PER_LINE + vdp_lines_per_frame - 1) % vdp_lines_per_frame;
}

// A CPU can run a little past the end of its line. This draws the line that it has run into, and
// comes before any access that the line must not yet show.
void vdp_catch_up(u32 time);

// The active lines that the mode registers ask for.
int vdp_mode_height();

// Gives the picture that height: at once, or during vertical blanking from the next frame on.
void vdp_change_height();

// A pending interrupt that is also enabled.
inline bool vdp_hint_active() { return vdp_hint_pending && vdp_hint_enabled(); }
inline bool vdp_vint_active() { return vdp_vint_pending && vdp_vint_enabled(); }

// What the registers work out to.

inline int vdp_mode_width() { return vdp_h40() ? VDP_WIDTH_H40 : VDP_WIDTH_H32; }

inline u8 vdp_border_index;
inline u16 vdp_plane_a_base, vdp_plane_b_base, vdp_window_base, vdp_hscroll_base;
inline u16 vdp_sat_base, vdp_sat_window_mask, vdp_sat_index_mask;
inline u8 vdp_hscroll_line_mask;
inline u8 vdp_plane_shift;     // a row of the name table has 1 << shift bytes
inline u8 vdp_plane_col_mask;  // in pairs of cells
inline u16 vdp_plane_row_mask;
inline u16 vdp_sprite_pixel_limit;

// Works all of these out again.
void vdp_decode_registers();
