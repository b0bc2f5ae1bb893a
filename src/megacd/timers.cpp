// The interval timer and the stopwatch.
#include "megacd/timers.h"

#include <algorithm>

#include "common/timing.h"
#include "cpu68k/cpu68k.h"
#include "megacd/interrupts.h"
#include "megacd/registers.h"

namespace {

constexpr u16 STOPWATCH_MASK = 0xFFF;

// A period shorter than a line is overdue at once, but must not reach the 0 that means stopped.
void start_period(s32 extra_time) {
    const s32 period = mcd_byte(MCD_BYTE_TIMER) * s32{MCD_TIMER_UNIT};
    mcd_state.timer = period ? std::max(period + extra_time, 1) : 0;
}

u32 stopwatch_ticks(u32 time) { return (time - mcd_state.stopwatch_ref) / MCD_TIMER_UNIT; }

// The reference moves by whole ticks only, so the tick in progress keeps its phase.
void set_stopwatch(u32 time, u16 count) {
    mcd_state.stopwatch_ref += stopwatch_ticks(time) * MCD_TIMER_UNIT;
    mcd_word(MCD_REG_STOPWATCH) = count;
}

}  // namespace

// The whole of this line will be counted off at its end, the part before the write included.
void mcd_timer_write(u8 reload) {
    mcd_byte(MCD_BYTE_TIMER) = reload;
    start_period(static_cast<s32>(cpu_sub.cycle_count - mcd_state.cycles));
}

void mcd_timer_run_line() {
    if (mcd_state.timer == 0) return;
    mcd_state.timer -= s32{MCD_CLOCKS_PER_LINE};
    if (mcd_state.timer > 0) return;
    start_period(mcd_state.timer);
    mcd_irq_pulse(MCD_IRQ_TIMER);
}

u16 mcd_stopwatch_read(u32 time) {
    return (mcd_word(MCD_REG_STOPWATCH) + stopwatch_ticks(time)) & STOPWATCH_MASK;
}

void mcd_stopwatch_restart(u32 time) { set_stopwatch(time, 0); }

void mcd_stopwatch_end_frame(u32 frame_length) {
    set_stopwatch(frame_length, mcd_stopwatch_read(frame_length));
    mcd_state.stopwatch_ref -= frame_length;
}
