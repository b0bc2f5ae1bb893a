// Guests that program a sound chip, and what the host then receives from the library.
#pragma once

#include <algorithm>

#include "host/console.h"
#include "host/program_68k.h"
#include "host/program_z80.h"
#include "sound/measure.h"
#include "sound/tones.h"

constexpr u32 YM2612_PORTS = 0xA04000;
constexpr u8 Z80_PSG_PORT = 0x7F;

// The CPUs start anywhere in the first frame, so guests let two go by.
constexpr int SETTLING_FRAMES = 2;

inline Program68k ym2612_writes(const RegisterWrites& writes) {
    Program68k program;
    for (const auto& [reg, value] : writes) {
        const u32 port = YM2612_PORTS + 2 * high_byte(reg);
        program.write8(port, low_byte(reg)).write8(port + 1, value);
    }
    return program;
}

inline Program68k ym2612_guest(const RegisterWrites& writes) {
    return Program68k{}.wait_frames(SETTLING_FRAMES).hold_z80().append(ym2612_writes(writes));
}

inline ProgramZ80 ym2413_guest(const RegisterWrites& writes) {
    constexpr u8 ADDRESS_PORT = 0xF0, DATA_PORT = 0xF1, ENABLE_PORT = 0xF2;
    ProgramZ80 program;
    program.wait_frames(SETTLING_FRAMES).out(ENABLE_PORT, 1);
    for (const auto& [reg, value] : writes) {
        program.out(ADDRESS_PORT, low_byte(reg)).out(DATA_PORT, value);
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
