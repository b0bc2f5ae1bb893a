// The controllers that send more than a pad's buttons.
#include "input/devices.h"
#include "input/io_registers.h"
#include "input/ports.h"

namespace {

void set_mouse(Console& console, unsigned player, unsigned id, s16 value) {
    console.set_input(player, RETRO_DEVICE_MOUSE, 0, id, value);
}

// The stick positions that read as these values from 0 to 255.
void set_stick(Console& console, unsigned player, unsigned stick, int x, int y) {
    // Each value covers 256 host positions. The x axis gets the lowest of them and y the highest:
    // 0x12 becomes -28160 and 0xF4 becomes 29951. Values outside 0 to 255 would not fit in an s16.
    console.set_input(player, RETRO_DEVICE_ANALOG, stick, 0, x * 256 - 32768);
    console.set_input(player, RETRO_DEVICE_ANALOG, stick, 1, y * 256 - 32768 + 255);
}

TEST(Mouse, SendsSignsButtonsAndMotion) {
    Program68k program = md_program();
    drive_high(program, DATA_B, 0x60);
    program.read8(DATA_B);
    for (int nibble = 1; nibble <= 11; ++nibble) {
        program.write8(DATA_B, nibble % 2 ? 0x20 : 0x00).read8(DATA_B);
    }
    const struct {
        s16 x, y;
        unsigned button;
        // The signs (bit 0 for x, bit 1 for y), the buttons, then the low bytes of x and y, high
        // nibble first. Motion is limited to 255 either way, so 1000 is sent as 0xFF, and -1000 as
        // -255, which is 0x01 with its sign bit set.
        Report packet;
    } cases[] = {
        {-1, 3, RETRO_DEVICE_ID_MOUSE_LEFT, {0x1, 0x1, 0xF, 0xF, 0x0, 0x3}},
        {0x5A, -0x12, RETRO_DEVICE_ID_MOUSE_RIGHT, {0x2, 0x2, 0x5, 0xA, 0xE, 0xE}},
        {1000, -1000, RETRO_DEVICE_ID_MOUSE_WHEELDOWN, {0x2, 0x4, 0xF, 0xF, 0x0, 0x1}},
        {-32768, 0, RETRO_DEVICE_ID_MOUSE_MIDDLE, {0x1, 0x8, 0x0, 0x1, 0x0, 0x0}},
    };
    for (const auto& [x, y, button, packet] : cases) {
        Console console{program.game(), {.controllers = {{1, ID_MOUSE}}}};
        set_mouse(console, 1, RETRO_DEVICE_ID_MOUSE_X, x);
        set_mouse(console, 1, RETRO_DEVICE_ID_MOUSE_Y, y);
        set_mouse(console, 1, button, 1);
        EXPECT_EQ(masked(console.run_to_end(), 0x0F), joined({{0, 0xB, 0xF, 0xF}, packet, {0, 0}}))
            << x << ", " << y;
    }
}

TEST(Mouse, AcknowledgesOnTheSecondRead) {
    Program68k program;
    drive_high(program, DATA_A, 0x60);
    program.write8(DATA_A, 0x20).read8(DATA_A);
    // TL is bit 4. The first read after a change of TR still shows the old level and the second
    // shows the new one, so a guest has to poll until TL matches. The write before this one moved
    // TH alone, and TL stayed high.
    program.write8(DATA_A, 0x00).read8(DATA_A).read8(DATA_A);
    program.write8(DATA_A, 0x20).read8(DATA_A).read8(DATA_A);
    Console console{program.game(), {.controllers = {{0, ID_MOUSE}}}};
    EXPECT_THAT(masked(console.run_to_end(), 0x10), ElementsAre(0x10, 0x10, 0, 0, 0x10));
}

TEST(Mouse, InBothPortsIsOneMouseThatTheSecondPlayerMoves) {
    Program68k program = md_program();
    drive_high(program, DATA_A, 0x60);
    // The writes alone step the mouse, without a read between them. The fifth reaches the button
    // nibble, where 0x2 is the second player's right button; the first player's left button would
    // have added 0x1. Port B shows the same nibble although its own pins were never driven.
    for (const u8 pins : {0x20, 0x00, 0x20, 0x00, 0x20}) program.write8(DATA_A, pins);
    Console console{program.read8(DATA_A).read8(DATA_B).game(),
                    {.controllers = {{0, ID_MOUSE}, {1, ID_MOUSE}}}};
    set_mouse(console, 0, RETRO_DEVICE_ID_MOUSE_LEFT, 1);
    set_mouse(console, 1, RETRO_DEVICE_ID_MOUSE_RIGHT, 1);
    EXPECT_THAT(masked(console.run_to_end(), 0x0F), ElementsAre(0x2, 0x2));
}

TEST(Paddle, ThChoosesTheHalfOverseasAndEveryReadDoesInJapan) {
    ProgramZ80 program = ms_program();
    program.out(MS_IO_CONTROL, 0xFD).in(MS_PORT_DC).in(MS_PORT_DC);
    program.out(MS_IO_CONTROL, 0xDD).in(MS_PORT_DC).in_unreported(MS_PORT_DD).in(MS_PORT_DC);
    // The position is 0xA5. Bit 5 tells the halves apart, so they read 0x2A and 0x05, with bit 4
    // low for the held button. In Japan TH has no say and a read of either port flips the half:
    // the unreported read of the other port uses up 0x2A, and 0x05 comes twice.
    const std::pair<const char*, Report> cases[] = {{"ntsc-u", {0x2A, 0x2A, 0x05, 0x05}},
                                                    {"ntsc-j", {0x05, 0x2A, 0x05, 0x05}}};
    for (const auto& [region, pins] : cases) {
        Console console{program.game(),
                        {.options = {{"region_detect", region}}, .controllers = {{0, ID_PADDLE}}}};
        set_stick(console, 0, RETRO_DEVICE_INDEX_ANALOG_RIGHT, 0xA5, 0);
        console.press(0, RETRO_DEVICE_ID_JOYPAD_B);
        EXPECT_EQ(masked(console.run_to_end(), 0x3F), pins) << region;
    }
}

TEST(SportsPad, EachChangeOfThBringsTheNextNibble) {
    ProgramZ80 program = ms_program();
    program.out(MS_IO_CONTROL, 0xFD).in(MS_PORT_DC);
    for (int step = 0; step < 5; ++step) {
        program.out(MS_IO_CONTROL, step % 2 ? 0xFD : 0xDD).in(MS_PORT_DC);
    }

    Console console{program.game(), {.controllers = {{0, ID_SPORTS_PAD}}}};
    set_stick(console, 0, RETRO_DEVICE_INDEX_ANALOG_RIGHT, 0x12, 0xF4);
    console.press(0, RETRO_DEVICE_ID_JOYPAD_A);
    // Before the first change of TH the pad rests on its last nibble, the low half of y. The
    // changes then bring 1, 2, 0xF and 4, and the fifth starts over at 1. Bit 4 is high, and the
    // held button keeps bit 5 low.
    EXPECT_THAT(masked(console.run_to_end(), 0x3F),
                ElementsAre(0x14, 0x11, 0x12, 0x1F, 0x14, 0x11));
}

TEST(Xe1ap, RepeatsEachPairOfNibblesUntilAWriteMovesItOn) {
    Program68k program = md_program();
    drive_high(program, DATA_B, 0x40);
    program.write8(DATA_B, 0x00).read8(DATA_B).read8(DATA_B).write8(DATA_B, 0x40);  // too early
    program.repeat(7, Program68k{}.read8(DATA_B));
    // A write moves on even when it leaves TH as it was.
    program.repeat(5, Program68k{}.write8(DATA_B, 0x40).repeat(8, Program68k{}.read8(DATA_B)));
    program.write8(DATA_B, 0x00).read8(DATA_B);

    Console console{program.game(), {.controllers = {{1, ID_XE1AP}}}};
    set_stick(console, 1, RETRO_DEVICE_INDEX_ANALOG_LEFT, 0x12, 0x34);
    console.press(1, RETRO_DEVICE_ID_JOYPAD_START);
    console.press(1, RETRO_DEVICE_ID_JOYPAD_R2);

    // Each nibble lasts four reads. Bit 5 is high on the first of them, and bit 4 is low for the
    // first nibble and high for the second.
    const auto pair = [](u16 first, u16 second) {
        second |= 0x10;
        return joined(
            {{u16(first | 0x20)}, Report(3, first), {u16(second | 0x20)}, Report(3, second)});
    };
    // The early write changed nothing, so the ninth read is back at the start of the first pair.
    // The stick's 0x12 and 0x34 are split into high halves (1, 3) and low halves (2, 4). After six
    // pairs the cycle begins again with 0x2D.
    EXPECT_EQ(masked(console.run_to_end(), 0x3F), joined({pair(0xD, 0xB),
                                                          {0x2D},
                                                          pair(1, 3),
                                                          pair(0, 8),
                                                          pair(2, 4),
                                                          pair(0, 0),
                                                          pair(0, 0),
                                                          {0x2D}}));
}

// However many reads a program makes, more than two of them let its next write move on.
TEST(Xe1ap, MovesOnAfterAnyNumberOfReads) {
    // Three is the smallest number that suffices; in an eight-bit count, 256 and 258 would pass
    // for 0 and 2.
    for (const int reads : {3, 256, 258}) {
        Program68k program = md_program();
        drive_high(program, DATA_B, 0x40);
        program.write8(DATA_B, 0x00).repeat(reads, Program68k{}.read8_unreported(DATA_B));
        program.write8(DATA_B, 0x40).read8(DATA_B);

        Console console{program.game(), {.controllers = {{1, ID_XE1AP}}}};
        set_stick(console, 1, RETRO_DEVICE_INDEX_ANALOG_LEFT, 0x12, 0x34);
        EXPECT_THAT(masked(console.run_to_end(), 0x3F), ElementsAre(0x20 | 0x1)) << reads;
    }
}

TEST(Xe1ap, EachHostButtonHasItsOwnBit) {
    const unsigned by_bit[] = {RETRO_DEVICE_ID_JOYPAD_L2,     RETRO_DEVICE_ID_JOYPAD_L,
                               RETRO_DEVICE_ID_JOYPAD_R2,     RETRO_DEVICE_ID_JOYPAD_R,
                               RETRO_DEVICE_ID_JOYPAD_SELECT, RETRO_DEVICE_ID_JOYPAD_START,
                               RETRO_DEVICE_ID_JOYPAD_B,      RETRO_DEVICE_ID_JOYPAD_Y};
    Console console{md_program().repeat(5, Program68k{}.read8(DATA_A)).game(),
                    {.controllers = {{0, ID_XE1AP}}}};
    for (int bit = 0; bit < 8; ++bit) {
        console.reset();
        console.release_all();
        console.press(0, by_bit[bit]);
        const Report nibbles = masked(console.run_to_end(), 0x0F);
        // Reads 0 and 4 are the first of each nibble. Start, bit 5, gives 0xD and 0xF, together
        // 0xDF.
        EXPECT_EQ(nibbles[0] << 4 | nibbles[4], 0xFF ^ 1 << bit);
    }
}

// No type of the host's is an Activator, so it is plugged in from inside.
TEST(Activator, SendsItsIdentityAndThenItsSensors) {
    sys_hardware = HW_MEGA_DRIVE;
    input_state.port_device = {PORT_DEVICE_NONE, PORT_DEVICE_ACTIVATOR};
    io_setup();
    io_reset_registers();
    // The second port's device takes its buttons from entry 4. They are sent inverted, lowest
    // nibble first: 1, 2, 4, 8 become 0xE, 0xD, 0xB, 0x7.
    input_state.buttons[4] = 0x8421;

    io_write_register(IO_REG_CTRL_B, 0x41);
    Report pins;
    // TH stays low while D0 clocks the nibbles out. After the last one 0x7 is repeated, until TH
    // high brings the identity back.
    for (const u8 outputs : {0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x40}) {
        io_write_register(IO_REG_DATA_B, outputs);
        pins.push_back(io_read_register(IO_REG_DATA_B) & 0x3E);
    }
    const auto answer = [](int nibble, int echo) { return nibble << 2 | echo << 1; };
    EXPECT_THAT(pins, ElementsAre(answer(0x1, 0), answer(0xE, 1), answer(0xD, 0), answer(0xB, 1),
                                  answer(0x7, 0), answer(0x7, 1), answer(0x1, 0)));
}

Game pico_reader() {
    Program68k program = md_program();
    for (u32 address = 0x800003; address <= 0x80000D; address += 2) program.read8(address);
    return program.game({.console = "SEGA PICO"});
}

TEST(PicoTablet, ThePenStopsAtTheEdgesHoweverFarItMoves) {
    // The pen starts at its smallest position, 60 and 0x1FC, so moving by 40 and 5 gives 100 and
    // 0x201. The largest is 0x17C and 0x3F3.
    const struct {
        s16 x, y;
        Report position;
    } cases[] = {{40, 5, {0x00, 100, 0x02, 0x01}},
                 {32767, 32767, {0x01, 0x7C, 0x03, 0xF3}},
                 {-32768, -32768, {0x00, 60, 0x01, 0xFC}}};
    for (const auto& [x, y, position] : cases) {
        Console console{pico_reader()};
        console.run_frames(1);
        move(console, 0, RETRO_DEVICE_MOUSE, x, y);
        set_mouse(console, 0, RETRO_DEVICE_ID_MOUSE_LEFT, 1);
        console.press(0, RETRO_DEVICE_ID_JOYPAD_DOWN);
        EXPECT_EQ(console.run_to_end(), joined({{0x7D}, position, {0x00}})) << x;
    }
}

TEST(PicoTablet, ThePageTurnsEveryFrameAndANewGameStartsAfresh) {
    Console console{pico_reader()};
    const Report fresh = console.run_to_end();
    for (const auto& [wheel, page_bits] : {std::pair{RETRO_DEVICE_ID_MOUSE_WHEELUP, 0x3F},
                                           {RETRO_DEVICE_ID_MOUSE_WHEELDOWN, 0x03}}) {
        console.load(pico_reader());
        // The wheel is held through the frame that move() runs and one more, so the page turns
        // twice; down takes the last byte from 0x00 to 0x03.
        set_mouse(console, 0, wheel, 1);
        move(console, 0, RETRO_DEVICE_MOUSE, 200, 700);
        console.run_frames(1);
        console.release_all();
        EXPECT_EQ(console.run_to_end().back(), page_bits);
    }
    // The pen and the page have both moved by now, so matching the first report shows that loading
    // resets them.
    console.load(pico_reader());
    EXPECT_EQ(console.run_to_end(), fresh);
}

}  // namespace
