// The gate array's two counters of 30.72 microsecond ticks.
#pragma once

#include "common/types.h"

// The interval timer. It is looked at once a line, so it expires at most that often.
void mcd_timer_write(u8 reload);
void mcd_timer_run_line();

// The free-running 12-bit stopwatch.
u16 mcd_stopwatch_read(u32 time);
void mcd_stopwatch_restart(u32 time);
void mcd_stopwatch_end_frame(u32 frame_length);
