// Register settings that play an A on each chip, and the 68000's way of writing them.
#pragma once

#include <array>
#include <vector>

#include "host/program_68k.h"

// Describes a tone for each sound chip as data, with the pitch and level a test can expect from
// it, and turns such data into 68000 writes. The FM settings are register and value pairs in the
// order they must be sent, while the PSG takes plain bytes.
struct RegisterWrite {
    u32 reg;
    u8 value;
};
using RegisterWrites = std::vector<RegisterWrite>;

// The period is 15 * 16 + 14 = 254, and 3,579,545 / (32 * 254) gives 440.40 Hz. The last byte sets
// full volume.
constexpr std::array<u8, 3> PSG_TONE = {0x8E, 0x0F, 0x90};
constexpr double PSG_TONE_HERTZ = 440.40;
constexpr double PSG_LEVEL = 2274;

// Algorithm 7, with every operator at full level and its fastest attack, and none keyed yet.
inline RegisterWrites ym2612_voice(u32 channel = 0) {
    // Channel 4 gives 0x101: the second bank's channel 1.
    const u32 base = channel / 3 * 0x100 + channel % 3;
    RegisterWrites writes = {{base + 0xB0, 7}, {base + 0xA4, 0x24}, {base + 0xA0, 0x3B}};
    for (u32 slot = base; slot < base + 16; slot += 4) {
        writes =
            writes + RegisterWrites{{slot + 0x30, 1}, {slot + 0x50, 0x1F}, {slot + 0x80, 0x0F}};
    }
    return writes;
}
constexpr RegisterWrite YM2612_KEY_OP1 = {0x28, 0x10};
constexpr double YM2612_TONE_HERTZ = 440.13;
constexpr double YM2612_LEVEL = 8163;

// Registers 0x10 and 0x20 give F-number 0x122 in block 4, with the key on.
inline const RegisterWrites YM2413_TONE = {{0, 0x21},    {1, 0x21},   {2, 0x3F}, {3, 0x00},
                                           {4, 0x00},    {5, 0xF0},   {6, 0x00}, {7, 0x0F},
                                           {0x10, 0x22}, {0x20, 0x19}};
constexpr double YM2413_TONE_HERTZ = 439.99;
constexpr double YM2413_LEVEL = 4084;

inline Program68k ym2612_writes(const RegisterWrites& writes) {
    Program68k program;
    for (const auto& [reg, value] : writes) {
        // The register's high byte picks the bank: 0x1B0 sends 0xB0 to the third port and the
        // value to the fourth.
        const u32 port = YM2612_PORTS + 2 * high_byte(reg);
        program.write8(port, low_byte(reg)).write8(port + 1, value);
    }
    return program;
}

inline Program68k psg_writes(std::span<const u8> bytes) {
    Program68k program;
    for (const u8 byte : bytes) program.write8(PSG_PORT, byte);
    return program;
}
