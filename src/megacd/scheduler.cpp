// The Mega CD's share of a frame: both 68000s and the chips, a line at a time.
#include <algorithm>

#include "common/timing.h"
#include "cpu68k/cpu68k.h"
#include "megacd/megacd.h"
#include "megacd/registers.h"
#include "megacd/timers.h"

namespace {

// A woken CPU resumes at the time of the write that woke it, so two CPUs that each answer with
// their very first instruction would never leave that moment. No line has room for this many
// writes that do take time.
constexpr int MAX_PASSES_PER_LINE = 128;

void run_cpus_until(u32 main_end, u32 sub_end) {
    for (int pass = 0; pass < MAX_PASSES_PER_LINE; ++pass) {
        cpu68k_run_until(main_end);
        cpu68k_sub_run_until(sub_end);
        if (cpu_main.cycle_count >= main_end && cpu_sub.cycle_count >= sub_end) return;
    }
    cpu_main.cycle_count = std::max(cpu_main.cycle_count, main_end);
    cpu_sub.cycle_count = std::max(cpu_sub.cycle_count, sub_end);
}

}  // namespace

void mcd_begin_frame() { mcd_state.cycles = 0; }

void mcd_run_line(u32 line_end) {
    if (mcd_state.cdc.dma_target != CDC_DMA_NONE) cdc_run_dma();

    run_cpus_until(line_end, mcd_state.cycles + MCD_CLOCKS_PER_LINE);
    mcd_state.cycles += MCD_CLOCKS_PER_LINE;

    cdd_run_line();
    mcd_timer_run_line();
    if (mcd_byte(MCD_BYTE_GFX_STATUS) & MCD_GFX_BUSY) mcdgfx_run(mcd_state.cycles);
}

void mcd_end_frame() {
    const u32 frame_length = mcd_state.cycles;
    cpu_sub.cycle_count -= frame_length;
    mcd_state.gfx.cycles -= frame_length;
    mcd_stopwatch_end_frame(frame_length);
    cpu_main.poll.deadline = 0;
    cpu_sub.poll.deadline = 0;
}

void mcd_setup_audio() {
    mcdpcm_init();
    cdd_setup();
}

void mcd_render_audio(int samples) {
    mcdpcm_end_frame(samples);
    cdd_render_audio(samples);
}
