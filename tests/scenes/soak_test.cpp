// Nothing grows or drifts while a game runs. QUENLOW_SOAK_SECONDS=1800 makes it half an hour.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>

#include "common/timing.h"
#include "host/state_layout.h"
#include "scenes/scenes.h"

namespace {

// Runs each scene for a number of seconds taken from the environment, and checks after every 60
// frames that nothing creeps. Heap use is held against its value at the start, the surplus of
// samples is summed over the whole run, and the chips' clocks are read out of a saved state. A
// setting that does not start with a number makes std::stoi throw.
int soak_seconds() {
    const char* seconds = std::getenv("QUENLOW_SOAK_SECONDS");
    return seconds ? std::stoi(seconds) : 5;
}

std::size_t heap_in_use() {
    const auto heap = mallinfo2();
    // glibc serves large blocks by mmap and counts them apart from the arena, so both figures are
    // needed.
    return heap.uordblks + heap.hblkhd;
}

// How far into the next frame the clocks of the CPUs and of the FM chip have run.
u32 furthest_clock(const Bytes& state, bool eight_bit) {
    constexpr std::size_t FM_CLOCK_SIZE = 4;  // it ends the sound block
    if (eight_bit) {
        // The sound block lies right before the Z80's here, and before the 68000's below, so its
        // last four bytes are found by stepping back from there.
        return std::max(load_long(&state[STATE_8BIT_Z80 + STATE_Z80_CLOCK]),
                        load_long(&state[STATE_8BIT_Z80 - FM_CLOCK_SIZE]));
    }
    return std::max({load_long(&state[STATE_68000_CLOCK]),
                     load_long(&state[STATE_Z80 + STATE_Z80_CLOCK]),
                     load_long(&state[STATE_68000 - FM_CLOCK_SIZE])});
}

class Soak : public testing::TestWithParam<std::string> {};

TEST_P(Soak, KeepsMemoryFlatTheSampleCountTrueAndTheClocksInRange) {
    const std::string machine = scene_machine(GetParam());
    const bool eight_bit = machine == "sms" || machine == "gg" || machine == "sg";
    Console console;
    load_scene(console, GetParam());
    console.run_frames(SCENE_START_FRAMES);
    console.take_sound();

    constexpr int FRAMES_A_ROUND = 60;
    const auto [frame_rate, sample_rate] = console.av_info().timing;
    const std::size_t heap_at_start = heap_in_use();
    double excess_samples = 0;
    for (int second = 0; second < soak_seconds(); ++second) {
        SCOPED_TRACE(testing::Message() << "second " << second);
        // Measured against the start and not the previous round, so that a small leak adds up
        // until it passes 4 KB.
        ASSERT_LT(heap_in_use(), heap_at_start + 4 * KB);

        console.run_frames(FRAMES_A_ROUND - 1);
        const Picture before = console.picture();
        console.run_frames(1);
        ASSERT_FALSE(console.picture() == before);

        // A round rarely comes to a whole number of samples. Summing the differences lets a
        // fraction carry over to the next round, but a steady error of 0.1 a round would break the
        // limit after some ten rounds.
        excess_samples += console.take_sound().size() - FRAMES_A_ROUND * sample_rate / frame_rate;
        ASSERT_NEAR(excess_samples, 0, 1);
        // At the end of a frame the clocks count from the start of the next one, so they may show
        // less than one line of overrun.
        ASSERT_LT(furthest_clock(console.save_state(), eight_bit), MASTER_CLOCKS_PER_LINE);
    }
}

INSTANTIATE_TEST_SUITE_P(Every, Soak, testing::ValuesIn(SCENES),
                         [](const auto& scene) { return scene_machine(scene.param); });

}  // namespace
