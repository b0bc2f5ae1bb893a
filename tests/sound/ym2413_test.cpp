// What the YM2413 sounds like.
#include <gtest/gtest.h>

#include "host/measure.h"
#include "sound/recordings.h"
#include "sound/sound_rig.h"

namespace {

// Plays the YM2413 in two ways: as a guest on a whole console, through play(), where a level or a
// peak is measured, and on the bare rig where a test needs key-off, exact comparison or a change
// of settings between frames. FmUnit sets the enable latch at once, since the chip is not heard
// without it.
struct FmUnit : SoundRig {
    FmUnit() : SoundRig{HW_MASTER_SYSTEM} { fm_write(0, 2, 1); }
};

Wave play(const RegisterWrites& writes, double seconds) {
    return record(ym2413_guest(writes).game(), seconds, WITH_FM_UNIT);
}

TEST(Ym2413, TheVolumeLosesThreeDecibelsAStep) {
    for (const u8 volume : {0, 1, 6}) {
        const RegisterWrites through_a_mirror = {{0x39, volume}};
        const double level =
            amplitude_at(play(through_a_mirror + YM2413_TONE, 0.3), YM2413_TONE_HERTZ);
        // Volume is an attenuation: 0 is the loudest, and 6 is expected 18.06 dB down.
        EXPECT_NEAR(decibels(level / YM2413_LEVEL), -3.01 * volume, 0.08);
    }
}

TEST(Ym2413, EachInstrumentHasASoundOfItsOwnThatEnds) {
    std::vector<Sound> heard;
    for (u8 instrument = 1; instrument < 16; ++instrument) {
        // A new rig each time starts every instrument from the same state, so equal recordings
        // would mean equal instruments.
        FmUnit rig;
        rig.write({{0x38, u8(instrument << 4)}, {0x18, 0x22}, {0x28, 0x19}});
        const Sound sound = rig.run_frames(20);
        EXPECT_GT(peak(wave_of(sound, 0, 0.3)), YM2413_LEVEL / 2) << +instrument;
        EXPECT_EQ(std::ranges::count(heard, sound), 0) << +instrument;
        heard.push_back(sound);

        // Bit 4 of 0x28 is the key: 0x19 becomes 0x09, with the pitch unchanged.
        rig.write(0x28, 0x09);
        rig.run_frames(1200);
        EXPECT_TRUE(is_silent(rig.run_frames(1))) << +instrument;
    }
}

TEST(Ym2413, EachDrumSoundsAtItsOwnVolume) {
    const struct {
        u8 key;
        RegisterWrite quietest;
    } drums[] = {{0x10, {0x36, 0x0F}},
                 {0x01, {0x37, 0xF0}},
                 {0x08, {0x37, 0x0F}},
                 {0x04, {0x38, 0xF0}},
                 {0x02, {0x38, 0x0F}}};
    // Rhythm mode is on with no drum keyed, so the later write to 0x0E is a fresh key-on.
    const RegisterWrites tuning = {{0x0E, 0x20}, {0x16, 0x20}, {0x17, 0x50}, {0x18, 0xC0},
                                   {0x26, 0x05}, {0x27, 0x05}, {0x28, 0x01}};
    const auto strike = [&](const RegisterWrites& writes) {
        return peak(play(tuning + writes, 0.1));
    };
    for (const auto& [key, quietest] : drums) {
        EXPECT_GT(strike({{0x0E, u8(0x20 | key)}}), YM2413_LEVEL) << +key;
        EXPECT_LT(strike({quietest, {0x0E, u8(0x20 | key)}}), 100) << +key;
    }
}

TEST(Ym2413, IsHeardOnlyWithBothTheLatchAndTheSetting) {
    FmUnit rig;
    rig.write(YM2413_TONE);
    const auto heard = [&] {
        // Ten frames let the high-pass settle after a switch before the next one is judged.
        rig.run_frames(10);
        return !is_silent(rig.run_frames(1));
    };
    EXPECT_TRUE(heard());
    sys_config.ym2413 = 0;
    EXPECT_FALSE(heard());
    sys_config.ym2413 = YM2413_PRESENT;
    EXPECT_TRUE(heard());
    // Bit 0 alone is clear in 0xFE, so the latch must follow that bit and not the whole byte.
    fm_write(0, 2, 0xFE);
    EXPECT_FALSE(heard());
}

}  // namespace
