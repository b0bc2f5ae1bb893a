// The VDP as a game finds it.
#include <initializer_list>

#include "common/config.h"
#include "video/render.h"
#include "video/vdp_memory.h"
#include "video/view.h"

namespace {

// Brings the VDP to its state after power-on or reset. vdp_reset_state clears registers, memories,
// ports and beam, fits the view to the cleared registers and picks a renderer. Only then does it
// write the values a boot ROM would have left, through vdp_write_register so that their side
// effects happen too. That order matters, since those writes consult the pending interrupts, the
// current line and the view.
struct RegisterValue {
    u8 index, value;
};

void clear_memories() {
    vdp_vram = {};
    vdp_cram = {};
    vdp_vsram = {};
    vdp_sat_cache = {};
    vdp_sat_cache_changed = true;
    render_mark_all_tiles_dirty();
}

void reset_ports() {
    vdp_addr = vdp_addr_latch = vdp_code = vdp_pending = 0;
    vdp_deferred_control = VDP_NOTHING_DEFERRED;
    // vdp_is_pal supplies bit 0, which is where VDP_STATUS_PAL lies.
    vdp_status = sys_is_mega_drive_family() ? VDP_STATUS_FIFO_EMPTY | vdp_is_pal : 0;
    vdp_select_data_ports();

    vdp_empty_fifo();
    // Must follow the clearing of vdp_code: code 0 targets VRAM, so the shift becomes 1.
    vdp_update_slot_shift();
    vdp_fifo_index = vdp_fifo_next_slot = 0;

    vdp_dma_type = VDP_DMA_BUS;
    vdp_dma_length = vdp_dma_fill_pending = vdp_dma_busy_until = vdp_dma_source = 0;
}

void reset_beam() {
    vdp_hint_pending = vdp_vint_pending = 0;
    // On the last line no picture row is active, so the preloaded registers draw nothing, and a
    // switch to H40 sets the view's width at once.
    vdp_current_line = vdp_lines_per_frame - 1;
    vdp_odd_field = vdp_interlaced = vdp_double_res = false;
    vdp_vscroll_latch = 0;
    vdp_hv_latch = VDP_HV_LATCHED;
    vdp_set_vcount_wrap(vdp_mode_height());
}

void write_registers(std::initializer_list<RegisterValue> writes) {
    for (const auto [index, value] : writes) vdp_write_register(value, index, 0);
}

// Games rely on what a boot ROM that is not being run would have left in the registers.
void preload_registers() {
    constexpr RegisterValue NO_LINE_INTERRUPTS{VDP_REG_HINT_COUNTER, 0xFF};
    if (sys_is_master_system()) {
        if (sys_boots_ms_bios()) return;
        write_registers({{VDP_REG_MODE1, VDP_MODE1_BLANK_LEFT | VDP_MODE1_HINT_ENABLE |
                                             VDP_MODE1_M4 | VDP_MODE1_M2},
                         {VDP_REG_MODE2, VDP_MODE2_16K_VRAM},
                         {VDP_REG_NAME_TABLE, 0xFF},
                         {VDP_REG_COLOUR_TABLE, 0xFF},
                         {VDP_REG_PATTERN_TABLE, 0xFF},
                         {VDP_REG_SPRITE_TABLE, 0xFF},
                         {VDP_REG_SPRITE_PATTERNS, 0xFF},
                         NO_LINE_INTERRUPTS});
        // Writing mode register 1 does not choose a renderer, and the reset has just selected the
        // TMS one.
        render_select_m4();
    } else if (!sys_is_mega_drive_family()) {
        write_registers({NO_LINE_INTERRUPTS});
    } else if (sys_hardware == HW_MEGA_DRIVE || sys_is_mega_cd()) {
        if (!sys_bios_enabled() || sys_bios_flags & BIOS_TMSS_LOADED) return;
        // Mode 5 has to be on before the last two entries, as registers above 10 are ignored
        // outside it.
        write_registers({{VDP_REG_MODE1, VDP_MODE1_M4},
                         {VDP_REG_MODE2, VDP_MODE2_M5},
                         NO_LINE_INTERRUPTS,
                         {VDP_REG_MODE4, VDP_MODE4_H40_CLOCK | VDP_MODE4_H40},
                         {VDP_REG_INCREMENT, 2}});
    }
}

}  // namespace

void vdp_power_on() {
    vdp_fifo = {};
    vdp_line_start_cycles = 0;
    video_out.changed = 0;

    // The light guns are reset before the VDP is, and aim at the centre of this picture.
    video_out.view_w = VDP_WIDTH_H32;
    video_out.view_h = VDP_HEIGHT_V24;
}

void vdp_reset_state() {
    vdp_regs = {};
    // The registers were cleared directly, not through vdp_write_register, so the derived values
    // must be worked out here.
    vdp_decode_registers();
    clear_memories();
    reset_ports();
    reset_beam();
    video_reset_view();
    sys_is_mega_drive_family() ? render_select_m4() : render_select_tms();
    preload_registers();
    // Needed after the preload because, outside the Mega Drive family, a write to mode register 1
    // does not refresh the palette.
    vdp_refresh_palette();
}
