// The PSG's tones, noise and stereo, with writes timed to the clock.
#include <gtest/gtest.h>

#include <numbers>
#include <random>

#include "host/measure.h"
#include "host/state_layout.h"
#include "sound/plain_models.h"
#include "sound/recordings.h"
#include "sound/sound_rig.h"

namespace {

// The PSG's state is the last STATE_PSG_SIZE bytes of a save, and offset counts from its start.
u32 saved_psg_field(SoundRig& rig, std::size_t offset) {
    const Bytes block = rig.save();
    return load_long(&std::span{block}.last(STATE_PSG_SIZE)[offset]);
}

constexpr std::size_t SAVED_NOISE_SHIFT = 76;
constexpr std::size_t SAVED_NEXT_EDGES = 84;
constexpr std::size_t SAVED_LEVELS = 116;

TEST(Psg, EachToneChannelLosesTwoDecibelsAStep) {
    for (u8 step = 0; step < 16; ++step) {
        // The channel bits go 0, 1, 2 in turn with the step, so the sixteen steps also cover the
        // three tone channels.
        const u8 channel = step % 3 << 5;
        // The attenuation comes in a data byte.
        const Bytes bytes = {u8(0x8E | channel), 0x0F, u8(0x9F | channel), u8(0x70 | step)};
        const Wave wave = record(ProgramZ80{}.out(MS_PSG, bytes).game(), 0.3);
        if (step == 15) {
            EXPECT_EQ(peak(wave), 0);
            continue;
        }
        // A square wave's fundamental is 4 / pi times its level, and this undoes that. Step 15 has
        // been dealt with above, as silence has no value in decibels.
        const double level = amplitude_at(wave, PSG_TONE_HERTZ) * std::numbers::pi / 4;
        EXPECT_NEAR(decibels(level / PSG_LEVEL), -2 * step, 0.1) << +step;
    }
}

TEST(Psg, PeriodsZeroAndOneHoldTheOutputHigh) {
    for (const u8 period : {0, 1}) {
        SoundRig rig{HW_MASTER_SYSTEM};
        rig.write_psg(Bytes{u8(0x80 | period), 0x00});
        // The volume opens 1/441 of a second in, which is sample 100 at 44100 Hz, so 106 is still
        // ahead of the jump and 110 behind it. The output doesn't swing; it is held, and dies away
        // to 1/e over 512 samples.
        rig.write_psg(Bytes{0x90}, MASTER_CLOCK_NTSC / 441);
        const Sound sound = rig.run_frames(1);
        EXPECT_EQ(sound[106].left, 0);
        EXPECT_NEAR(sound[110].left, PSG_LEVEL, 10);
        EXPECT_NEAR(sound[110 + 512].left, PSG_LEVEL / std::numbers::e, 10);
    }
}

TEST(Psg, AWriteIsHeardFromTheNextTick) {
    const auto step_at = [](u32 clocks) {
        SoundRig rig{HW_MASTER_SYSTEM};
        psg_write_byte(clocks, 0x90);
        return rig.run_frames(1);
    };
    // Clocks 241 to 480 lie in one tick of 240, so both writes take effect at the same moment, and
    // 481 falls in the next.
    EXPECT_EQ(step_at(241), step_at(480));
    EXPECT_NE(step_at(481), step_at(480));
}

TEST(Psg, PeriodicNoiseIsOnePulseInARegistersWidth) {
    const struct {
        SystemHardware hardware;
        u8 rate;
        int ticks, width;
    } cases[] = {{HW_MEGA_DRIVE, 0, 16, 16},
                 {HW_SG1000_II, 1, 32, 16},
                 {HW_SG1000, 2, 64, 15},
                 {HW_GAME_GEAR, 3, 0x15, 16}};
    for (const auto& [hardware, rate, ticks, width] : cases) {
        SoundRig rig{hardware};
        // 0xC5 and 0x01 set the third tone's period to 0x15, which noise rate 3 borrows as its
        // own. Rate 0 shifts once in 2 * 16 ticks of 240 clocks, hence the 480 below.
        rig.write_psg(Bytes{0xC5, 0x01, u8(0xE0 | rate), 0xF0});
        const Wave wave = wave_of(rig.run_frames(30), 0.1, 0.45);
        EXPECT_NEAR(frequency(wave, PSG_LEVEL), MASTER_CLOCK_NTSC / 480.0 / ticks / width, 0.05);
        // One pulse in 16 with a swing of 2 * PSG_LEVEL leaves 15/16 of that swing above the mean.
        EXPECT_NEAR(peak(wave), 2 * PSG_LEVEL * 15 / 16, 150);
    }
}

TEST(Psg, WhiteNoiseFeedsBackTwoTapsWhetherHeardOrNot) {
    for (const bool discrete : {false, true}) {
        for (const u8 volume : {0xF0, 0xFF}) {
            SoundRig rig{discrete ? HW_SG1000 : HW_MASTER_SYSTEM};
            rig.write_psg(Bytes{0xE4, volume});
            rig.run_frames(3);

            // The register starts with its top bit set and shifts first at 3840, 16 ticks of 240
            // clocks, then every 7680. The discrete model feeds back into bit 14, so it works as
            // 15 bits; the other feeds bit 15.
            u32 bits = 0x8000;
            for (u32 time = 3840; time < 3 * MASTER_CLOCKS_PER_FRAME_NTSC; time += 7680) {
                bits = bits >> 1 | (discrete ? ((bits >> 1 ^ bits >> 2) & 1) << 14
                                             : ((bits ^ bits >> 3) & 1) << 15);
            }
            EXPECT_EQ(saved_psg_field(rig, SAVED_NOISE_SHIFT), bits);
        }
    }
}

// The game database can change the model after the output has been set up.
TEST(Psg, HasTheNoiseRegisterOfTheConsoleThatTheGameAsksFor) {
    // Saved before the second rig exists, because the hardware choice is global state. The whole
    // save is compared, so a difference left by the first model shows.
    const Bytes later_model = SoundRig{HW_SG1000_II}.save();
    SoundRig rig{HW_SG1000};
    sys_hardware = HW_SG1000_II;
    audio_init_chips();
    audio_reset_chips();
    EXPECT_EQ(rig.save(), later_model);
}

TEST(Psg, SilentChannelsKeepTheTimeOfAudibleOnes) {
    const auto counters = [](u8 volume) {
        SoundRig rig{HW_MASTER_SYSTEM};
        for (const u8 reg : {0x90, 0xB0, 0xD0, 0xF0}) psg_write_byte(0, reg | volume);

        // The default seed gives both runs the same writes, without which their counters couldn't
        // be compared.
        std::mt19937 random;
        std::vector<u32> fields;
        for (int frame = 0; frame < 200; ++frame) {
            const u32 time = random() % sys_clocks_per_frame();
            // 0x6F leaves bit 4 clear, so these bytes set periods and noise and keep the volumes
            // as they were.
            psg_write_byte(time, 0x80 | (random() & 0x6F));
            psg_write_byte(time + 300, random() % 2 ? random() % 0x40 : 0);
            rig.run_frames(1);
            fields.push_back(saved_psg_field(rig, SAVED_NOISE_SHIFT));
            for (std::size_t offset = SAVED_NEXT_EDGES; offset < SAVED_LEVELS; offset += 4) {
                fields.push_back(saved_psg_field(rig, offset));
            }
        }
        return fields;
    };
    EXPECT_EQ(counters(15), counters(0));
}

TEST(Psg, EachStereoBitSendsOneChannelToOneSide) {
    for (int channel = 0; channel < 4; ++channel) {
        for (int bit = 0; bit < 8; ++bit) {
            SoundRig rig{HW_GAME_GEAR};
            psg_configure_output(1 << bit, sys_config.psg_gain, 0, sys_config.psg_noise_shift);
            psg_write_byte(0, 0x90 | channel << 5);
            const Sound sound = rig.run_frames(1);
            // Bits 4 to 7 open the left side for channels 0 to 3, and bits 0 to 3 the right.
            EXPECT_EQ(peak(wave_of(sound, 0, 0.01)) > 0, bit == channel + 4);
            EXPECT_EQ(peak(wave_of(sound, 0, 0.01, &StereoSample::right)) > 0, bit == channel);
        }
    }
}

TEST(Psg, ResetOpensBothSidesAgain) {
    SoundRig rig{HW_GAME_GEAR};
    rig.write_psg(PSG_TONE);
    const Sound both_sides = rig.run_frames(1);

    psg_configure_output(0x00, sys_config.psg_gain, 0, sys_config.psg_noise_shift);
    audio_reset_chips();
    rig.write_psg(PSG_TONE);
    // Exact equality needs the reset to bring back the chip's state and timing as well as the
    // mask.
    EXPECT_EQ(rig.run_frames(1), both_sides);
}

// Random writes, some close together and some after the frame's end, with quiet stretches between.
TEST(Psg, PlaysAsItsPlainModelDoes) {
    for (const SystemHardware hardware : {HW_SG1000, HW_MASTER_SYSTEM, HW_GAME_GEAR}) {
        SoundRig rig{hardware};
        std::array<StepBuffer, 2> buffers;
        // The model's buffers begin as copies of the one the rig has set up, so both start from
        // the same output state.
        buffers.fill(audio.buffers[AUDIO_BUF_LEFT]);
        PlainPsg model;
        model.power_on(&buffers[0], &buffers[1], hardware != HW_SG1000);
        model.configure(0xFF, sys_config.psg_gain, 0, sys_config.psg_noise_shift);

        std::mt19937 random(hardware);
        for (int frame = 0; frame < 200 && !HasFailure(); ++frame) {
            // Five frames in twenty have gaps under 3000 clocks, the rest gaps of up to 200000.
            const u32 gap = frame % 20 < 5 ? 3000 : 200000;
            const u32 end = sys_clocks_per_frame() + MASTER_CLOCKS_PER_LINE;
            for (u32 time = random() % gap; time < end; time += random() % gap) {
                if (hardware == HW_GAME_GEAR && random() % 50 == 0) {
                    const u8 mask = random();
                    model.configure(mask, sys_config.psg_gain, time, sys_config.psg_noise_shift);
                    psg_configure_output(mask, sys_config.psg_gain, time,
                                         sys_config.psg_noise_shift);
                    continue;
                }
                u8 byte = random();
                if (random() % 4 == 0) byte = (byte & 0xF0) | random() % 2;  // periods 0 and 1
                if ((byte & 0x90) == 0x90 && random() % 3) byte &= 0xF3;     // loud
                model.write(time, byte);
                psg_write_byte(time, byte);
            }

            const Sound sound = rig.run_frames(1);
            model.close_frame(sys_clocks_per_frame());
            std::vector<s16> expected(2 * sound.size());
            for (StepBuffer& buffer : buffers) stepbuf_advance(&buffer, sys_clocks_per_frame());
            stepbuf_read_stereo(expected, {&buffers[0], &buffers[1]}, sound.size());
            for (std::size_t i = 0; i < sound.size(); ++i) {
                ASSERT_EQ(sound[i].left, expected[2 * i]) << frame << ' ' << i;
                ASSERT_EQ(sound[i].right, expected[2 * i + 1]) << frame << ' ' << i;
            }
            const Bytes saved = rig.save();
            // This compares the model's own memory with the saved state, so its first 184 bytes
            // have to keep the order and sizes of the saved fields; members after them aren't
            // checked.
            const auto model_bytes = std::span{reinterpret_cast<const u8*>(&model), 184};
            ASSERT_TRUE(
                std::ranges::equal(std::span{saved}.last(STATE_PSG_SIZE).first(184), model_bytes))
                << frame;
        }
    }
}

}  // namespace
