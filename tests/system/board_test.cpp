// The 68000's view of the board.
#include <gmock/gmock.h>

#include "host/measure.h"
#include "host/small_guests.h"

using testing::ElementsAre;

namespace {

TEST(Board, UndrivenLinesShowTheNextOpcode) {
    Program68k program;
    program.read16(0xA14000).read8(0xA11200).read8(0xA11201).read16(0xC00118);
    program.read16(0xA12000).read16(0xA15000).read16(0xA10020).read16(Z80_AREA);
    program.read16(Z80_BUS_REQUEST).hold_z80().read16(Z80_BUS_REQUEST).read8(Z80_BUS_REQUEST);
    program.read16(VDP_CONTROL_PORT);

    Report report = Console{program.game()}.run_to_end();
    // The VDP drives only the low ten bits of its status, so the opcode shows in the top six. The
    // rest depends on timing, and the value is taken off before the exact comparison.
    EXPECT_EQ(report.back() & 0xFC00, OPCODE_AFTER_READ & 0xFC00);
    report.pop_back();
    // For the bus request only bit 0 of the high byte is driven: it turns 0x3C into 0x3D until the
    // Z80 has given up its bus, and the other bits stay those of the opcode.
    EXPECT_THAT(report, ElementsAre(OPCODE_AFTER_READ, 0x3C, 0xC0, OPCODE_AFTER_READ,
                                    OPCODE_AFTER_READ, OPCODE_AFTER_READ, OPCODE_AFTER_READ,
                                    OPCODE_AFTER_READ, 0x3DC0, 0x3CC0, 0x3C));
}

TEST(Board, OnlyUnacknowledgedAccessesLockThe68000Up) {
    const struct {
        u32 address;
        bool read_survives, write_survives;
    } cases[] = {
        {0x800000, false, false}, {0xA07F00, false, false}, {0xA0FF00, true, false},
        {0xA06100, true, true},   {0xA11300, true, true},   {0xA14400, true, true},
        {0xA14500, false, false}, {0xA20000, false, false}, {0xC00008, true, false},
        {0xC00010, false, true},  {0xC0001C, true, true},   {0xC00020, false, false},
        {0xC10000, false, false}, {0xD8011C, true, true},   {0xE07000, true, true},
    };
    Console console{{.options = {{"force_dtack", "disabled"}}}};
    // A 68000 that is locked up never reaches the end of its program, so finishing within three
    // frames counts as surviving. The Z80 is held first because some of the addresses lie in its
    // area.
    const auto survives = [&](const Program68k& access) {
        EXPECT_TRUE(console.load(Program68k{}.hold_z80().append(access).game()));
        console.run_frames(3);
        return console.finished();
    };
    // Reads and writes are judged apart, since a port may answer just one of them: 0xC00008 locks
    // up on a write and 0xC00010 on a read. Byte and word accesses must agree.
    for (const auto& [address, read_survives, write_survives] : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << address);
        EXPECT_EQ(survives(Program68k{}.read8(address)), read_survives);
        EXPECT_EQ(survives(Program68k{}.read16(address)), read_survives);
        EXPECT_EQ(survives(Program68k{}.write8(address, 0)), write_survives);
        EXPECT_EQ(survives(Program68k{}.write16(address, 0)), write_survives);
    }
}

TEST(Board, EveryBankCanBeExecutedAndPushedInto) {
    using namespace opcodes_68k;
    for (const u16 bank : {0x40, 0x80, 0xA0, 0xA1, 0xC0, 0xDF}) {
        Program68k program;
        // The stack pointer is set to the bank's first address, and as a push counts down first,
        // the call's return address goes to the end of the bank below. Execution goes on at the
        // bank's last word.
        program.report(bank).opcodes({MOVEA_L_IMM_SP, bank, 0}).call(bank << 16 | 0xFFFE);
        Console console{program.game()};
        console.run_frames(3);
        // Where the guest ends up does not matter; the console has to get through its three frames
        // and still give a picture of the expected height.
        EXPECT_EQ(console.picture().height, 192) << "bank " << bank;
    }
}

TEST(Board, IoChipReadsAtEitherParityAndWritesAtOddAddresses) {
    Program68k program;
    // The byte written at the even address is ignored, so 0x15 remains. It reads back at either
    // parity and fills both halves of a word.
    program.write8(0xA10009, 0x15).write8(0xA10008, 0x7F).read8(0xA10008).read16(0xA10008);
    // Of a word written, only the low byte counts, here 0x2A.
    program.write16(0xA10008, 0x112A).read8(0xA10009);
    EXPECT_THAT(Console{program.game()}.run_to_end(), ElementsAre(0x15, 0x1515, 0x2A));
}

TEST(Board, PsgTakesTheLowHalfOfTheBus) {
    const auto sounds_after = [](const Program68k& unmute) {
        Program68k program;
        // These two bytes set the first tone's period to 0x0FE but leave it silent; it is heard
        // only once its attenuation is written.
        program.write8(PSG_PORT, 0x8E).write8(PSG_PORT, 0x0F).append(unmute);
        Console console{program.game()};
        console.run_frames(4);
        return loudest(console.take_sound()) > 0;
    };
    EXPECT_TRUE(sounds_after(Program68k{}.write8(0xC00017, 0x90)));
    // 0x90 is full volume and 0x9F is silence, so sound here proves that the low half was taken.
    EXPECT_TRUE(sounds_after(Program68k{}.write16(0xC00010, 0x9F90)));
    EXPECT_FALSE(sounds_after(Program68k{}.write8(0xC00010, 0x90)));
}

TEST(Board, PicoReportsItsPenButtonsAndPage) {
    Program68k program;
    // The wait spans the three frames in which the host moves the pen and turns the pages, so the
    // reads come after the UP button is pressed.
    program.wait_frames(5).read8(0x800001).read16(0x800002).read8(0x80000D).read16(0x800110);
    program.read8(0x800012).read8(0x800005).read8(0x800007).read8(0x800009).read8(0x80000B);
    program.read8(VERSION_REGISTER);

    Console console{program.game({.console = "SEGA PICO", .region = "E"})};
    console.set_input(0, RETRO_DEVICE_MOUSE, 0, RETRO_DEVICE_ID_MOUSE_WHEELDOWN, 1);
    // The pen is pushed far past the edge in each of the frames, so the 380 it reports is its
    // limit to the right.
    console.set_input(0, RETRO_DEVICE_MOUSE, 0, RETRO_DEVICE_ID_MOUSE_X, 1000);
    console.run_frames(3);
    console.release_all();
    console.press(0, RETRO_DEVICE_ID_JOYPAD_UP);
    // The pressed button pulls bit 0 low, which makes the low byte 0xFE; the 0x3C above it is what
    // undriven lines show.
    EXPECT_THAT(console.run_to_end(), ElementsAre(0x60, 0x3CFE, 0x07, 0xFFFF, 0x80, 380 >> 8,
                                                  380 & 0xFF, 508 >> 8, 508 & 0xFF, 0xC0));
}

}  // namespace
