// The registers of the Mega Drive's I/O chip.
#include "input/ports.h"

namespace {

// Reads and writes the I/O chip through a 68000 guest and compares every reported byte. The
// registers lie two bytes apart, so index 4 is at offset 8.
constexpr u32 register_address(u32 index) { return VERSION_REGISTER + 2 * index; }

TEST(IoChip, RegistersResetAndKeepOnlyTheirWritableBits) {
    Program68k program;
    for (u32 index = 0; index < 16; ++index) program.read8(register_address(index));
    // In 0xD7 the data registers' undriven pins read as 1, so they show 0xFF. The serial control
    // registers drop the low bits and show 0xD0.
    for (u32 index = 0; index < 16; ++index) program.write8(register_address(index), 0xD7);
    for (u32 index = 0; index < 16; ++index) program.read8(register_address(index));

    Console console{program.game(), {.controllers = {{0, ID_EMPTY}, {1, ID_EMPTY}}}};
    EXPECT_EQ(console.run_to_end(),
              joined({{0xA0, 0x7F, 0x7F, 0x7F, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFB, 0, 0},
                      {0xA0, 0xFF, 0xFF, 0xFF, 0xD7, 0xD7, 0xD7},
                      {0xD7, 0, 0xD0, 0xD7, 0, 0xD0, 0xD7, 0, 0xD0}}));
}

TEST(IoChip, OutputPinsAndBit7ReadBackAndInputsComeFromTheDevice) {
    Program68k program = md_program();
    program.write8(DATA_A, 0x80).read8(DATA_A);  // TH is not driven yet
    // TH becomes an output and its stored 0 selects the pad's other half: 0x33 less Up is 0x32,
    // plus the stored bit 7.
    program.write8(control_of(DATA_A), 0x40).read8(DATA_A);
    program.write8(control_of(DATA_A), 0xFF).write8(DATA_A, 0x15).read8(DATA_A);
    // Only the low four pins are driven, with 5; the other three read as 1.
    program.write8(control_of(DATA_C), 0x0F).write8(DATA_C, 0x05).read8(DATA_C);

    Console console{program.game()};
    console.press(0, RETRO_DEVICE_ID_JOYPAD_UP);
    EXPECT_THAT(console.run_to_end(), ElementsAre(0xFE, 0xB2, 0x15, 0x75));
}

}  // namespace
