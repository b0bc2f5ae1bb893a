// Guests that program a sound chip, and what the host then receives from the library.
#pragma once

#include <algorithm>

#include "host/console.h"
#include "host/measure.h"
#include "host/program_68k.h"
#include "host/program_z80.h"
#include "host/tones.h"

// The CPUs start anywhere in the first frame, so guests let two go by.
constexpr int SETTLING_FRAMES = 2;

inline Program68k ym2612_guest(const RegisterWrites& writes) {
    return Program68k{}.wait_frames(SETTLING_FRAMES).hold_z80().append(ym2612_writes(writes));
}

inline ProgramZ80 ym2413_guest(const RegisterWrites& writes) {
    ProgramZ80 program;
    program.wait_frames(SETTLING_FRAMES).out(MS_FM_ENABLE, 1);
    for (const auto& [reg, value] : writes) {
        program.out(MS_FM_ADDRESS, low_byte(reg)).out(MS_FM_DATA, value);
    }
    return program;
}

// The left side from its first sound on, or silence.
inline Wave record(const Game& game, double seconds, const ConsoleSetup& setup = {}) {
    Console console{game, setup};
    console.run_frames(SETTLING_FRAMES + 4);
    console.run_seconds(seconds);
    Sound sound = console.take_sound();
    const auto onset = std::ranges::find_if(sound, [](StereoSample pair) { return pair.left; });
    if (onset != sound.end()) sound.erase(sound.begin(), onset);
    return wave_of(sound, 0, seconds);
}

inline const ConsoleSetup WITH_FM_UNIT = {.options = {{"ym2413", "enabled"}}};
