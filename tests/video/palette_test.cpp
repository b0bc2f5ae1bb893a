// The colours that each pixel code shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "video/vdp_rig.h"

namespace {

// Outside mode 5 the Mega Drive's VDP draws with mode 4's codes even when M4 is clear, and then
// every colour is black: the backdrop behind transparent tiles too, and the border.
TEST(Palette, MegaDriveWithoutM4ShowsOnlyBlack) {
    for (const SystemHardware hardware : {HW_MEGA_DRIVE, HW_MEGA_DRIVE_MS}) {
        SCOPED_TRACE(+hardware);
        VdpRig vdp{hardware, false, {.overscan = 3}};
        vdp.set({{0, 0x04}, {1, 0x40}, {7, 0x03}});
        vdp.write(WRITE_CRAM, 0, Words(32, 0x3F));
        vdp.run_frame();
        const auto black = [](u16 pixel) { return pixel == 0; };
        ASSERT_TRUE(std::ranges::none_of(vdp.picture().pixels, black));

        vdp.set(0, 0x00);
        vdp.run_frame();
        EXPECT_TRUE(std::ranges::all_of(vdp.picture().pixels, black));
    }
}

// Leaving mode 5, the Mega Drive's VDP reads the colours that CRAM kept as mode 4 does: only their
// low six bits count, two each of red, green and blue. Pixels of colour 0 show the background
// palette's first entry; register 7's entry of the sprites' palette colours the border alone.
TEST(Palette, MegaDriveLeavingMode5ShowsItsColoursAsMode4s) {
    VdpRig vdp{HW_MEGA_DRIVE, false, {.overscan = 3}};
    vdp.enter_mode5(false);
    vdp.write(WRITE_CRAM, 0, {0x000E});   // red 7: red 3 and green 1 to mode 4
    vdp.write(WRITE_CRAM, 32, {0x00E0});  // entry 16, green 7: green 2 and blue 3
    vdp.set({{7, 0}, {1, 0x40}});
    vdp.run_frame();
    const Picture picture = vdp.picture();
    constexpr int BORDER_X = 14, BORDER_Y = 24;
    EXPECT_EQ(picture.at(BORDER_X + 100, BORDER_Y + 100), rgb565(15, 5, 0));
    EXPECT_EQ(picture.at(BORDER_X / 2, BORDER_Y + 100), rgb565(0, 10, 15));
    EXPECT_EQ(picture.at(BORDER_X + 100, BORDER_Y / 2), rgb565(0, 10, 15));
}

}  // namespace
