// How the CPUs learn what the VDP has to report, and clear it: the status port and the 68000's
// interrupt acknowledge.
#include "cpu68k/cpu68k.h"
#include "cpuz80/cpuz80.h"
#include "video/render.h"
#include "video/vdp_state.h"

namespace {

constexpr u32 VDP_HBLANK_CYCLES = 588;
constexpr u16 SPRITE_FLAGS = VDP_STATUS_COLLISION | VDP_STATUS_OVERFLOW;

// The Mega Drive's VDP shows a mode-4 collision at one point of the line, wherever it lies. The
// others go by the H counter a little ahead of the read, whose highest values start a line.
constexpr u32 COLLISION_CLOCK_MD = 105;
constexpr u32 COLLISION_LEAD_CYCLES = 545;
constexpr u8 LAST_COLLISION_HCOUNT = 243;

void end_finished_dma(u32 time) {
    if (vdp_dma_length == 0 && time >= vdp_dma_busy_until) vdp_status &= ~VDP_STATUS_DMA;
}

u16 blanking_flags(u32 time) {
    return (vdp_display_enabled() ? 0 : VDP_STATUS_VBLANK) |
           (time % MASTER_CLOCKS_PER_LINE < VDP_HBLANK_CYCLES ? VDP_STATUS_HBLANK : 0);
}

// A line is drawn all at once, but its collision must not show before the beam gets there.
bool collision_lies_ahead(int line, u32 time) {
    if (line != high_byte(vdp_collision_pos)) return false;
    if (sys_is_mega_drive_family()) return time % MASTER_CLOCKS_PER_LINE < COLLISION_CLOCK_MD;
    const u8 h = vdp_hcount_table[(time + COLLISION_LEAD_CYCLES) % MASTER_CLOCKS_PER_LINE];
    return h < low_byte(vdp_collision_pos) || h > LAST_COLLISION_HCOUNT;
}

}  // namespace

u16 vdp_read_status_68k(u32 time) {
    if (vdp_fifo_count != 0) vdp_drain_fifo(time);
    end_finished_dma(time);
    const u16 status = vdp_status | blanking_flags(time);
    vdp_status &= ~SPRITE_FLAGS;
    vdp_pending = 0;
    return status;
}

u16 vdp_read_status_z80(u32 time) {
    if (sys_is_mega_drive_family()) end_finished_dma(time);

    // A read that runs over into the next line sees what that line brings.
    const int line = vdp_line_at(time);
    if (line > vdp_current_line) {
        vdp_catch_up(time);
        vdp_current_line = line;
        if (line == video_out.view_h + 1) vdp_status |= VDP_STATUS_VINT;
    }

    u16 status = vdp_status;
    vdp_status &= ~(SPRITE_FLAGS | VDP_STATUS_VINT);
    if (sys_is_mega_drive_family()) {
        status |= blanking_flags(time);
    } else if (vdp_mode1_has(VDP_MODE1_M4)) {
        status |= VDP_STATUS_FIFTH_SPRITE;
    }
    if (status & VDP_STATUS_COLLISION && collision_lies_ahead(line, time)) {
        status &= ~VDP_STATUS_COLLISION;
        vdp_status |= VDP_STATUS_COLLISION;
    }

    vdp_pending = vdp_hint_pending = vdp_vint_pending = 0;
    cpu_z80.irq_level = 0;
    return status;
}

// The VDP is not told which level the 68000 took, and assumes the higher one.
void vdp_acknowledge_interrupt() {
    if (vdp_vint_active()) {
        vdp_status &= ~VDP_STATUS_VINT;
        vdp_vint_pending = 0;
    } else {
        vdp_hint_pending = 0;
    }
    cpu_main.irq_level = cpu68k_irq_bits(vdp_hint_active() ? VDP_IRQ_HINT : 0);
}
