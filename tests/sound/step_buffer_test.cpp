// The resampler on its own.
#include "sound/step_buffer.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "common/timing.h"

namespace {

using testing::ElementsAre;

// Steps at clock times go in as kernels spread over `deltas`, stepbuf_advance makes the samples up
// to a clock ready, and a read sums them through a high-pass into 16 bits. Some tests look at the
// raw deltas, others at the samples that come out. Each begins with start(), because the ratio of
// samples to clocks must be set before a step can be placed, and it also clears what an earlier
// round left.
class StepBufferTest : public testing::Test {
protected:
    void start(double clock_rate) {
        stepbuf_configure_rates(&buffer, clock_rate, 44100);
        stepbuf_reset(&buffer);
    }

    // A buffer with nothing in it and `count` samples ready, to stand beside `buffer`.
    StepBuffer* silent(int count) {
        // The whole part of `origin` counts the samples that are ready, so this offers `count`
        // samples without any steps.
        quiet.origin = static_cast<u64>(count) << STEPBUF_FRAC_BITS;
        return &quiet;
    }

    std::vector<s16> read(int count) {
        std::vector<s16> both(2 * count), left;
        stepbuf_read_stereo(both, {&buffer, silent(count)}, count);
        // The pair is interleaved with `buffer` on the left, so the even entries are its samples.
        for (int i = 0; i < count; ++i) left.push_back(both[2 * i]);
        return left;
    }

    StepBuffer buffer{}, quiet{};
};

TEST_F(StepBufferTest, RoundsTheRatioUp) {
    // The ratio is 44100 / clock_rate in units of 1 / 2^52. The last case divides exactly and must
    // not gain one from the rounding.
    for (const auto& [clock_rate, ratio] :
         {std::pair<double, u64>{MASTER_CLOCK_NTSC, 3698956963656},
          {MASTER_CLOCK_PAL, 3733006799846},
          {44100, u64{1} << 52}}) {
        start(clock_rate);
        EXPECT_EQ(buffer.ratio, ratio);
    }
}

TEST_F(StepBufferTest, EveryPhaseOfTheKernelAddsTheWholeStep) {
    for (const s32 height : {1, -777, 98304}) {
        // A sample lasts about 1217.5 clocks here, so times up to 1300 pass through a whole
        // sample's phases.
        for (u32 time = 0; time < 1300; time += 19) {
            start(MASTER_CLOCK_NTSC);
            stepbuf_add_step(&buffer, time, height);
            // The kernel's weights add up to 32768. For the greatest height the product is
            // 3221225472, beyond 32 bits, hence the s64.
            EXPECT_EQ(std::reduce(buffer.deltas.begin(), buffer.deltas.end()), s64{height} * 32768);
        }
    }
}

TEST_F(StepBufferTest, BothKernelsCentreOnTheEighthSample) {
    start(44100);
    // With no fraction in the origin the step falls exactly on a sample, where the kernel is
    // symmetrical: 21022 in the middle and 5873 on either side make 32768.
    buffer.origin = 0;
    stepbuf_add_step(&buffer, 0, 1);
    EXPECT_THAT(std::span{buffer.deltas}.first(16),
                ElementsAre(43, -115, 350, -488, 1136, -914, 5861, 21022, 5861, -914, 1136, -488,
                            350, -115, 43, 0));

    start(4 * 44100);  // time 0 is an eighth into the first sample
    // One clock is a quarter of a sample, so time 1 lies 3/8 into it: 5/8 of 32768 goes to the
    // eighth sample and 3/8 to the ninth.
    stepbuf_add_step_linear(&buffer, 1, 1);
    EXPECT_THAT(std::span{buffer.deltas}.subspan(6, 4), ElementsAre(0, 5 * 4096, 3 * 4096, 0));
}

TEST_F(StepBufferTest, ALateStepReachesTheNextFrameAndDecays) {
    start(44100);
    // The linear kernel lands seven and eight samples on, at 106 and 107, past the 100 that are
    // read first.
    stepbuf_add_step_linear(&buffer, 99, 10000);
    stepbuf_advance(&buffer, 100);
    EXPECT_THAT(read(100), testing::Each(0));
    EXPECT_EQ(stepbuf_samples_ready(&buffer), 0);

    stepbuf_advance(&buffer, 600);
    const auto samples = read(600);
    EXPECT_NEAR(samples[8], 10000, 15);
    // The high-pass loses 1/512 a sample, so after 512 samples a factor of e is gone and about
    // 3679 is left.
    EXPECT_NEAR(samples[8 + 512], 10000 / std::exp(1), 15);
}

// Once the high-pass has absorbed six FM channels at their lowest, they can rise by twice as much.
TEST_F(StepBufferTest, TheGreatestSwingClips) {
    start(44100);
    stepbuf_add_step(&buffer, 0, -49152);
    // After 3000 samples, nearly six times 512, almost nothing of the first step remains, and the
    // rise of 98304 starts from about zero.
    stepbuf_add_step(&buffer, 3000, 2 * 49152);
    stepbuf_advance(&buffer, 3900);
    read(3010);
    // A plain decay would bring 98304 down to about 17000 in 890 samples. Staying at the limit
    // presumes that the filter drains by the clipped sample, some 64 each time.
    EXPECT_THAT(read(890), testing::Each(32767));
}

TEST_F(StepBufferTest, MixingSaturatesOnlyTheSum) {
    start(44100);
    stepbuf_add_step_linear(&buffer, 0, 40000);
    stepbuf_advance(&buffer, 12);
    std::vector<s16> out(24, 5);
    out[2 * 9] = -30000;
    stepbuf_mix_stereo(out, {&buffer, silent(12), silent(12), silent(12)}, 12);
    // -30000 + 40000 is 10000. Had the source been clipped to 32767 before the addition, this
    // would be 2767.
    EXPECT_NEAR(out[2 * 9], 10000, 100);
    EXPECT_EQ(out[2 * 10], 32767);
    EXPECT_EQ(out[2 * 10 + 1], 5);
}

TEST_F(StepBufferTest, AsksForTheFewestClocksThatGiveTheSamples) {
    // The clock is slower than the output, so one clock brings about 1.35 samples and the count
    // may be overshot, but one clock fewer must fall short.
    start(32552.1);
    for (const int count : {735, 736, 1, 888}) {
        stepbuf_advance(&buffer, stepbuf_clocks_for_samples(&buffer, count) - 1);
        EXPECT_LT(stepbuf_samples_ready(&buffer), count);
        stepbuf_advance(&buffer, 1);
        EXPECT_GE(stepbuf_samples_ready(&buffer), count);
        EXPECT_EQ(stepbuf_clocks_for_samples(&buffer, count), 0);
        read(count);
    }
}

// Steps of the greatest 16-bit height, turning at the pitch that piles up the most.
TEST_F(StepBufferTest, ARunOfStepsDoesNotOverflow) {
    for (const double clock_rate : {44.5e6, 53.7e6, 64.2e6}) {
        for (int half_period = 1; half_period < 6; ++half_period) {
            start(clock_rate);
            StepBuffer one_by_one = buffer;
            std::vector<s32> deltas;
            for (int i = 0; i < 800; ++i) {
                // The last 100 steps are three times as high, 98301, so the run also leaves the
                // 16-bit range halfway.
                deltas.push_back((i / half_period % 2 ? -32767 : 32767) * (i < 700 ? 1 : 3));
                stepbuf_add_step(&one_by_one, 72 + i * 1008, deltas.back());
            }
            stepbuf_add_steps({&buffer}, 72, 1008, deltas);
            EXPECT_TRUE(buffer.deltas == one_by_one.deltas) << clock_rate << ' ' << half_period;
        }
    }
}

// Each side of a pair, whether its steps are narrow, wide or none, as if placed one by one.
TEST_F(StepBufferTest, AStereoPairTakesEachSidesSteps) {
    const auto steps = [](s32 height) {
        std::vector<s32> deltas(800);
        for (std::size_t i = 0; i < deltas.size(); ++i) deltas[i] = i % 3 ? height : -height / 2;
        return deltas;
    };
    // The pairs are narrow on both sides, wide on the right only, empty on the left, and wide on
    // the left with nothing on the right.
    for (const auto& [left_height, right_height] :
         {std::pair{32767, -20001}, {32767, 40000}, {0, 1234}, {-70000, 0}}) {
        start(53.7e6);
        StepBuffer right = buffer, left_alone = buffer, right_alone = buffer;
        const std::vector<s32> left_deltas = steps(left_height), right_deltas = steps(right_height);
        for (u32 i = 0; i < left_deltas.size(); ++i) {
            stepbuf_add_step(&left_alone, 72 + i * 1008, left_deltas[i]);
            stepbuf_add_step(&right_alone, 72 + i * 1008, right_deltas[i]);
        }
        stepbuf_add_stereo_steps({&buffer, &right}, 72, 1008, left_deltas, right_deltas);
        EXPECT_TRUE(buffer.deltas == left_alone.deltas) << left_height << ' ' << right_height;
        EXPECT_TRUE(right.deltas == right_alone.deltas) << left_height << ' ' << right_height;
    }
}

}  // namespace
