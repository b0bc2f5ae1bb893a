// The PCM chip, an RF5C164: eight channels of 8-bit samples from 64 KB of wave RAM.
#pragma once

#include <array>
#include <span>

#include "common/types.h"
#include "megacd/megacd.h"

// The registers, and in the upper half a window onto the wave RAM.
constexpr u32 MCDPCM_ADDRESS_SPACE = 8 * KB;
constexpr u32 MCDPCM_BANK_SIZE = 4 * KB;
constexpr u32 MCDPCM_WAVE_RAM_SIZE = 64 * KB;
constexpr u32 MCDPCM_CHANNELS = 8;

// Positions and the step have 11 bits of fraction; the loop start has none.
struct McdPcmChannel {
    u32 addr;
    u32 start;
    u16 loop_start;
    u16 step;
    u8 env;
    u8 pan;  // the right side's gain in the high half
};

struct McdPcmState {
    std::array<McdPcmChannel, MCDPCM_CHANNELS> channels;
    std::array<s16, 2> out;
    u8 bank;
    u8 enable;
    u8 on;  // a bit for each channel that plays
    u8 selected;
    std::array<u8, MCDPCM_WAVE_RAM_SIZE> wave_ram;
    u32 clock;  // samples exist up to this time
};

void mcdpcm_init();
void mcdpcm_reset();

// Both first bring the chip up to the sub-CPU's time.
u8 mcdpcm_read(u32 index);
void mcdpcm_write(u32 index, u8 value);

std::span<u8, MCDPCM_BANK_SIZE> mcdpcm_bank_window();

// Plays on until so many of the host's samples are ready, and rebases the chip's clock.
void mcdpcm_end_frame(int samples);

void mcdpcm_save_state(StateWriter& stream);
void mcdpcm_load_state(StateReader& stream);
