// The types of controller that the host is offered, and plugging them in.
#include "input/ports.h"

namespace {

using Menu = std::vector<std::pair<std::string, unsigned>>;

// Checks the controller menus announced to the host, and how plugged devices, player numbers and a
// game's own choice of device interact. Most tests plug by port and id, run a guest that reads
// both data ports, and compare what it reports with an idle pad's bytes. The ids here also drive
// the last test, which tries them in pairs.
const Menu PORT_2_MENU = {
    {"Joypad Auto", 1},
    {"Joypad Port Empty", 0},
    {"MD Joypad 3 Button", 257},
    {"MD Joypad 6 Button", 513},
    {"MS Joypad 2 Button", 769},
    {"MD Joypad 3 Button + 4-WayPlay", 1025},
    {"MD Joypad 6 Button + 4-WayPlay", 1281},
    {"MD Joypad 3 Button + Teamplayer", 1537},
    {"MD Joypad 6 Button + Teamplayer", 1793},
    {"MS Joypad 2 Button + Master Tap", 2049},
    {"MD Menacer", 516},
    {"MD Justifiers", 772},
    {"MS Light Phaser", 260},
    {"MS Paddle Control", 261},
    {"MS Sports Pad", 517},
    {"MD XE-1AP", 773},
    {"MD Mouse", 2},
};

TEST(ControllerTypes, OnlyPort2OffersTheMegaDrivesGuns) {
    Menu port_1_menu = PORT_2_MENU;
    std::erase_if(port_1_menu, [](const auto& type) {
        return type.second == ID_MENACER || type.second == ID_JUSTIFIERS;
    });
    EXPECT_THAT(Console{}.announced_controllers, ElementsAre(port_1_menu, PORT_2_MENU));
}

// The unknown id replaces the mouse in port 0 with an automatic pad, which the header's "6" turns
// into a six-button one. Port 0x80000001 has its lowest bit set, so it would reach port 1 if the
// number were cut down instead of refused.
TEST(ControllerTypes, UnknownIdsAreAutomaticPadsAndUnknownPortsAreIgnored) {
    Console console;
    console.plug(0, ID_MOUSE);
    console.plug(0, 0xFFFFFFFF);
    console.plug(2, ID_MENACER);
    console.plug(0x80000001, ID_4WAY_3);
    ASSERT_TRUE(console.load(pad_reader({DATA_A, DATA_B}).game({.peripherals = "6"})));
    EXPECT_EQ(console.run_to_end(), joined({IDLE_PAD_6, IDLE_PAD_6}));
}

// Player 0's Up arrives in the second port and clears bit 0 there, giving 0x7E. The empty port
// reads 0x7F.
TEST(ControllerTypes, AnEmptyPortTakesNoPlayer) {
    Console console{md_program().read8(DATA_A).read8(DATA_B).game(),
                    {.controllers = {{0, ID_EMPTY}}}};
    console.press(0, RETRO_DEVICE_ID_JOYPAD_UP);
    EXPECT_THAT(console.run_to_end(), ElementsAre(0x7F, 0x7E));
}

// The first game's title brings a gun into port 1. After the second load that port holds an
// automatic pad again, while the pad plugged by hand stays in port 0.
TEST(ControllerTypes, AGamesOwnGunDoesNotBecomeTheUsersChoice) {
    const Program68k program = pad_reader({DATA_A, DATA_B});
    Console console{program.game({.title = "MENACER"})};
    console.plug(0, ID_PAD_6);
    ASSERT_TRUE(console.load(program.game()));
    EXPECT_EQ(console.run_to_end(), joined({IDLE_PAD_6, IDLE_PAD_3}));
}

// Whatever was plugged in, and whatever the game did to its pins, a pad works afterwards.
TEST(ControllerTypes, AnyPairCanBePluggedInBeforeALoadAndInMidGame) {
    Program68k md = Program68k{}
                        .write8(control_of(DATA_A), 0x61)
                        .write8(control_of(DATA_B), 0xE1)
                        .loop_from_here();
    ProgramZ80 ms = ProgramZ80{}.loop_from_here();
    // The guests keep changing their output pins while devices are swapped, so a device can be
    // plugged in with its lines in different states.
    for (const u8 pins : {0x00, 0x21, 0x00, 0x61}) {
        for (const u32 port : {DATA_A, DATA_B}) md.write8(port, pins).read8_unreported(port);
        ms.out(MS_IO_CONTROL, pins ? 0xF0 : 0x00).in_unreported(MS_PORT_DD);
    }
    const Game games[] = {md.game(), md.game({.serial = " T-120096-50"}), ms.game()};

    for (const Game& game : games) {
        Console console;
        // Each id replaces the one before, and the last is still in both ports when the game
        // loads.
        for (const auto& [name, id] : PORT_2_MENU) {
            for (const unsigned port : {0, 1}) console.plug(port, id);
        }
        ASSERT_TRUE(console.load(game));
        for (const auto& first : PORT_2_MENU) {
            // 17 devices in each port make 289 pairs, with one frame each. Port 0 also gets the
            // guns that its menu leaves out.
            for (const auto& second : PORT_2_MENU) {
                console.plug(0, first.second);
                console.plug(1, second.second);
                console.run_frames(1);
            }
        }
        console.plug(0, ID_PAD_3);
        console.plug(1, ID_PAD_6);
        ASSERT_TRUE(console.load(pad_reader({DATA_A, DATA_B}).game()));
        EXPECT_EQ(console.run_to_end(), joined({IDLE_PAD_3, IDLE_PAD_6}));
    }
}

}  // namespace
