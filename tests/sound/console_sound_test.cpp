// Guests play each chip through the ports of a whole console.
#include <gtest/gtest.h>

#include "host/console.h"
#include "host/program_68k.h"
#include "host/program_z80.h"
#include "sound/measure.h"
#include "sound/tones.h"

namespace {

Sound listen(Console& console) {
    console.run_frames(10);
    console.take_sound();
    console.run_frames(31);
    return console.take_sound();
}

void expect_tone(const Wave& wave, double hertz, double amplitude) {
    EXPECT_NEAR(frequency(wave), hertz, 0.02);
    EXPECT_NEAR(amplitude_at(wave, hertz), amplitude, amplitude / 100);
}

TEST(ConsoleSound, SixHundredSilentFramesHaveTheirShareOfSamples) {
    for (const auto& [region, pairs] : {std::pair{"U", 441568u}, {"E", 532378u}}) {
        Console console{Program68k{}.game({.region = region})};
        console.run_frames(600);
        const Sound sound = console.take_sound();
        EXPECT_EQ(sound.size(), pairs);
        EXPECT_TRUE(is_silent(sound));
    }
}

TEST(ConsoleSound, TheMegaDrivePlaysFmAgainAfterALoad) {
    constexpr u32 FM_ADDRESS = 0xA04000, FM_DATA = 0xA04001;
    Program68k program;
    program.wait_frames(2).hold_z80();
    for (const auto& [reg, value] : ym2612_voice() + RegisterWrites{YM2612_KEY_OP1}) {
        program.write8(FM_ADDRESS, low_byte(reg)).write8(FM_DATA, value);
    }
    Console console{program.game()};
    expect_tone(wave_of(listen(console), 0, 0.5), YM2612_TONE_HERTZ, YM2612_LEVEL);

    const Bytes state = console.save_state();
    ASSERT_TRUE(console.load_state(state));
    const Sound first = listen(console);
    expect_tone(wave_of(first, 0, 0.5), YM2612_TONE_HERTZ, YM2612_LEVEL);
    ASSERT_TRUE(console.load_state(state));
    EXPECT_EQ(listen(console), first);
}

TEST(ConsoleSound, TheGameGearKeepsItsStereoMaskThroughALoad) {
    ProgramZ80 program;
    program.out(0x06, 0xF0).out(0x7F, PSG_TONE);
    Console console{program.game("program.gg")};
    for (int load = 0; load < 2; ++load) {
        const Sound sound = listen(console);
        expect_tone(wave_of(sound, 0, 0.5), PSG_TONE_HERTZ, PSG_LEVEL * 4 / std::numbers::pi);
        EXPECT_EQ(peak(wave_of(sound, 0, 0.5, &StereoSample::right)), 0);
        ASSERT_TRUE(console.load_state(console.save_state()));
    }
}

TEST(ConsoleSound, TheFmUnitPlaysUntilItsOptionIsDisabled) {
    ProgramZ80 program;
    program.out(0xF2, 1);
    for (const auto& [reg, value] : YM2413_TONE) program.out(0xF0, low_byte(reg)).out(0xF1, value);
    Console console{program.game(), {.options = {{"ym2413", "enabled"}}}};
    expect_tone(wave_of(listen(console), 0, 0.5), YM2413_TONE_HERTZ, YM2413_LEVEL);

    console.set_option("ym2413", "disabled");
    EXPECT_TRUE(is_silent(listen(console)));
}

}  // namespace
