// Guests play each chip through the ports of a whole console.
#include <gtest/gtest.h>

#include "sound/recordings.h"

namespace {

// Half a second, once the guest has set its chip up.
Sound listen(Console& console) { return ::listen(console, 0.17, 0.52); }

// The pitch may be off by 0.02 Hz at any height, the level by one percent: a level of 500 may be
// off by 5.
void expect_tone(const Wave& wave, double hertz, double amplitude) {
    EXPECT_NEAR(frequency(wave), hertz, 0.02);
    EXPECT_NEAR(amplitude_at(wave, hertz), amplitude, amplitude / 100);
}

TEST(ConsoleSound, SixHundredSilentFramesHaveTheirShareOfSamples) {
    // These are 735.95 and 887.30 samples a frame, so the fraction has to be carried along.
    // Rounding each NTSC frame down would give 600 * 735 = 441000.
    for (const auto& [region, pairs] : {std::pair{"U", 441568u}, {"E", 532378u}}) {
        Console console{Program68k{}.game({.region = region})};
        console.run_frames(600);
        const Sound sound = console.take_sound();
        EXPECT_EQ(sound.size(), pairs);
        EXPECT_TRUE(is_silent(sound));
    }
}

TEST(ConsoleSound, TheMegaDrivePlaysFmAgainAfterALoad) {
    Console console{ym2612_guest(ym2612_voice() + RegisterWrites{YM2612_KEY_OP1}).game()};
    expect_tone(wave_of(listen(console), 0, 0.5), YM2612_TONE_HERTZ, YM2612_LEVEL);

    // Saved while the note sounds, so the load has to bring back a voice in the middle of playing.
    const Bytes state = console.save_state();
    ASSERT_TRUE(console.load_state(state));
    const Sound first = listen(console);
    expect_tone(wave_of(first, 0, 0.5), YM2612_TONE_HERTZ, YM2612_LEVEL);
    ASSERT_TRUE(console.load_state(state));
    // The first load is judged by pitch and level, the second by the first, sample for sample.
    EXPECT_EQ(listen(console), first);
}

TEST(ConsoleSound, TheSoundCpuPlaysTheSecondBankToOneSide) {
    constexpr u16 BANK_1_PORTS = 0x4002, BANK_0_PORTS = 0x4000;
    ProgramZ80 driver{REPORT_ADDRESS_SOUND_CPU};
    // On the YM2612, 0x40 in register 0x1B5 sends the channel to the right side alone. Writing
    // 0x15 to 0x28 keys operator 1 of the fifth channel, which is the second one of bank 1.
    for (const auto& [reg, value] : ym2612_voice(4) + RegisterWrites{{0x1B5, 0x40}, {0x28, 0x15}}) {
        // The high byte of the register picks the bank: 0x1B5 goes to 0x4002 with its value to
        // 0x4003, and 0x28 to 0x4000 and 0x4001.
        const u16 port = high_byte(reg) ? BANK_1_PORTS : BANK_0_PORTS;
        driver.write(port, low_byte(reg)).write(port + 1, value);
    }
    Console console{Program68k{}.start_z80(driver).game()};
    const Sound sound = listen(console);
    expect_tone(wave_of(sound, 0, 0.5, &StereoSample::right), YM2612_TONE_HERTZ, YM2612_LEVEL);
    // The left side has to be exactly zero, not just quiet.
    EXPECT_EQ(peak(wave_of(sound, 0, 0.5)), 0);
}

TEST(ConsoleSound, EveryConsolesPsgPlaysOnBothSidesBeforeAndAfterALoad) {
    const Program68k mega_drive = psg_writes(PSG_TONE);
    const ProgramZ80 eight_bit = ProgramZ80{}.out(MS_PSG, PSG_TONE);

    for (const Game& game : {mega_drive.game(), eight_bit.game("program.sms"),
                             eight_bit.game("program.gg"), eight_bit.game("program.sg")}) {
        SCOPED_TRACE(game.name);
        Console console{game};
        // The first pass listens before any load and the second after one.
        for (int load = 0; load < 2; ++load) {
            const Sound sound = listen(console);
            const Wave left = wave_of(sound, 0, 0.5);
            // The PSG plays a square wave, whose fundamental is 4 / pi times its level: 1000 gives
            // 1273.
            expect_tone(left, PSG_TONE_HERTZ, PSG_LEVEL * 4 / std::numbers::pi);
            EXPECT_EQ(wave_of(sound, 0, 0.5, &StereoSample::right), left);
            ASSERT_TRUE(console.load_state(console.save_state()));
        }
    }
}

TEST(ConsoleSound, TheGameGearKeepsItsStereoMaskThroughALoad) {
    ProgramZ80 program;
    // The high four bits of the mask are the left side's channels and the low four the right's, so
    // 0xF0 leaves the right side silent.
    program.out(0x06, 0xF0).out(MS_PSG, PSG_TONE);
    Console console{program.game("program.gg")};
    for (int load = 0; load < 2; ++load) {
        const Sound sound = listen(console);
        expect_tone(wave_of(sound, 0, 0.5), PSG_TONE_HERTZ, PSG_LEVEL * 4 / std::numbers::pi);
        EXPECT_EQ(peak(wave_of(sound, 0, 0.5, &StereoSample::right)), 0);
        ASSERT_TRUE(console.load_state(console.save_state()));
    }
}

TEST(ConsoleSound, TheFmUnitPlaysUntilItsOptionIsDisabled) {
    Console console{ym2413_guest(YM2413_TONE).game(), WITH_FM_UNIT};
    expect_tone(wave_of(listen(console), 0, 0.5), YM2413_TONE_HERTZ, YM2413_LEVEL);

    // The guest is neither reset nor told to stop its note, so the silence has to come from the
    // option.
    console.set_option("ym2413", "disabled");
    EXPECT_TRUE(is_silent(listen(console)));
}

}  // namespace
