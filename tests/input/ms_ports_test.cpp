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

// Leaves the program 11 T-states after a read of the V counter that saw the last step of a line,
// 15 master clocks before the next line, wherever in the frame the console came out of reset.
void wait_for_the_end_of_a_line(ProgramZ80& program) {
    using namespace opcodes_z80;
    // The read that sees a new line comes up to one turn of this loop late. DEC BC then puts the
    // next read exactly one line after it.
    program.in_unreported(MS_V_COUNTER).opcodes({LD_D_A});
    program.opcodes({IN_A_N, MS_V_COUNTER, CP_D, JR_Z, static_cast<u8>(-5), DEC_BC});
    // 227 T-states from read to read: one line less 15 clocks, until a read still finds the line
    // of the read before.
    program.opcodes({LD_D_A, LD_B_N, 14, DJNZ, static_cast<u8>(-2), NOP, NOP, NOP});
    program.opcodes({IN_A_N, MS_V_COUNTER, CP_D, JR_NZ, static_cast<u8>(-13)});
}

TEST(MsPorts, TheThLatchTakesTheHCounterAsTheIoChipSeesTheWrite) {
    using namespace opcodes_z80;
    ProgramZ80 program;
    for (const bool later : {false, true}) {
        program.out(MS_IO_CONTROL, 0x55);
        wait_for_the_end_of_a_line(program);
        if (later) program.opcodes({DEC_BC});
        program.opcodes({LD_A_N, 0x75, OUT_N_A, MS_IO_CONTROL}).in(MS_H_COUNTER);
    }

    // The write's clock is the end of the OUT: 29 T-states (435 clocks) after the last read, 420
    // into the next line, or 510 after DEC BC. In H32, H = 0xE9 + clock / 20 - 15 from clock 300.
    // The Mega Drive reads its counters 15 clocks late, so there the last read is at clock 0.
    const struct {
        const char* hardware;
        Report latched;
    } cases[] = {
        // 420 + 530 = 950 and 510 + 530 = 1040.
        {"master system II", {0x09, 0x0E}},
        {"game gear", {0x09, 0x0E}},
        // 435 + 560 = 995 and 525 + 560 = 1085.
        {"mega drive / genesis", {0x0B, 0x10}},
    };
    for (const auto& [hardware, latched] : cases) {
        Console console{program.game(),
                        {.options = {{"system_hw", hardware}, {"region_detect", "ntsc-u"}}}};
        EXPECT_EQ(console.run_to_end(), latched) << hardware;
    }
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
