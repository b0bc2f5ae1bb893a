// What tells the 8-bit consoles apart to a program.
#include <gmock/gmock.h>

#include "host/small_guests.h"

namespace {

// The console is chosen through the core's options, and the file name decides between a Game Gear
// and a Master System game on the same hardware. The defaults are an American console without the
// FM unit.
Report run_on(const char* hardware, const ProgramZ80& program, const char* name = "program.sms",
              const char* region = "ntsc-u", const char* fm = "disabled") {
    Console console{
        program.game(name),
        {.options = {{"system_hw", hardware}, {"region_detect", region}, {"ym2413", fm}}}};
    // Up is held throughout, which pulls bit 0 of the pad port low. A port that shows the pad
    // reads 0xFE, and one that does not can be told by its 0xFF.
    console.press(0, RETRO_DEVICE_ID_JOYPAD_UP);
    return console.run_to_end();
}

// The pad is first polled in the first frame's blanking.
ProgramZ80 after_a_poll() { return ProgramZ80{}.wait_t_states(120000); }

TEST(Z80Ports, EachConsoleDecodesItsOwn) {
    constexpr u16 PAD = 0xFE;
    // Port 0xC2 shows the pad where the console decodes its pad ports only in part; the Game Gear
    // and the Mega Drive leave it unanswered. The first Master System gives an unused port's own
    // number back, 0x20 and 0x00. Port 0x00 answers on the Game Gear only when it runs a Game Gear
    // game.
    const struct {
        const char *hardware, *name;
        Report ports_20_c2_dc_00;
    } cases[] = {
        {"sg-1000", "game.sg", {0xFF, PAD, PAD, 0xFF}},
        {"mark-III", "game.sms", {0xFF, PAD, PAD, 0xFF}},
        {"master system", "game.sms", {0x20, PAD, PAD, 0x00}},
        {"master system II", "game.sms", {0xFF, PAD, PAD, 0xFF}},
        {"game gear", "game.gg", {0xFF, 0xFF, PAD, 0xC0}},
        {"game gear", "game.sms", {0xFF, 0xFF, PAD, 0xFF}},
        {"mega drive / genesis", "game.sms", {0xFF, 0xFF, PAD, 0xFF}},
    };
    for (const auto& [hardware, name, expected] : cases) {
        EXPECT_EQ(run_on(hardware, after_a_poll().in(0x20).in(0xC2).in(0xDC).in(0x00), name),
                  expected)
            << hardware << ", " << name;
    }
}

TEST(Z80Ports, TheFmUnitAnswersWhereItIsFitted) {
    ProgramZ80 program = after_a_poll().run_from_ram();
    program.out(MS_FM_ENABLE, 1).in(MS_FM_ENABLE).in(0xC2);
    program.out(MS_MEMORY_CONTROL, 0xAF).in(MS_FM_ENABLE).in(MS_PORT_DC);
    // On the Master System II the pad and the FM unit answer together at first, and 0xFE & 0xF9
    // gives 0xF8. The 0xAF has bit 2 set, which turns the I/O chip off: the FM unit is then alone
    // with 0xF9, and the pad port reads 0xFF. On the Mark III the pad still answers after that
    // write.
    const struct {
        const char *hardware, *fm;
        Report expected;
    } cases[] = {
        {"master system II", "enabled", {0xF8, 0xF8, 0xF9, 0xFF}},
        {"master system II", "disabled", {0xFE, 0xFE, 0xFF, 0xFF}},
        {"mark-III", "enabled", {0xF9, 0xF9, 0xF9, 0xFE}},
        {"mega drive / genesis", "enabled", {0xF9, 0xFF, 0xF9, 0xFE}},
    };
    for (const auto& [hardware, fm, expected] : cases) {
        EXPECT_EQ(run_on(hardware, program, "game.sms", "ntsc-u", fm), expected) << hardware << fm;
    }
}

TEST(Z80Ports, OnlyTheJapaneseMasterSystemDecodesItsControlPortsInFull) {
    // Port 0x02 reaches the memory control port where decoding is partial, so 0xAF turns the pad
    // ports off and 0xFF is read. The Japanese console does not take 0x02 for that port, and the
    // pad stays readable.
    const ProgramZ80 program = after_a_poll().run_from_ram().out(0x02, 0xAF).in(MS_PORT_DC);
    EXPECT_EQ(run_on("auto", program, "game.sms", "ntsc-u"), Report{0xFF});
    EXPECT_EQ(run_on("auto", program, "game.sms", "ntsc-j"), Report{0xFE});
}

// Some games call a subroutine before they have set up a stack.
TEST(Z80Ports, ConsolesWithBootCodeStartWithItsStackPointer) {
    using namespace opcodes_z80;
    for (const char* hardware : {"master system", "master system II", "mega drive / genesis"}) {
        Console console{{"game.sms", {LD_A_N, 0x5A, PUSH_AF, HALT}},
                        {.options = {{"system_hw", hardware}}}};
        console.run_frames(2);
        // PUSH AF stores A just below the stack pointer, so 0x5A at 0xDFFE means that it started
        // at 0xDFFF.
        EXPECT_EQ(console.ram8_z80_system(0xDFFE), 0x5A) << hardware;
    }
}

// The Mega Drive's boot code leaves HL and R set. R then counts the opcode fetches: one of the jump
// at 0, seven of the four instructions that set up the report, and two of LD A,R.
TEST(Z80Ports, TheMegaDrivesBootCodeLeavesHlAndR) {
    using namespace opcodes_z80;
    constexpr u8 LD_A_H = 0x7C, LD_A_L = 0x7D, LD_A_R = 0x5F;
    ProgramZ80 program;
    // R has to be read first, as the instructions that report H and L would add their own fetches
    // to the count.
    program.opcodes({EXTENDED, LD_A_R}).report_a();
    program.opcodes({LD_A_H}).report_a().opcodes({LD_A_L}).report_a();
    EXPECT_EQ(run_on("master system", program), (Report{0 + 10, 0x00, 0x00}));
    // The Mega Drive starts R at 4 and HL at 0xE001, which arrives as H and then L. On the Master
    // System the same registers start at 0.
    EXPECT_EQ(run_on("mega drive / genesis", program), (Report{4 + 10, 0xE0, 0x01}));
}

TEST(Z80Ports, JapaneseConsolesPowerOnWithTheirRamFilled) {
    // The program does not write 0xD800 before it reads it, so the report shows what power-on left
    // there. The Mark III has the fill even with the American default region, while the Master
    // System's depends on the region.
    const ProgramZ80 program = ProgramZ80{}.read(0xD800);
    EXPECT_EQ(run_on("mark-III", program), Report{0xF0});
    EXPECT_EQ(run_on("master system", program, "game.sms", "ntsc-j"), Report{0xF0});
    EXPECT_EQ(run_on("master system", program, "game.sms", "pal"), Report{0x00});
}

}  // namespace
