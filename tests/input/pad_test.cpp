// The 2-, 3- and 6-button pads.
#include "input/ports.h"

namespace {

TEST(Pad, EachButtonPullsItsOwnPinLow) {
    // The pin with TH high, with TH low, and on the 6-button pad's extra step.
    const struct {
        unsigned id;
        u16 high, low, extra;
    } buttons[] = {
        {RETRO_DEVICE_ID_JOYPAD_UP, 0x01, 0x01, 0}, {RETRO_DEVICE_ID_JOYPAD_DOWN, 0x02, 0x02, 0},
        {RETRO_DEVICE_ID_JOYPAD_LEFT, 0x04, 0, 0},  {RETRO_DEVICE_ID_JOYPAD_RIGHT, 0x08, 0, 0},
        {RETRO_DEVICE_ID_JOYPAD_B, 0x10, 0, 0x10},  {RETRO_DEVICE_ID_JOYPAD_A, 0x20, 0, 0x20},
        {RETRO_DEVICE_ID_JOYPAD_Y, 0, 0x10, 0},     {RETRO_DEVICE_ID_JOYPAD_START, 0, 0x20, 0},
        {RETRO_DEVICE_ID_JOYPAD_R, 0, 0, 0x01},     {RETRO_DEVICE_ID_JOYPAD_X, 0, 0, 0x02},
        {RETRO_DEVICE_ID_JOYPAD_L, 0, 0, 0x04},     {RETRO_DEVICE_ID_JOYPAD_SELECT, 0, 0, 0x08},
    };
    Console console{pad_reader({DATA_A, DATA_B}).game(),
                    {.controllers = {{0, ID_PAD_3}, {1, ID_PAD_6}}}};
    for (const auto& [id, high, low, extra] : buttons) {
        // Pins are active low, so a button clears its bits from the idle value: Start gives 0x7F
        // and 0x33 & ~0x20 = 0x13. On the 6-button pad the last four reads of the cycle differ:
        // the third TH low clears the directions, the next high shows the extra buttons and the
        // last low sets the directions. For Start that is 0x7F, 0x10, 0x7F, 0x1F.
        const u16 th_high = 0x7F & ~high, th_low = 0x33 & ~low;
        const Report pair{th_high, th_low};
        const Report last_steps{th_high, u16(th_low & 0x30), u16(0x7F & ~extra),
                                u16(th_low | 0x0F)};
        const Report pressed[] = {joined({pair, pair, pair, pair, IDLE_PAD_6}),
                                  joined({IDLE_PAD_3, pair, pair, last_steps})};
        for (const unsigned player : {0, 1}) {
            // The reset runs the same guest again for each button, and the release keeps the
            // previous one out of this report.
            console.reset();
            console.release_all();
            console.press(player, id);
            EXPECT_EQ(console.run_to_end(), pressed[player]) << "player " << player << ", " << id;
        }
    }
}

TEST(Pad, TheAutomaticTypeFollowsTheHeader) {
    const Program68k program = pad_reader({DATA_A, DATA_B});
    EXPECT_EQ(Console{program.game({.peripherals = "J"})}.run_to_end(),
              joined({IDLE_PAD_3, IDLE_PAD_3}));
    // A type chosen for one port overrides the header there and leaves the other port automatic.
    EXPECT_EQ(
        Console(program.game({.peripherals = "J6"}), {.controllers = {{1, ID_PAD_3}}}).run_to_end(),
        joined({IDLE_PAD_6, IDLE_PAD_3}));
}

TEST(Pad, SixButtonPadFallsBackOnThe27thLineAfterAnEdge) {
    for (const auto& [lines, pins] : {std::pair{26, 0x30}, {27, 0x33}}) {
        Program68k program = md_program();
        drive_high(program, DATA_A, 0x40);
        program.write8(DATA_A, 0x00).write8(DATA_A, 0x40).write8(DATA_A, 0x00);
        // This is the third fall of TH, after which the directions read 0. Both waits add the same
        // 100 clocks, so the read comes a whole number of lines later: 0x30 still stands after 26,
        // and 27 bring back the ordinary 0x33.
        program.wait_line(0x20).wait_clocks(100).write8(DATA_A, 0x40).write8(DATA_A, 0x00);
        program.wait_line(0x20 + lines).wait_clocks(100).read8(DATA_A);
        EXPECT_THAT(Console(program.game(), {.controllers = {{0, ID_PAD_6}}}).run_to_end(),
                    ElementsAre(pins))
            << lines << " lines";
    }
}

TEST(Pad, TwoButtonPadIgnoresTh) {
    Console console{pad_reader({DATA_A}).game(), {.controllers = {{0, ID_PAD_2}}}};
    for (const unsigned id :
         {RETRO_DEVICE_ID_JOYPAD_LEFT, RETRO_DEVICE_ID_JOYPAD_A, RETRO_DEVICE_ID_JOYPAD_Y}) {
        console.press(0, id);
    }
    // Left and A clear bits 2 and 5: 0x3F - 0x24 = 0x1B. Y would clear bit 4 on a 3-button pad
    // when TH is low. The mask drops TH itself, which changes from read to read.
    EXPECT_EQ(masked(console.run_to_end(), 0x3F), Report(8, 0x1B));
}

}  // namespace
