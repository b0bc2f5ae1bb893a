// What the YM2612 sounds like, and how its timers count.
#include <gtest/gtest.h>

#include "host/measure.h"
#include "sound/recordings.h"
#include "sound/sound_rig.h"

namespace {

// The chip makes one sample in 1008 master clocks, about 53267 a second, and the tests work out
// their expected pitches, envelope times and timer periods from that. Tests of tone run a guest
// program on a console through play() and measure the recording, which begins at the first sound.
// Tests that need exact clocks, saved state or a look at the status register use SoundRig instead
// and keep their accesses within the frame being built.
constexpr double SAMPLE_SECONDS = 1008.0 / MASTER_CLOCK_NTSC;
// The envelopes move on once in three samples.
constexpr double TICK_SECONDS = 3 * SAMPLE_SECONDS;

Wave play(const RegisterWrites& writes, double seconds = 0.3) {
    return record(ym2612_guest(ym2612_voice() + writes).game(), seconds);
}

// The output's high-pass moves the first crossings of a tone: they are left out.
double settled_frequency(const Wave& wave) {
    // The cut is a tenth of a second, so a wave passed here must last longer than that.
    return frequency(Wave(wave.begin() + SAMPLES_PER_SECOND / 10, wave.end()));
}

double level_at(const Wave& wave, double seconds) {
    // The window is one cycle of the test tone, so it holds a peak whatever phase it starts in.
    // Time counts from the onset that record() cut to.
    return peak(std::span{wave}.subspan(std::size_t(seconds * SAMPLES_PER_SECOND), TONE_CYCLE));
}

TEST(Ym2612, EightStepsOfTotalLevelHalveTheTone) {
    // A step of total level is 0.75 dB, so eight make 6 dB.
    const Wave wave = play({{0x40, 8}, YM2612_KEY_OP1});
    EXPECT_NEAR(amplitude_at(wave, YM2612_TONE_HERTZ), YM2612_LEVEL / 2, 40);
}

TEST(Ym2612, AToneAboveHalfTheSampleRateIsFilteredOut) {
    const Wave wave = play({{0xA4, 0x3C}, {0xA0, 0x3B}, {0x30, 7}, YM2612_KEY_OP1});
    // The F-number stays 0x43B, but block 7 instead of 4 gives 8 times the pitch and the multiple
    // another 7: 24647 Hz. Unfiltered, it would fold back to 44100 - 24647 = 19453 Hz, which is
    // where the remainder is sought.
    EXPECT_NEAR(decibels(amplitude_at(wave, 44100 - 56 * 440.126) / YM2612_LEVEL), -60, 5);
}

TEST(Ym2612, EachAlgorithmHasItsCarriers) {
    // The bits are those of the key register, 0x10 for operator 1 up to 0x80 for operator 4. Keyed
    // alone, an operator is heard only if it is a carrier; a modulator has nothing to act on.
    const u8 carriers[] = {0x80, 0x80, 0x80, 0x80, 0xA0, 0xE0, 0xE0, 0xF0};
    for (u8 algorithm = 0; algorithm < 8; ++algorithm) {
        for (const u8 key : {0x10, 0x20, 0x40, 0x80}) {
            const Wave wave = play({{0xB0, algorithm}, {0x28, key}}, 0.05);
            EXPECT_NEAR(amplitude_at(wave, YM2612_TONE_HERTZ),
                        carriers[algorithm] & key ? YM2612_LEVEL : 0, 80)
                << +algorithm << ' ' << +key;
        }
    }
}

TEST(Ym2612, DetuneMovesTheToneByStepsOfThePhase) {
    const int steps[] = {0, 3, 6, 9, 0, -3, -6, -9};  // at key code 18
    const double plain = frequency(play({YM2612_KEY_OP1}, 1));
    for (int detune = 0; detune < 8; ++detune) {
        const Wave wave = play({{0x30, u8(detune << 4 | 1)}, YM2612_KEY_OP1}, 1);
        // The phase has 20 bits, so one step a sample is worth about 0.0508 Hz, and three about
        // 0.152. Differences that small are why these recordings last a whole second.
        EXPECT_NEAR(frequency(wave) - plain, steps[detune] / SAMPLE_SECONDS / (1 << 20), 0.02);
    }
}

// Block 0, F-number 1 has a base step of 0, and the lowest key code: the third detune row
// downwards takes 2 from it, which wraps round within 17 bits to a tone just below a sixteenth of
// the chip's rate.
TEST(Ym2612, DetuningTheLowestNoteDownwardsWrapsRoundToAHighOne) {
    const Wave wave = play({{0x30, 0x71}, {0xA4, 0x00}, {0xA0, 0x01}, YM2612_KEY_OP1});
    // 0x1FFFE steps a sample out of 1 << 20 come to about 6658.3 Hz, just under an eighth of the
    // chip's sample rate.
    EXPECT_NEAR(settled_frequency(wave), (0x20000 - 2) / SAMPLE_SECONDS / (1 << 20), 0.1);
}

// In its special mode channel 3's operator 1 plays the frequency of 0xA9, operator 2 that of
// 0xAA, operator 3 that of 0xA8, and operator 4 the channel's own.
TEST(Ym2612, ChannelThreeGivesThreeOperatorsFrequenciesOfTheirOwn) {
    const auto hertz = [](u32 block, u32 fnumber) {
        // Block 4 and F-number 0x180 give 0x180 << 6 >> 3 = 3072 steps a sample, or 156.06 Hz.
        return (fnumber << 6 >> (7 - block)) / SAMPLE_SECONDS / (1 << 20);
    };
    // The high byte goes first in each pair, because it is held until the low byte is written.
    const RegisterWrites special = {{0xAC, 0x22}, {0xA8, 0x00}, {0xAD, 0x21},
                                    {0xA9, 0x80}, {0xAE, 0x23}, {0xAA, 0x00}};
    const struct {
        u8 key;
        double special_hertz;
    } operators[] = {{0x12, hertz(4, 0x180)},
                     {0x22, hertz(4, 0x300)},
                     {0x42, hertz(4, 0x200)},
                     {0x82, YM2612_TONE_HERTZ}};
    // With the top two bits of 0x27 clear the extra frequencies must be ignored; either of the
    // other modes uses them.
    for (const u8 mode : {0x00, 0x40, 0xC0}) {
        for (const auto& [key, special_hertz] : operators) {
            const Wave wave =
                play(ym2612_voice(2) + special + RegisterWrites{{0x27, mode}, {0x28, key}});
            EXPECT_NEAR(settled_frequency(wave), mode ? special_hertz : YM2612_TONE_HERTZ, 0.01)
                << +mode << ' ' << +key;
        }
    }
}

TEST(Ym2612, TheSlowestLfoShakesTheLevel) {
    const Wave wave = outline(play({{0x22, 0x08}, {0xB4, 0xF0}, {0x60, 0x80}, YM2612_KEY_OP1}, 3));
    // The level is searched at the LFO's own rate and on either side of it, so a slightly wrong
    // rate fails although the level still shakes.
    EXPECT_GT(amplitude_at(wave, 3.853),
              std::max(amplitude_at(wave, 3.8), amplitude_at(wave, 3.9)));
    EXPECT_NEAR(decibels(std::ranges::min(wave) / YM2612_LEVEL), -11.8, 0.3);
}

// F-number bit 10 moves by 96 halves at most, and bits 5 and 4 by 3 and 1.
TEST(Ym2612, TheDeepestVibratoIsEightyCents) {
    const auto times = rises(play({{0x22, 0x08}, {0xB4, 0xC7}, YM2612_KEY_OP1}));
    Wave hertz;
    // Each cycle gives a frequency of its own. The first ones are left out while the high-pass
    // settles.
    for (std::size_t i = 20; i < times.size(); ++i) hertz.push_back(1 / (times[i] - times[i - 1]));
    // The three bits add up to 100 halves, so the F-number 1083 swings by 50 either way, from
    // about 419.8 to 460.4 Hz.
    EXPECT_NEAR(std::ranges::min(hertz), YM2612_TONE_HERTZ * (0x43B - 50) / 0x43B, 0.5);
    EXPECT_NEAR(std::ranges::max(hertz), YM2612_TONE_HERTZ * (0x43B + 50) / 0x43B, 0.5);
}

// Key code 18 adds 2 to each rate, so rate 15 takes 16 ticks for each 3/32 dB.
TEST(Ym2612, TheEnvelopeDecaysHoldsAndIsReleased) {
    // 64 steps of 3/32 dB at 16 ticks each take about 57.7 ms.
    const double six_decibels = 64 * 16 * TICK_SECONDS;
    const double key_off = 15 / FRAME_RATE_NTSC;
    Program68k program =
        ym2612_guest(ym2612_voice() + RegisterWrites{{0x60, 15}, {0x80, 0x47}, YM2612_KEY_OP1});
    program.wait_frames(15).append(ym2612_writes({{0x28, 0x00}}));

    const Wave wave = record(program.game(), 1.25);
    EXPECT_NEAR(level_at(wave, six_decibels), YM2612_LEVEL / 2, 120);
    // Sustain level 4 is 12 dB down, reached after about 115 ms and held until the key is released
    // at 0.25 s.
    EXPECT_NEAR(level_at(wave, 0.24), YM2612_LEVEL / 4, 30);
    // Release rate 7 counts as 2 * 7 + 1 = 15, so the release is as fast as the decay was and
    // takes another 6 dB in the same time.
    EXPECT_NEAR(level_at(wave, key_off + six_decibels), YM2612_LEVEL / 8, 30);
    EXPECT_EQ(level_at(wave, 1.24), 0);
}

// At rate 15 an SSG-EG sweep of 48 dB takes 512 / 4 * 16 ticks.
TEST(Ym2612, SsgShapesRepeatAlternateAndHold) {
    enum Level { LOW, HIGH };
    // A row is a shape and a column a sweep. The level is given for the end of the sweep, because
    // a moving envelope begins at the opposite one.
    const Level late_in_sweep[8][3] = {{LOW, LOW, LOW},   {LOW, LOW, LOW},    {LOW, HIGH, LOW},
                                       {LOW, HIGH, HIGH}, {HIGH, HIGH, HIGH}, {HIGH, HIGH, HIGH},
                                       {HIGH, LOW, HIGH}, {HIGH, LOW, LOW}};
    const double sweep = 128 * 16 * TICK_SECONDS;
    for (int shape = 0; shape < 8; ++shape) {
        const Wave wave = play(
            {{0x60, 15}, {0x70, 15}, {0x80, 0xFF}, {0x90, u8(8 | shape)}, YM2612_KEY_OP1}, 0.4);
        for (int i = 0; i < 3; ++i) {
            const Level late = late_in_sweep[shape][i];
            // Odd shapes hold after their first sweep.
            const bool held = i > 0 && shape & 1;
            EXPECT_EQ(level_at(wave, (i + 0.85) * sweep) > 1000, late == HIGH) << shape << ' ' << i;
            // A held sweep is early what it is late, a moving one the reverse. Shape 3 goes low,
            // then stays high: its second sweep must be high at 0.15 and at 0.85.
            EXPECT_EQ(level_at(wave, (i + 0.15) * sweep) > 1000, held == (late == HIGH))
                << shape << ' ' << i;
        }
    }
}

// The held, inverted envelope is beyond 512: mirrored without a mask it would be negative.
TEST(Ym2612, AnInvertedEnvelopeIsNotReleasedIntoABurst) {
    SoundRig rig{HW_MEGA_DRIVE};
    // Attack rate 0 leaves the envelope at its quietest, 1023. Inverted, 512 - 1023 is -511, which
    // ten bits turn into 513, about 48 dB down.
    rig.write(ym2612_voice() +
              RegisterWrites{{0x50, 0}, {0x80, 0x0A}, {0x90, 0x0D}, YM2612_KEY_OP1});
    rig.run_frames(1);
    rig.write(0x28, 0x00);
    EXPECT_LT(peak(wave_of(rig.run_frames(10), 0, 0.15)), 40);
}

TEST(Ym2612, TimerAKeysChannelThreeInCsmModeOnly) {
    for (const u8 mode : {0x81, 0x41, 0xC1}) {
        // The quick release of operator 4 lets each note die before the next overflow, so the
        // outline pulses once a period and its frequency is the timer's.
        const Wave wave =
            outline(play(ym2612_voice(2) + RegisterWrites{{0x8E, 0x0B}, {0x27, mode}}, 1));
        // Timer A at 0 overflows after 1024 samples, 19.22 ms. The modes 0x41 and 0xC1 run the
        // same timer but must key nothing.
        EXPECT_NEAR(frequency(wave, 3000), mode == 0x81 ? 1 / 19.22e-3 : 0, 0.1);
    }
}

TEST(Ym2612, TimersRaiseTheirFlagsAfterAPeriod) {
    for (const auto& [flag, seconds] : {std::pair{1, 19.22e-3}, {2, 76.90e-3}}) {
        SoundRig rig{HW_MEGA_DRIVE};
        rig.write(0x27, 0x0F);
        u32 elapsed = 0;
        // The limit of 1 << 23 clocks, about 0.156 s, ends the loop if a flag never rises.
        while (!(fm_read_status(elapsed % sys_clocks_per_frame()) & flag) && elapsed < 1 << 23) {
            elapsed += 60;
            // The chip is taken on a frame just as the clock within the frame returns to 0. This
            // needs a frame length that is a multiple of 60, or the boundary would be stepped
            // over.
            if (elapsed % sys_clocks_per_frame() == 0) rig.run_frames(1);
        }
        EXPECT_NEAR(elapsed / double{MASTER_CLOCK_NTSC}, seconds, 0.03e-3);
    }
}

// A guest turns the DAC over at each overflow, as sample drivers do: from many times in a frame to
// once in several.
TEST(Ym2612, TimersPaceTheDac) {
    const struct {
        u8 flag;
        RegisterWrites period;
        double seconds;
    } cases[] = {{1, {}, 19.22e-3},
                 {2, {}, 76.90e-3},
                 {1, {{0x24, 0xFB}, {0x25, 0x01}}, 19 * SAMPLE_SECONDS},
                 {2, {{0x26, 0xFD}}, 3 * 16 * SAMPLE_SECONDS}};
    for (const auto& [flag, period, seconds] : cases) {
        const RegisterWrite run_and_clear = {0x27, 0x3F};
        Program68k program = ym2612_guest(period + RegisterWrites{{0x2B, 0x80}, run_and_clear});
        program.loop_from_here();
        for (const u8 level : {0xC0, 0x40}) {
            // The flag is cleared before the wait, or the overflow just seen would end the next
            // wait at once.
            program.append(ym2612_writes({{0x2A, level}, run_and_clear}));
            program.wait_until8(YM2612_PORTS, flag, flag);
        }
        const auto times = rises(record(program.game(), 0.7), 2000);
        ASSERT_GT(times.size(), 4u) << seconds;
        // The first high level comes from the program's start and not from an overflow, so the
        // interval after it is left out. A full cycle takes two overflows, one for each level.
        for (std::size_t i = 2; i < times.size(); ++i) {
            ASSERT_NEAR(times[i] - times[i - 1], 2 * seconds, 0.02e-3) << seconds << ' ' << i;
        }
    }
}

TEST(Ym2612, TimerBFallsBehindWithoutWrappingRound) {
    // A byte offset into the block that save() returns; it moves if the layout of the saved state
    // before it changes.
    constexpr std::size_t SAVED_TIMER_B_COUNT = 2200;
    SoundRig rig{HW_MEGA_DRIVE};
    rig.write({{0x26, 0xFF}, {0x27, 0x0A}});
    Bytes block = rig.save();
    // The top bit is set, so the count would be negative if it were taken as signed.
    const u32 far_behind = 0x80000800;
    StateWriter{std::span{block}.subspan(SAVED_TIMER_B_COUNT)}.u32(far_behind);
    rig.load(block);

    rig.run_frames(5);
    rig.write(0x27, 0x2A);
    // The flag was cleared at clock 0, and a period at 0xFF lasts 16 samples. Only the backlog can
    // raise it again within one sample.
    EXPECT_EQ(fm_read_status(1008), 2);
}

TEST(Ym2612, DacWritesKeepTheirTimesWithinTheFrame) {
    SoundRig rig{HW_MEGA_DRIVE};
    rig.write({{0x2B, 0x80}, {0x1B6, 0x80}});
    // All forty writes are queued before the frame is produced, 20 samples apart, so the square
    // wave appears only if each keeps its own clock. They span 800 samples, about 15 ms, which
    // fits in a frame.
    for (u32 i = 0; i < 40; ++i) rig.write(0x2A, i % 2 ? 0x40 : 0xC0, i * 20 * 1008);
    const Sound sound = rig.run_frames(1);

    const double hertz = 1 / (40 * SAMPLE_SECONDS);
    // 0xC0 and 0x40 lie 64 either side of the centre 0x80, a swing of 4096 each way, and the
    // fundamental of a square wave is 4 / pi times that, about 5215.
    EXPECT_NEAR(amplitude_at(wave_of(sound, 0, 0.015), hertz), 4096 * 4 / std::numbers::pi, 52);
    EXPECT_EQ(peak(wave_of(sound, 0, 0.015, &StereoSample::right)), 0);
}

// Six channels in step, each at its limit, swing over 98304, which 16 bits cannot hold.
TEST(Ym2612, TheLoudestChordClipsWithoutTurningOver) {
    const auto chord = [](u32 channels) {
        SoundRig rig{HW_MEGA_DRIVE};
        for (u32 i = 0; i < channels; ++i) {
            // Key codes skip 3: channels 3 to 5 are keyed as 4 to 6.
            rig.write(ym2612_voice(i) + RegisterWrites{{0x28, u8(0xF0 | (i + i / 3))}});
        }
        rig.run_frames(10);
        for (u32 i = 0; i < channels; ++i) {
            const u32 base = i / 3 * 0x100 + i % 3;
            // The channels are retuned together at clock 0, so they stay in step and the chord
            // should be six times the single channel.
            rig.write({{base + 0xA4, 0x3C}, {base + 0xA0, 0x3B}, {base + 0xB0, 0x3E}});
        }
        return rig.run_frames(10);
    };
    const Sound one = chord(1), six = chord(6);
    for (std::size_t i = 0; i < one.size(); ++i) {
        ASSERT_NEAR(six[i].left, std::clamp(6 * one[i].left, -32768, 32767), 2000) << i;
    }
    EXPECT_EQ(std::ranges::max(wave_of(six, 0, 0.1)), 32767);
}

}  // namespace
