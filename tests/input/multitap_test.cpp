// The devices that make room for more than two players.
#include "input/ports.h"

namespace {

constexpr u32 JCART = 0x38FFFE;

// Player n holds the directions that spell n + 1, so the pins UP to RIGHT read 14 - n.
void tell_players_apart(Console& console) {
    for (unsigned player = 0; player < 8; ++player) {
        for (unsigned bit = 0; bit < 4; ++bit) {
            // The libretro ids from UP to RIGHT are consecutive, so bit 0 of the number is Up and
            // bit 3 is Right. Player 2 holds 3, Up with Down, and the pins read 1100, which is 12.
            if ((player + 1) >> bit & 1) console.press(player, RETRO_DEVICE_ID_JOYPAD_UP + bit);
        }
    }
}

// Reports `nibbles` reads. The first is taken with TH and TR high. TH then goes low and stays
// there while TR alternates, high for the odd nibbles, and each write brings the next one.
void read_team_player(Program68k& program, u32 port, int nibbles) {
    drive_high(program, port, 0x60);
    program.read8(port);
    for (int nibble = 1; nibble < nibbles; ++nibble) {
        program.write8(port, nibble % 2 ? 0x20 : 0x00).read8(port);
    }
}

TEST(TeamPlayer, EightPlayersOnTwoTapsAndThenAnIdleBus) {
    constexpr int NIBBLES = 40;
    Program68k program = md_program();
    read_team_player(program, DATA_A, NIBBLES);
    read_team_player(program, DATA_B, NIBBLES);
    program.write8(DATA_B, 0x60).read8(DATA_B);

    Console console{program.game(), {.controllers = {{0, ID_TEAM_3}, {1, ID_TEAM_6}}}};
    tell_players_apart(console);
    console.press(1, RETRO_DEVICE_ID_JOYPAD_START);
    console.press(6, RETRO_DEVICE_ID_JOYPAD_B);
    console.press(7, RETRO_DEVICE_ID_JOYPAD_SELECT);
    const Report report = console.run_to_end();

    // After 3, 15, 0, 0 come four pad types, 0 for three buttons and 1 for six, then two or three
    // nibbles a pad. That makes 8 + 4 * 2 = 16 on port A and 8 + 4 * 3 = 20 on port B; the
    // remaining reads up to 40 give 15.
    EXPECT_EQ(masked(report, 0x0F), joined({{3, 15, 0, 0, 0, 0, 0, 0},
                                            {14, 15, 13, 7, 12, 15, 11, 15},
                                            Report(NIBBLES - 16, 15),
                                            {3, 15, 0, 0, 1, 1, 1, 1},
                                            {10, 15, 15, 9, 15, 15, 8, 14, 15, 7, 15, 7},
                                            Report(NIBBLES - 20, 15),
                                            {3}}));
    for (const u16 pins : report) EXPECT_EQ(pins >> 4 & 1, pins >> 5 & 1) << "TL follows TR";
}

TEST(TeamPlayer, ThePadOnTheOtherPortIsTheFifthPlayers) {
    Console console{md_program().read8(DATA_B).game(), {.controllers = {{0, ID_TEAM_3}}}};
    tell_players_apart(console);
    EXPECT_THAT(console.run_to_end(), ElementsAre(0x7A));
}

TEST(FourWayPlay, PortBChoosesThePadOrTheIdentity) {
    Program68k program = md_program();
    drive_high(program, DATA_A, 0x40);
    program.write8(DATA_B, 0x70).read8(DATA_A);  // not driven: the first pad
    // Now the pins are driven and carry 7, which chooses no pad: port A answers 0x7C, the
    // identity, and port B reads back its own 0x7F. The values 3 to 0 below each choose the player
    // of that number.
    program.write8(control_of(DATA_B), 0x70).read8(DATA_A).read8(DATA_B);
    for (const u8 pad : {3, 2, 1, 0}) program.write8(DATA_B, pad << 4).read8(DATA_A);
    program.write8(DATA_B, 0x20);
    read_pad(program, DATA_A);
    program.write8(DATA_B, 0x10).read8(DATA_A);  // this pad's TH is still high

    // Choosing it on the second port plugs it into both.
    Console console{program.game(), {.controllers = {{1, ID_4WAY_6}}}};
    tell_players_apart(console);
    console.press(2, RETRO_DEVICE_ID_JOYPAD_R);
    EXPECT_EQ(console.run_to_end(), joined({{0x7E, 0x7C, 0x7F, 0x7B, 0x7C, 0x7D, 0x7E},
                                            {0x7C, 0x30, 0x7C, 0x30, 0x7C, 0x30, 0x7E, 0x3F},
                                            {0x3D}}));
}

TEST(MasterTap, EachFallOfThBringsTheNextPad) {
    ProgramZ80 program = ms_program();
    program.out(MS_IO_CONTROL, 0xF5);
    for (int step = 0; step < 5; ++step) {
        program.out(MS_IO_CONTROL, 0xF5).in(MS_PORT_DC).out(MS_IO_CONTROL, 0xD5);
    }
    // This write leaves port A's TH low after its fifth fall, which has wrapped past four pads to
    // player 1, and drops port B's for the first time. Bits 6 and 7 are port B's Up and Down, so
    // they change from player 4's 10 to player 5's 01, giving 0x7D.
    program.out(MS_IO_CONTROL, 0x55).in(MS_PORT_DC);

    Console console{program.game(), {.controllers = {{0, ID_MASTER_TAP}, {1, ID_MASTER_TAP}}}};
    tell_players_apart(console);
    EXPECT_THAT(console.run_to_end(), ElementsAre(0xBE, 0xBD, 0xBC, 0xBB, 0xBE, 0x7D));
}

TEST(JCart, TheThirdAndFourthPlayersAreReadThroughTheCartridge) {
    Program68k program = md_program();
    for (int step = 0; step < 3; ++step) {
        program.write16(JCART, 1).read16(JCART).write16(JCART, 0).read16(JCART);
    }
    const struct {
        const char* peripherals;
        // The third read with TH low tells the pad types apart: six buttons pull all four
        // directions low, so player 3's byte turns from 0x13 into 0x10.
        u16 last;
    } cases[] = {{"J", 0x1330}, {"J6", 0x1030}};
    for (const auto& [peripherals, last] : cases) {
        Console console{program.game({.serial = " T-120096-50", .peripherals = peripherals})};
        tell_players_apart(console);
        console.press(3, RETRO_DEVICE_ID_JOYPAD_START);
        EXPECT_THAT(console.run_to_end(),
                    ElementsAre(0x3B7C, 0x1330, 0x3B7C, 0x1330, 0x3B7C, last));
    }
}

// Button A tells a pad of the cartridge's from the 2-button pad that the tap has in the same slot.
TEST(JCart, ItsPadsReplaceThoseOfATapUnlessEightAlreadyPlay) {
    const Game game =
        md_program().read16(JCART).write16(JCART, 0).read16(JCART).game({.serial = " T-120096-50"});
    // The low byte is first_player's and the high byte the next player's. Beside a single pad,
    // players 2 and 3 are the cartridge's, and Y clears bit 4 in both bytes of 0x2320. The two
    // taps already seat eight, so the word shows players 5 and 6 on the second tap, where Y does
    // nothing and 0x3031 keeps both bits.
    const struct {
        unsigned port_a, first_player;
        u16 th_high, th_low;
    } cases[] = {{ID_PAD_3, 2, 0x3B7C, 0x2320}, {ID_TEAM_3, 5, 0x3879, 0x3031}};
    for (const auto& [port_a, first_player, th_high, th_low] : cases) {
        Console console{game, {.controllers = {{0, port_a}, {1, ID_MASTER_TAP}}}};
        tell_players_apart(console);
        console.press(first_player, RETRO_DEVICE_ID_JOYPAD_Y);
        console.press(first_player + 1, RETRO_DEVICE_ID_JOYPAD_Y);
        EXPECT_THAT(console.run_to_end(), ElementsAre(th_high, th_low)) << port_a;
    }
}

}  // namespace
