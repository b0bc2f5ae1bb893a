// The size of the picture, and where borders and fields lie in it.
#include <gtest/gtest.h>

#include <random>

#include "video/picture_model.h"
#include "video/vdp_rig.h"

namespace {

// Runs frames on different machines, regions and settings and checks the reported picture size and
// where the pixels land. The settings reach the VDP through the rig's constructor, or through
// sys_config followed by video_apply_view_settings(). white_box() measures where the picture lies
// inside its borders. The last test replaces chosen cases with random accesses from
// access_at_random() and checks only the outer limits.
TEST(View, SizeFollowsModeAndSettings) {
    // mode2 goes to register 1 and mode4 to register 12. Bit 0 of overscan fills the height to 240
    // lines, or 288 on PAL, and bit 1 adds 14 pixels on either side. The largest case is (320 +
    // 28) x 2 = 696 by 288 x 2 = 576, doubled by the filter and by interlace.
    const struct {
        SystemHardware hardware;
        bool pal;
        u8 mode2, mode4;
        SystemConfig config;
        PictureSize size;
    } cases[] = {
        {HW_MEGA_DRIVE, false, 0x00, 0x01, {}, {256, 192}},
        {HW_MEGA_DRIVE, false, 0x04, 0x01, {.overscan = 3}, {348, 240}},
        {HW_MEGA_DRIVE, true, 0x0C, 0x00, {.overscan = 2}, {284, 240}},
        {HW_MEGA_DRIVE, false, 0x04, 0x01, {.ntsc_filter = true}, {640, 224}},
        {HW_MEGA_DRIVE, false, 0x04, 0x00, {.ntsc_filter = true}, {602, 224}},
        {HW_MEGA_DRIVE, false, 0x04, 0x07, {}, {320, 224}},
        {HW_MEGA_DRIVE, false, 0x04, 0x07, {.render = true}, {320, 448}},
        {HW_MEGA_DRIVE,
         true,
         0x04,
         0x03,
         {.overscan = 3, .ntsc_filter = true, .render = true},
         {696, 576}},
        {HW_MASTER_SYSTEM, true, 0x10, 0, {.overscan = 2, .ntsc_filter = true}, {665, 192}},
        {HW_MASTER_SYSTEM_II, false, 0x10, 0, {}, {256, 224}},
        {HW_GAME_GEAR, false, 0x10, 0, {}, {160, 144}},
        {HW_GAME_GEAR, false, 0x00, 0, {.overscan = 1}, {160, 240}},
        {HW_GAME_GEAR, false, 0x00, 0, {.gg_extra = true}, {256, 192}},
    };
    for (const auto& [hardware, pal, mode2, mode4, config, size] : cases) {
        VdpRig vdp{hardware, pal, config};
        vdp.run_frame();
        vdp.set({{1, mode2}, {12, mode4}});
        vdp.run_frame();
        EXPECT_EQ(video_picture_size(), size) << size.width << " x " << size.height;

        // No frame runs after the load, so the size has to follow from the loaded registers at
        // once.
        vdp.load_state(vdp.save_state());
        EXPECT_EQ(video_picture_size(), size) << "from a state";
    }
}

// Five sprites on line 61 from the ninth on make the fifth sprite's number 12, whose bit 3 a
// Mega Drive would read as vertical blanking.
TEST(View, EightBitHeightChangesAtOnceWhateverTheFifthSpriteNumber) {
    VdpRig vdp{HW_MASTER_SYSTEM_II};
    vdp.set({{0, 0x00}, {1, 0xC0}});
    Words sprites;
    for (int number = 0; number < 13; ++number) sprites.insert(sprites.end(), {0, 0, 0, 0});
    for (int number = 0; number < 13; ++number) sprites[4 * number] = number < 8 ? 100 : 55;
    sprites.push_back(208);
    vdp.write(WRITE_VRAM, 0x3F80, sprites);
    vdp.run_frame([&](int line) {
        if (line != 60) return;
        EXPECT_EQ(vdp_status & 0x1F, 12);
        vdp.set({{1, 0xD0}, {0, 0x06}});
        // Checked inside the callback: the new height must hold before the frame is over.
        EXPECT_EQ(video_out.view_h, 224);
    });
}

// The first VDPs have only 192 lines, however often the view is worked out again.
TEST(View, OnlyLaterEightBitVdpsHaveTallerPictures) {
    const std::pair<SystemHardware, int> cases[] = {
        {HW_SG1000, 192}, {HW_MARK_III, 192}, {HW_MASTER_SYSTEM, 192}, {HW_MASTER_SYSTEM_II, 224}};
    for (const auto& [hardware, height] : cases) {
        VdpRig vdp{hardware};
        vdp.set({{0, 0x06}, {1, 0xD0}});
        video_apply_view_settings();
        vdp.run_frame();
        EXPECT_EQ(video_picture_size(), (PictureSize{256, height})) << +hardware;
    }
}

// The box that holds the white pixels, which must fill it: left, top, width, height.
std::array<int, 4> white_box(const Picture& picture) {
    // Right and bottom are one past the last white pixel. The box starts inside out, so the first
    // white pixel sets all four sides.
    int left = picture.width, top = picture.height, right = 0, bottom = 0, count = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            EXPECT_NE(picture.at(x, y), 0) << "not drawn";
            if (picture.at(x, y) != 0xFFFF) continue;
            left = std::min(left, x), right = std::max(right, x + 1);
            top = std::min(top, y), bottom = y + 1;
            ++count;
        }
    }
    // Equal areas mean there are no gaps in the box. Without any white pixel the right side is
    // width x height instead of 0, so that fails too.
    EXPECT_EQ(count, (right - left) * (bottom - top));
    return {left, top, right - left, bottom - top};
}

TEST(View, BordersSurroundThePictureAndCoverWhatTheGameGearHides) {
    const struct {
        SystemHardware hardware;
        bool pal;
        u8 overscan;
        std::array<int, 4> box;
    } cases[] = {
        {HW_MASTER_SYSTEM, false, 3, {14, 24, 256, 192}},
        {HW_MASTER_SYSTEM, true, 1, {0, 48, 256, 192}},
        {HW_GAME_GEAR, false, 0, {0, 0, 160, 144}},
        {HW_GAME_GEAR, false, 3, {62, 48, 160, 144}},
    };
    for (const auto& [hardware, pal, overscan, box] : cases) {
        VdpRig vdp{hardware, pal, {.overscan = overscan}};
        vdp.set({{0, 0x04}, {1, 0x40}});
        vdp.write(WRITE_CRAM, 0, Words(64, 0x01));
        // The blank tile shows colour 0, now white, while the borders take their colour from the
        // second palette and keep the $01 written before. That is not black, so white_box() can
        // tell a border from a pixel that was never drawn. On the Game Gear the two bytes make one
        // colour.
        vdp.write(WRITE_CRAM, 0, {0xFF, 0xFF});
        vdp.run_frame();
        EXPECT_EQ(white_box(vdp.picture()), box);
    }
}

TEST(View, FieldsFillAlternateRows) {
    VdpRig vdp{HW_MEGA_DRIVE, false, {.render = true}};
    vdp.enter_mode5(true);
    vdp.set(12, 0x07);
    for (const u16 colour : {0x00E, 0x0E0}) {
        vdp.write(WRITE_CRAM, 0, {colour});
        vdp.run_frame();
    }
    EXPECT_EQ(vdp.pixel(0, 446), rgb565(14, 0, 0));
    EXPECT_EQ(vdp.pixel(0, 447), rgb565(0, 14, 0));
}

// A priority cell over the backdrop is lit, which shadow and highlight show at normal brightness.
TEST(View, ShadowAndHighlightOutlastASwitchOfInterlaceFromEitherCpu) {
    for (const SystemHardware hardware : {HW_MEGA_DRIVE, HW_MEGA_DRIVE_MS}) {
        SCOPED_TRACE(+hardware);
        VdpRig vdp{hardware};
        vdp.enter_mode5(false);
        // Both planes use the table at $E000, so one fill gives priority to both. $0A turns on
        // shadow and highlight together with interlace.
        vdp.set({{2, 0x38}, {4, 0x07}, {12, 0x0A}});
        // The Z80 writes single bytes, so with the increment of 2 it sets just the half of each
        // cell that holds the priority bit.
        hardware == HW_MEGA_DRIVE ? vdp.write(WRITE_VRAM, 0xE000, Words(1024, 0x8000))
                                  : vdp.write(WRITE_VRAM, 0xE001, Words(1024, 0x80));
        vdp.write(WRITE_CRAM, 0, {0x006});
        vdp.set(1, 0x54);
        vdp.run_frame();
        EXPECT_EQ(vdp.pixel(100, 100), rgb565(6, 0, 0));
    }
}

void access_at_random(VdpRig& vdp, std::mt19937& random) {
    // Register 1 is listed twice to come up twice as often as 0 or 12. These three decide the mode
    // and the size.
    constexpr u8 MODE_REGISTERS[] = {0, 1, 1, 12};
    switch (random() % 6) {
        case 0: return vdp.set(MODE_REGISTERS[random() % 4], random());
        case 1: return vdp.set(random() % 24, random());
        case 2: return vdp.control(random());
        case 3: return vdp.write(random() % 64, random(), {u16(random()), u16(random())});
        case 4: vdp.read(random() % 64, random(), 1); return;
        default: vdp.status();
    }
}

// Under the sanitizers this also shows that no sequence of accesses leaves an array.
TEST(View, NothingIsDrawnOrReportedOutsideTheLargestPicture) {
    constexpr SystemHardware MACHINES[] = {HW_MEGA_DRIVE, HW_MEGA_DRIVE_MS, HW_MEGA_DRIVE,
                                           HW_SG1000,     HW_MARK_III,      HW_MASTER_SYSTEM_II,
                                           HW_GAME_GEAR};
    ntsc_select_preset(NTSC_PRESET_COMPOSITE);
    // 56 seeds give each of the seven entries eight runs, four of them PAL, because the parity of
    // the seed alternates from one run of an entry to the next.
    for (int seed = 0; seed < 56; ++seed) {
        std::mt19937 random(seed);
        VdpRig vdp{MACHINES[seed % 7], seed % 2 == 0};
        if (seed % 3 == 0) {
            Bytes noise = vdp.save_state();
            for (u8& byte : noise) byte = random();
            // The digits run from '3' to '6', so noise is also read in the older layout.
            vdp.load_state(noise, '3' + seed % 4);
        }
        for (int frame = 0; frame < 6; ++frame) {
            sys_config = {.overscan = u8(random() % 4),
                          .ntsc_filter = random() % 2 == 0,
                          .gg_extra = random() % 2 == 0,
                          .render = random() % 2 == 0};
            video_apply_view_settings();
            vdp.run_frame([&](int line) {
                // A line has 3420 clocks, so some accesses fall beyond its end.
                vdp.set_time(time_at(line, random() % 4000));
                access_at_random(vdp, random);
            });
            ASSERT_LE(video_picture_size().width, 696) << seed;
            ASSERT_LE(video_picture_size().height, 576) << seed;
        }
        // Column 696 is the first one right of the widest picture and must still be 0 after six
        // frames of changing sizes.
        for (int row = 0; row < VIDEO_MAX_HEIGHT; ++row) ASSERT_EQ(vdp.pixel(696, row), 0) << seed;

        vdp = VdpRig{};
        ASSERT_TRUE(host_frame_buffer == decltype(host_frame_buffer){}) << "after a reset";
    }
}

}  // namespace
