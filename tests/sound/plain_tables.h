// The FM operator's tables, as formulas.
#pragma once

#include <cmath>

#include "sound/fm_operator.h"
#include "sound/plain_models.h"

// Turns a phase index and a loss into a signed sample, and an envelope counter and rate into an
// envelope step. plain_is_due tells whether a step falls on this counter value, and
// plain_increment then picks its size. The chips compare the states and index by them, so their
// order matters.
enum PlainEnvelopeState { OFF, RELEASE, SUSTAIN, DECAY, ATTACK, DAMP };

// The sine at an index of 1024, `loss` 256ths of an octave down, from levels of 11 + `extra_bits`.
inline s32 plain_operator(u32 index, u32 loss, int extra_bits) {
    static const auto tables = [] {
        std::pair<std::array<int, 1024>, std::array<int, 256>> built;
        for (int k = 0; k < 1024; ++k) {
            const double sine = std::sin((2 * k + 1) * 3.1415927410125732 / 1024);
            const int twice = std::log(1 / std::abs(sine)) * 8 / std::log(2) * 32 * 2;
            built.first[k] = (twice >> 1) + (twice & 1);
        }
        for (int x = 0; x < 256; ++x) {
            const int twice = int(std::floor(65536 / std::pow(2, (x + 1) / 256.0))) >> 4;
            built.second[x] = (twice >> 1) + (twice & 1);
        }
        return built;
    }();
    loss += tables.first[index & 1023];
    // Table levels lie below 2048, so the shift would give 0 here anyway; the test keeps it from
    // reaching the type's width.
    if (loss / 256 >= 11u + extra_bits) return 0;
    const s32 level = tables.second[loss % 256] << extra_bits >> loss / 256;
    return index & 512 ? -level : level;
}

inline bool plain_is_due(PlainRate rate, u32 counter) { return counter % (1 << rate.shift) == 0; }

inline s32 plain_increment(int row, PlainRate rate, u32 counter) {
    return fm_envelope_steps.at(row)[counter >> rate.shift & 7];
}
