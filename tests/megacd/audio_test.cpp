// CD audio and the PCM chip, as the host hears them.
#include <algorithm>

#include "host/measure.h"
#include "megacd/boot_rom.h"
#include "megacd/discs.h"

namespace {

// The register value at which a disc plays at its own level. The volume sits above the low four
// bits, so this is 1024 steps.
constexpr u16 FULL_FADER = 0x4000;
constexpr double TOLERANCE = TONE_AMPLITUDE / 40;

// Each side must carry its own tone and be free of the other's, so swapped or mixed channels fail
// as well as wrong levels.
void expect_tones(const Sound& sound, double left_hz, double right_hz,
                  double amplitude = TONE_AMPLITUDE) {
    EXPECT_NEAR(amplitudes_at(sound, left_hz).left, amplitude, TOLERANCE);
    EXPECT_NEAR(amplitudes_at(sound, right_hz).right, amplitude, TOLERANCE);
    EXPECT_LT(amplitudes_at(sound, left_hz).right, TOLERANCE);
    EXPECT_LT(amplitudes_at(sound, right_hz).left, TOLERANCE);
}

BootRom playing(int sector, u16 fader = FULL_FADER) {
    // The drive is told to play first and the fader is written afterwards. As the fader moves one
    // step a sample, a new level needs up to 1024 samples, about 23 ms, to settle; callers that
    // measure a level skip the beginning.
    BootRom rom;
    rom.play(sector).sub().write16(SUB + FADER, fader);
    return rom;
}

TEST(CdAudio, PlaysEachKindOfTrackOnTheRightSide) {
    const DiscFolder folder;
    // Sectors 0 to 19 are data and the next 75, one second, are track 2, which is why its index is
    // at 00:00:20.
    folder.put("data.bin", data_track(20, 2352) + raw_tones(75, 400, 500));
    folder.put("3.raw", raw_tones(75, 600, 700));
    folder.put("4.wav", as_wav(raw_tones(75, 800, 900)));
    // Two pairs of tones in one file show that the second half is reached both by playing on and
    // by seeking.
    folder.put("5.ogg", as_ogg(raw_tones(75, 1000, 1100) + raw_tones(75, 1200, 1300)));
    const auto disc = folder.put("disc.cue", R"(FILE "data.bin" BINARY
        TRACK 01 MODE1/2352
        INDEX 01 00:00:00
        TRACK 02 AUDIO
        INDEX 01 00:00:20
        FILE "3.raw" BINARY
        TRACK 03 AUDIO
        INDEX 01 00:00:00
        FILE "4.wav" WAVE
        TRACK 04 AUDIO
        INDEX 01 00:00:00
        FILE "5.ogg" OGG
        TRACK 05 AUDIO
        PREGAP 00:01:00
        INDEX 01 00:00:00)");

    // A second each, with a second's gap before the last track.
    const auto console = playing(20).boot(disc);
    // The calls below go on with the same console, and their waits move each measurement about a
    // second further, into the next track.
    expect_tones(listen(*console, 0.5), 400, 500);
    expect_tones(listen(*console, 0.8), 600, 700);
    expect_tones(listen(*console, 0.8), 800, 900);
    EXPECT_EQ(loudest(listen(*console, 0.8)), 0);
    expect_tones(listen(*console, 0.8), 1000, 1100);
    expect_tones(listen(*console, 0.8), 1200, 1300);
    EXPECT_EQ(loudest(listen(*console, 0.8)), 0);

    // Tracks 2 to 4 fill sectors 20 to 244 and the gap 245 to 319, so track 5 starts at 320.
    // Sector 395 is one second into it, and the drive has to seek inside the compressed file.
    expect_tones(listen(*playing(20 + 5 * 75).boot(disc), 0.3), 1200, 1300);
}

TEST(CdAudio, FaderScalesAndClips) {
    const DiscFolder folder;
    folder.put("disc02.wav", as_wav(raw_tones(75, 400, 500)));
    const auto disc = folder.put("disc.iso", data_track(20));
    for (const u16 fader : {0x4000, 0x2000, 0x0400, 0}) {
        // Track 2 is found by its file name beside the image. It starts at 170: 20 sectors of data
        // and a gap of two seconds, 150 sectors.
        expect_tones(listen(*playing(170, fader).boot(disc), 0.3), 400, 500,
                     TONE_AMPLITUDE * fader / FULL_FADER);
    }

    // Doubling a square wave of 20,000 must flatten it, not fold it over.
    Bytes square(75 * 2352);
    // A stereo sample takes four bytes, so the sign changes every 50 samples and the wave has a
    // period of 100, or 441 Hz.
    for (std::size_t i = 0; i < square.size(); i += 2) {
        store_word(&square[i], i / 200 % 2 ? 20000 : -20000);
    }
    folder.put("disc02.wav", as_wav(square));
    // The fader nearly doubles 20,000 to about 39,900. Clipped at 32,767 the fundamental is 4/pi
    // times that, some 41,700; wrapped round to about -25,600 it would be some 32,600. The limit
    // lies between the two.
    EXPECT_GT(amplitudes_at(listen(*playing(170, 0x7FC0).boot(disc), 0.3), 441).left, 38000);
}

TEST(CdAudio, FaderMovesOneStepASample) {
    const DiscFolder folder;
    // At 1470 Hz a period is 30 samples, so any stretch of 15 holds a peak and its loudest sample
    // gives the volume at that moment.
    folder.put("disc02.wav", as_wav(raw_tones(75, 1470, 1470)));
    const Sound sound =
        listen(*playing(170, 0).boot(folder.put("disc.iso", data_track(20))), 0, 0.5);

    // The steps are counted from the first sample heard. The fader falls from full to 0, so 250
    // samples later 774 of 1024 steps remain, and after 1050 none.
    const auto first = std::ranges::find_if(sound, [](StereoSample s) { return s.left != 0; });
    // Makes sure that the stretches measured below lie within the recording.
    ASSERT_GT(sound.end() - first, 2000);
    for (const int samples : {250, 500, 750, 1050}) {
        const double volume = std::max(0, 1024 - samples) / 1024.0;
        EXPECT_NEAR(loudest({first + samples, first + samples + 15}), TONE_AMPLITUDE * volume,
                    TOLERANCE);
    }
}

TEST(CdAudio, TrackThatOutlastsItsFileEndsInSilence) {
    for (const Bytes& file : {as_wav(raw_tones(90, 400, 500)), as_ogg(raw_tones(90, 400, 500))}) {
        const DiscFolder folder;
        folder.put("data.iso", data_track(20));
        folder.put("audio", file);
        const auto disc = folder.put("disc.cue",
                                     "FILE data.iso BINARY\nINDEX 01 00:00:00\n"
                                     "FILE audio WAVE\nINDEX 01 00:01:00");
        // The file starts at sector 20 and its index is 75 sectors in, at 95. With 90 sectors in
        // the file 15 are left, 0.2 seconds, so by 0.7 the sound is over.
        EXPECT_EQ(loudest(listen(*playing(95).boot(disc), 0.7)), 0);
        // The file ends at sector 110, so playing from 150 starts beyond it.
        EXPECT_EQ(loudest(listen(*playing(150).boot(disc), 0, 0.5)), 0);
    }
}

// The drive plays music to the DAC: the sectors that the data controller holds stay as they were.
TEST(CdAudio, LeavesTheBufferedSectorsAlone) {
    const DiscFolder folder;
    folder.put("disc02.wav", as_wav(raw_tones(75, 400, 500)));
    BootRom rom;
    // The 0 replaces the 0x84 that buffer_sector put in register 10 and so stops the decoder.
    // Thirty ticks then let as many audio sectors go by.
    rom.buffer_sector(12, 4).write_cdc(10, {0}).play(170).wait_ticks(30);
    rom.start_transfer(3, 4, 2048);
    // The repeated program is built with the sub-CPU's report address, so that its 1024 words,
    // 2048 bytes, land in the sub-CPU's report.
    rom.sub().repeat(1024, Program68k{BootRom::SUB_REPORT}.read16(SUB + HOST_DATA));

    Report expected;
    for (u32 offset = 0; offset < 2048; offset += 2) expected.push_back(disc_word(12, offset));
    EXPECT_EQ(rom.run(folder.put("disc.iso", data_track(20))).sub, expected);
}

// About 32,544 samples a second. One sample takes 1536 of the units of which a line has 3184, or
// 384 clocks of the sub-CPU at four units each.
constexpr double PCM_RATE = 59.92274340431231 * 262 * 3184 / 1536;

// A square wave of 32 bytes at $0140, after 64 bytes of silence that the loop skips.
BootRom with_square_wave(u8 magnitude) {
    BootRom rom;
    const Bytes wave =
        Bytes(64, 0) + Bytes(16, 0x80 | magnitude) + Bytes(16, magnitude) + Bytes{0xFF};
    // The last byte, 0xFF, is the marker that sends the chip back to the loop start. The wave
    // begins at offset 0x100, which is start page 1, and 64 bytes of silence bring the loop to
    // 0x140.
    for (u32 i = 0; i < wave.size(); ++i) rom.sub().write8(pcm_window(0x100 + i), wave[i]);
    return rom;
}

TEST(Pcm, LoopsAtThePitchAndLevelsOfItsRegisters) {
    const struct {
        u8 channel, envelope, pan;
        u16 step;
    } cases[] = {{0, 255, 0xFF, 0x800}, {3, 128, 0x0F, 0x400}, {7, 255, 0xA5, 0x200}};
    for (const auto& [channel, envelope, pan, step] : cases) {
        BootRom rom = with_square_wave(100);
        // A 0 bit in register 8 switches a channel on, so the inverted mask leaves this one
        // sounding alone.
        rom.pcm_channel(channel, envelope, pan, step, 1, 0x140)
            .sub()
            .write8(pcm_register(8), ~(1 << channel));
        Console console{rom.game()};

        // The jump to the loop start takes one sample; a square wave's fundamental is 4/pi of it.
        const double hz = PCM_RATE / (32 * 0x800 / step + 1);
        // Step 0x800 advances one byte a sample. With envelope 255 a pan step is worth about 1015,
        // so pan 0xA5 gives 5 steps, some 5073, on the left and 10, some 10,146, on the right.
        const double per_pan_step = 100 * envelope / 32.0 * 4 / 3.14159;
        const Amplitudes heard = amplitudes_at(listen(console, 0.1, 0.5), hz);
        EXPECT_NEAR(heard.left, per_pan_step * (pan & 15), 150) << "channel " << +channel;
        EXPECT_NEAR(heard.right, per_pan_step * (pan >> 4), 150) << "channel " << +channel;
    }
}

TEST(Pcm, MixClipsAndLoopMarkersAreSilent) {
    const auto level = [](u8 byte, u8 off_bits) {
        BootRom rom;
        rom.sub().write8(pcm_window(0), byte);
        // With a step of 0 a channel stays on the first byte, so the output is a constant level.
        for (u8 channel = 0; channel < 8; ++channel) rom.pcm_channel(channel, 255, 0xFF, 0, 0, 0);
        rom.sub().write8(pcm_register(8), off_bits);
        Console console{rom.game()};
        console.run_frames(4);
        Bytes state = console.save_state();
        return static_cast<s16>(load_word(&mega_cd_block(state)[STATE_MCD_PCM_LEVELS]));
    };
    // 126 * 255 * 15 / 32 is 15,060.9. Rounding down gives 15,060 for the positive byte and
    // -15,061 for the negative one; eight such channels go past 16 bits and must clip.
    EXPECT_EQ(level(0xFE, 0xFE), 15060);
    EXPECT_EQ(level(0x7E, 0xFE), -15061);
    EXPECT_EQ(level(0xFE, 0x00), 32767);
    EXPECT_EQ(level(0x7E, 0x00), -32768);
    EXPECT_EQ(level(0xFF, 0x00), 0);
}

TEST(Pcm, PositionFollowsTheSubCpusClock) {
    BootRom rom;
    const auto read_position = [&] {
        // Channel 2 has its position in registers 0x14 and 0x15. The high byte is read first, so
        // the report can be joined in order.
        rom.sub().read8(pcm_register(0x15)).read8(pcm_register(0x14));
    };
    rom.pcm_channel(2, 0, 0, 0x800, 0x30, 0).sub().write8(pcm_register(8), 0xFB);
    // The new start page must not move a channel that is playing. The wait is 400 samples of 384
    // clocks, after which 0x42, with bit 7 clear, stops the chip.
    rom.sub().write8(pcm_register(6), 0x50).wait_clocks(400 * 384).write8(pcm_register(7), 0x42);
    read_position();
    rom.sub().wait_clocks(10'000);  // the chip is off
    read_position();
    // Switching the channel off sends its position to the start page, now 0x50, even while the
    // chip is stopped.
    rom.sub().write8(pcm_register(8), 0xFF);
    read_position();

    const Report report = rom.run().sub;
    EXPECT_NEAR(make_word(report.at(0), report.at(1)), 0x3000 + 400, 2);
    // A running chip would have moved on by 26 samples in 10,000 clocks, and the low byte would
    // show it.
    EXPECT_EQ(report.at(3), report.at(1));
    EXPECT_EQ(make_word(report.at(4), report.at(5)), 0x5000);
}

TEST(Pcm, PollingDoesNotSpeedItUp) {
    constexpr int FRAMES = 200;
    BootRom rom;
    // With a step of 1 the position counter in the saved state counts samples.
    rom.pcm_channel(0, 0, 0, 1, 0, 0).sub().write8(pcm_register(8), 0xFE);
    rom.sub().loop_from_here().read8_unreported(pcm_register(0x10));
    Console console{rom.game()};

    const auto samples_after = [&](int frames) {
        console.run_frames(frames);
        Bytes state = console.save_state();
        return load_long(&mega_cd_block(state)[STATE_MCD_PCM]);
    };
    const int before = samples_after(5);
    // 200 frames make about 108,621 samples. Rounding up at each poll would add far more than the
    // 3 allowed.
    EXPECT_NEAR(samples_after(FRAMES) - before, FRAMES * 262 * 3184 / 1536.0, 3);
}

}  // namespace
