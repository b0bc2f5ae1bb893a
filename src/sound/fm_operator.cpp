// Builds the two tables of an FM operator.
#include "sound/fm_operator.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int halve_rounding_up(int value) { return (value + 1) / 2; }

}  // namespace

// The wave is sampled halfway between its steps, so that it is never zero.
void fm_build_sine_table(std::span<u16, FM_SINE_SIZE> table) {
    constexpr double PI = std::numbers::pi_v<float>;
    for (u32 i = 0; i < FM_SINE_SIZE; ++i) {
        const double sine = std::sin((2 * i + 1) * PI / FM_SINE_SIZE);
        const auto loss = static_cast<int>(FM_ATTENUATION_PER_OCTAVE * -std::log2(std::abs(sine)));
        table[i] = static_cast<u16>(2 * halve_rounding_up(loss) + (sine < 0));
    }
}

void fm_build_level_table(std::span<s16> table, int extra_bits) {
    for (u32 fine = 0; fine < FM_ATTENUATION_PER_OCTAVE; fine += 2) {
        const double exact = 4096 / std::exp2((fine + 2.0) / FM_ATTENUATION_PER_OCTAVE);
        int level = halve_rounding_up(static_cast<int>(exact)) << extra_bits;
        for (u32 i = fine; i < table.size(); i += FM_ATTENUATION_PER_OCTAVE, level >>= 1) {
            table[i] = static_cast<s16>(level);
            table[i + 1] = static_cast<s16>(-level);
        }
    }
}
