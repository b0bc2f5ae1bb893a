// The palette pass that the floor is timed on.
#include "floor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>

#include "clock.h"
#include "common/types.h"

namespace {

// Times table lookups over one picture's worth of byte codes: one untimed pass, then the average
// CPU time of 16 more.
constexpr std::size_t PIXELS = 320 * 224;

std::array<u16, 256> palette;
std::array<u16, PIXELS> pixels;
const auto codes = [] {
    std::array<u8, PIXELS> random_codes;
    // The default seed gives the same codes in every run.
    std::ranges::generate(random_codes, std::mt19937{});
    return random_codes;
}();

[[gnu::noinline]] void palette_pass() {
    // Nothing else reads the pixels, so without these two calls the compiler could drop the loop.
    benchmark::DoNotOptimize(palette.data());
    for (std::size_t i = 0; i < PIXELS; ++i) pixels[i] = palette[codes[i]];
    benchmark::DoNotOptimize(pixels.data());
}

}  // namespace

double measure_floor() {
    constexpr int PASSES = 16;
    palette_pass();  // into the cache
    return cpu_seconds_of(PASSES, palette_pass) / PASSES;
}
