// Band-limited resampling: level changes timed in a chip's clock become output samples.
#pragma once

#include "common/types.h"

struct StepBuffer;

void stepbuf_configure_rates(StepBuffer* buffer, double clock_rate, double sample_rate);
void stepbuf_reset(StepBuffer* buffer);

// Times are input clocks since the start of the frame.
void stepbuf_add_step(StepBuffer* buffer, u32 time, s32 delta);
void stepbuf_add_step_linear(StepBuffer* buffer, u32 time, s32 delta);

// Ends a frame of so many input clocks.
void stepbuf_advance(StepBuffer* buffer, u32 clocks);

int stepbuf_samples_ready(const StepBuffer* buffer);
int stepbuf_clocks_for_samples(const StepBuffer* buffer, int count);
