// The control ports of the 8-bit consoles.
#include "input/ports.h"

namespace {

TEST(MsPorts, TwoPadsLieAcrossTheTwoPorts) {
    const unsigned by_pin[] = {RETRO_DEVICE_ID_JOYPAD_UP,   RETRO_DEVICE_ID_JOYPAD_DOWN,
                               RETRO_DEVICE_ID_JOYPAD_LEFT, RETRO_DEVICE_ID_JOYPAD_RIGHT,
                               RETRO_DEVICE_ID_JOYPAD_B,    RETRO_DEVICE_ID_JOYPAD_A};
    Console console{ms_program().in(MS_PORT_DC).in(MS_PORT_DD).game()};
    for (int bit = 0; bit < 12; ++bit) {
        console.reset();
        console.release_all();
        console.press(bit / 6, by_pin[bit % 6]);
        const Report ports = console.run_to_end();
        EXPECT_EQ(make_word(ports[1], ports[0]), 0xFFFF ^ 1 << bit);
    }
}

TEST(MsPorts, OutputPinsReadBackOnlyOverseas) {
    ProgramZ80 program;
    program.out(MS_IO_CONTROL, 0xF5).in(MS_PORT_DD).out(MS_IO_CONTROL, 0x55).in(MS_PORT_DD);
    program.out(MS_IO_CONTROL, 0xAA).in(MS_PORT_DC).in(MS_PORT_DD).in(MS_PORT_DD);
    const struct {
        const char *hardware, *region;
        Report reads;
    } cases[] = {
        {"master system II", "ntsc-u", {0xFF, 0x3F, 0xDF, 0xF7, 0xF7}},
        {"master system II", "ntsc-j", {0x3F, 0x3F, 0xFF, 0xCF, 0xDF}},
        {"mega drive / genesis", "pal", {0xDF, 0x1F, 0xDF, 0xD7, 0xD7}},
        {"mark-III", "ntsc-u", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& [hardware, region, reads] : cases) {
        Console console{
            program.game(),
            {.options = {
                 {"system_hw", hardware}, {"region_detect", region}, {"ym2413", "disabled"}}}};
        EXPECT_EQ(console.run_to_end(), reads) << hardware << ", " << region;
    }
}

TEST(MsPorts, ARisingThLevelLatchesTheHCounter) {
    ProgramZ80 program;
    program.out(MS_IO_CONTROL, 0x55).out(MS_IO_CONTROL, 0x75).in(MS_H_COUNTER);
    program.out(MS_IO_CONTROL, 0x55).in(MS_H_COUNTER).out(MS_IO_CONTROL, 0xD5).in(MS_H_COUNTER);
    const Report h = Console{program.game()}.run_to_end();
    EXPECT_EQ(h[1], h[0]);
    EXPECT_NE(h[2], h[0]);
}

TEST(MsPorts, EachPressOfPauseGivesOneNmiExceptOnTheGameGear) {
    ProgramZ80 program;
    program.on_nmi(ProgramZ80{}.report_a());
    for (const auto& [name, nmis] : {std::pair{"pause.sms", 2}, {"pause.gg", 0}}) {
        Console console{program.game(name)};
        for (int press = 0; press < 2; ++press) {
            console.run_frames(3);
            console.press(0, RETRO_DEVICE_ID_JOYPAD_START);
            console.run_frames(5);
            console.release_all();
        }
        EXPECT_EQ(console.report().size(), nmis) << name;
    }
}

TEST(GameGearPorts, ResetAndKeepOnlyTheirWritableBits) {
    ProgramZ80 program;
    for (u8 port = 0; port <= 6; ++port) program.in(port);
    program.wait_frames(4);
    for (u8 port = 0; port <= 6; ++port) program.out(port, port == 2 ? 0x8C : 0x57);
    for (u8 port = 0; port <= 6; ++port) program.in(port);

    Console console{program.game("ports.gg"), {.options = {{"region_detect", "pal"}}}};
    console.run_frames(2);
    console.press(0, RETRO_DEVICE_ID_JOYPAD_START);
    EXPECT_EQ(console.run_to_end(), joined({{0xE0, 0x7F, 0xFF, 0x00, 0xFF, 0x00, 0xFF},
                                            {0x60, 0x5F, 0x8C, 0x57, 0xFF, 0x50, 0xFF}}));
}

}  // namespace
