// The output stage, and the sound block of a state.
#include <gtest/gtest.h>

#include <random>

#include "host/measure.h"
#include "host/state_layout.h"
#include "sound/sound_rig.h"

namespace {

// Puts the sound chips into random states and checks what a saved block, a reset and a new rig
// make of them. make_noise supplies the disorder by writing to the FM chip and the PSG at rising
// times within a frame, then running that frame. Most tests then save, load or reset and compare
// blocks or samples exactly. The last two check resampling and the hooks through which the Mega CD
// adds its sound.
void make_noise(SoundRig& rig, std::mt19937& random, int frames) {
    for (; frames > 0; --frames) {
        for (u32 time = 0; time < sys_clocks_per_frame(); time += random() % 9000) {
            rig.write(random() % (sys_is_68000() ? 0x1B8 : 0x40), random(), time);
            rig.write(0x28, random(), time);
            psg_write_byte(time, random());
        }
        // Port 2 holds the FM unit's enable bit on the 8-bit machines.
        if (!sys_is_68000()) fm_write(0, 2, 1);
        rig.run_frames(1);
    }
}

class AudioOf : public testing::TestWithParam<SystemHardware> {
protected:
    SoundRig rig{GetParam()};
    // A default seed, so a failure comes back on the next run.
    std::mt19937 random;
};

TEST_P(AudioOf, AStateLoadsUnchangedAndAlwaysSoundsTheSame) {
    for (int round = 0; round < 20; ++round) {
        make_noise(rig, random, 2);
        const Bytes block = rig.save();
        ASSERT_EQ(block.size(), sys_is_68000() ? STATE_SOUND_SIZE : STATE_8BIT_SOUND_SIZE);
        rig.run_frames(3);
        const Bytes later = rig.save();

        rig.load(block);
        ASSERT_EQ(rig.save(), block);
        const Sound first = rig.run_frames(3);
        // The loaded chips have to arrive at the very block that the uninterrupted run reached.
        ASSERT_EQ(rig.save(), later);

        // Noise in between changes whatever the block might fail to restore, which would then be
        // heard in the next run.
        make_noise(rig, random, 1);
        rig.load(block);
        ASSERT_EQ(rig.run_frames(3), first);
    }
}

TEST_P(AudioOf, ADamagedStatePlaysOnAndAResetEndsIt) {
    make_noise(rig, random, 2);
    const Bytes good = rig.save();
    for (int round = 0; round < 200; ++round) {
        Bytes block = good;
        for (u8& byte : block) {
            // Rounds 0 to 3 fill the block with one value. Later ones replace one byte in 1 +
            // round % 8 on average: one in five in round 4, and all of them in round 8.
            if (round < 4) byte = std::array{0x00, 0xFF, 0x7F, 0x80}[round];
            if (round >= 4 && random() % (1 + round % 8) == 0) byte = random();
        }
        rig.load(block);
        // 441568 samples in 600 frames are 735.95 a frame, so two frames give 1471 whole samples,
        // whatever the damaged block says.
        ASSERT_EQ(rig.run_frames(2).size(), 735 + 736);
        make_noise(rig, random, 1);
        audio_reset_chips();
        // The last sample is taken, which gives the output a frame to settle after the reset.
        ASSERT_LT(std::abs(rig.run_frames(1).back().left), 10);
    }
}

TEST_P(AudioOf, AWildAccessTimeCountsAsALineAfterTheFrame) {
    const auto play = [](u32 time) {
        SoundRig pal{GetParam(), true};
        pal.write_psg(PSG_TONE);
        pal.write(0x28, 0xF0, time);
        fm_read_status(time);
        fm_reset_at(time);
        psg_write_byte(time, 0x94);
        psg_configure_output(0xF0, 150, time, 1);
        const Sound sound = pal.run_frames(2);
        return std::pair{sound, pal.save()};
    };
    const auto latest = play(MASTER_CLOCKS_PER_FRAME_PAL + MASTER_CLOCKS_PER_LINE);
    for (const u32 time : {1100000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) EXPECT_TRUE(play(time) == latest);
    // Shows that the test can tell times apart: an access right at the end of the frame has to
    // give another result.
    EXPECT_FALSE(play(MASTER_CLOCKS_PER_FRAME_PAL) == latest);
}

TEST_P(AudioOf, NothingIsLeftOfAnEarlierGame) {
    const Bytes fresh = rig.save();
    make_noise(rig, random, 3);
    // No frame is run after this write, so the earlier game ends in the middle of one.
    rig.write(0x2A, 0, 500000);
    SoundRig next{GetParam()};
    EXPECT_EQ(next.save(), fresh);
    EXPECT_TRUE(is_silent(next.run_frames(1)));
}

// After a change of region the host still runs at the frame rate it was given at the load.
TEST_P(AudioOf, FramesKeepTheirLengthWhenTheLineCountChanges) {
    for (const bool pal : {false, true}) {
        // The rate is the other region's on purpose: PAL's line count runs at NTSC's frame rate,
        // and the other way round.
        const double frame_rate = pal ? FRAME_RATE_NTSC : FRAME_RATE_PAL;
        SoundRig changed{GetParam(), pal, frame_rate};
        make_noise(changed, random, 2);
        EXPECT_NEAR(changed.run_frames(100).size(), 100 * 44100 / frame_rate, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Machines, AudioOf, testing::Values(HW_MEGA_DRIVE, HW_MASTER_SYSTEM),
                         [](const auto& info) {
                             return info.index ? "MasterSystem" : "MegaDrive";
                         });

TEST(Audio, AFrameRateOfZeroResamplesFromTheMasterClock) {
    sys_master_clock = MASTER_CLOCK_NTSC;
    // The same count as an NTSC console gives for 600 frames.
    EXPECT_EQ(SoundRig(HW_MEGA_DRIVE, false, 0).run_frames(600).size(), 441568);
}

TEST(Audio, TheMegaCdsFourBuffersJoinTheirSides) {
    // The hooks are global, so the old ones are kept and put back at the end for the tests that
    // follow.
    const auto setup = std::exchange(audio_hook_mcd_setup, [] {
        for (StepBuffer& buffer : std::span{audio.buffers}.subspan(AUDIO_BUF_PCM_LEFT)) {
            stepbuf_configure_rates(&buffer, 44100, 44100);
        }
    });
    const auto render = std::exchange(audio_hook_mcd_render, [](int samples) {
        s32 level = 10;
        for (StepBuffer& buffer : std::span{audio.buffers}.subspan(AUDIO_BUF_PCM_LEFT)) {
            // The level grows fourfold from buffer to buffer: 40, 160, 640 and 2560. Left is the
            // sum of the first and third, right that of the second and fourth, so a swapped or
            // missing buffer changes a sum.
            stepbuf_add_step_linear(&buffer, 0, level *= 4);
            stepbuf_advance(&buffer, samples);
        }
    });
    const StereoSample mixed = SoundRig{HW_MEGA_CD}.run_frames(1)[9];
    EXPECT_NEAR(mixed.left, 40 + 640, 3);
    EXPECT_NEAR(mixed.right, 160 + 2560, 5);
    // Our hooks are still in place here, and a machine without a Mega CD must not let them be
    // heard.
    EXPECT_TRUE(is_silent(SoundRig{HW_MEGA_DRIVE}.run_frames(1)));
    audio_hook_mcd_setup = setup;
    audio_hook_mcd_render = render;
}

}  // namespace
