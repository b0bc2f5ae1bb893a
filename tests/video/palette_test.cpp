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

}  // namespace
