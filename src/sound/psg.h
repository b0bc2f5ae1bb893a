// The SN76489-type sound generator: three square waves and a noise channel.
#pragma once

#include "common/state_stream.h"
#include "sound/step_buffer.h"

constexpr u32 PSG_CLOCKS_PER_TICK = 240;

enum PsgNoiseType { PSG_NOISE_15_BIT, PSG_NOISE_16_BIT };

void psg_setup(StepBuffer* left_buffer, StepBuffer* right_buffer, PsgNoiseType noise_type);
void psg_reset_chip();
void psg_close_frame(u32 clocks);

// A loaded chip needs `psg_setup` and `psg_configure_output` before it runs.
void psg_save_context(StateWriter& stream);
void psg_load_context(StateReader& stream);
