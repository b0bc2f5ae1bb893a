// The VDP under real programs, through the library.
#include <gmock/gmock.h>

#include "host/console.h"
#include "host/program_68k.h"
#include "host/program_z80.h"
#include "video/picture_model.h"

namespace {

using testing::ElementsAre;

constexpr u16 RED = rgb565(14, 0, 0), BLUE = rgb565(0, 0, 14);

struct VideoMode {
    bool pal, h40;
};

// Each test appends its own part to the program that the constructor begins, and game() builds the
// cartridge from both. The cases run on both television standards and in both widths.
class VdpGuest : public testing::TestWithParam<VideoMode> {
protected:
    // The display is on and shows tile 0 in colour 1, red, all over a blue backdrop.
    VdpGuest() {
        program.vdp_register(1, 0x14).vdp_register(0, 0x04).vdp_register(15, 2);
        program.vdp_register(12, h40 ? 0x81 : 0).vdp_register(7, 2);
        program.vdp_register(2, 0x30).vdp_register(4, 7);
        program.vdp_register(5, 0x50).vdp_register(13, 0x2C);
        // Sixteen words are the 32 bytes of one tile. The name tables are left at 0 and so show
        // tile 0 everywhere.
        program.vdp_address(WRITE_VRAM, 0).stream(VDP_DATA_PORT, std::vector<u16>(16, 0x1111));
        // The long write fills colours 1 and 2, red and then blue. The display is turned on last,
        // so the writes before it are not held back by the picture.
        program.vdp_address(WRITE_CRAM, 2).write32(VDP_DATA_PORT, 0x000E0E00).vdp_register(1, 0x54);
    }

    Game game() const { return program.game({.region = pal ? "E" : "U"}); }

    // Register 23 gets the kind alone, 0 for a bus transfer or 0x80 for a fill. The length counts
    // words in the first case and bytes in the second.
    void start_dma(u16 length, u8 kind) {
        program.vdp_register(19, low_byte(length)).vdp_register(20, high_byte(length));
        program.vdp_register(23, kind).vdp_address(WRITE_VRAM | BY_DMA, 0x2000);
    }

    const bool pal = GetParam().pal, h40 = GetParam().h40;
    Program68k program;
};

INSTANTIATE_TEST_SUITE_P(Modes, VdpGuest,
                         testing::Values(VideoMode{false, false}, VideoMode{false, true},
                                         VideoMode{true, false}, VideoMode{true, true}),
                         [](const auto& test) {
                             // Googletest accepts only letters and digits in these names, and they
                             // must differ: PalH40, for example.
                             return std::string{test.param.pal ? "Pal" : "Ntsc"} +
                                    (test.param.h40 ? "H40" : "H32");
                         });

TEST_P(VdpGuest, VCounterRunsThroughTheFrameWithOneJump) {
    // Reports the counter, and waits for it to change.
    Program68k next_value;
    // The compare reads the counter again and the branch goes back 8 bytes to it, until it differs
    // from the value that read8 left in D0. Each line is thus reported once.
    next_value.read8(VDP_HV_PORT).opcodes({0xB039, 0x00C0, 0x0008, 0x67F8});  // cmp.b, beq
    program.wait_frames(1).repeat(pal ? 314 : 263, next_value);

    Report expected;
    // The counter steps back once, from 0xEA to 0xE5 on NTSC and from 0x102, seen as 2, to 0xCA on
    // PAL. The reports cover one frame and its first value again: 219 + 44 = 263 on NTSC and 243 +
    // 71 = 314 on PAL.
    for (int v = 0x10; v <= (pal ? 0x102 : 0xEA); ++v) expected.push_back(v % 256);
    for (int v = pal ? 0xCA : 0xE5; v <= 0x110; ++v) expected.push_back(v % 256);
    EXPECT_EQ(Console{game()}.run_to_end(), expected);
}

TEST_P(VdpGuest, ColourSetByALineInterruptStartsOnItsRow) {
    Program68k handler;
    handler.wait_clocks(100).vdp_address(WRITE_CRAM, 2).write16(VDP_DATA_PORT, 0x0E00);
    program.on_interrupt(4, handler).vdp_register(10, 120).vdp_register(0, 0x14).set_sr(0x2300);
    program.wait_frames(3).vdp_address(WRITE_CRAM, 2).write16(VDP_DATA_PORT, 0x000E).wait_line(200);

    Console console{game()};
    console.run_to_end();
    EXPECT_EQ(console.picture().at(100, 120), RED);
    EXPECT_EQ(console.picture().at(100, 121), BLUE);
}

TEST_P(VdpGuest, DisplayGoesOffUnderTheBeam) {
    program.wait_frames(2).wait_line(100).wait_clocks(150);
    // The value read stays in D0 and is reported only after the display is off, so the report adds
    // no time between the read and the write.
    program.read16_unreported(VDP_HV_PORT).vdp_register(1, 0x04).report_d0();
    Console console{game()};
    const u16 hv = console.run_to_end().at(0);
    const Picture picture = console.picture();

    // The write comes 16 clocks after the read, and the counter is 5 where the picture shows 16.
    const int x = 2 * (low_byte(hv) - 5) + 16 + 16 * 7 / (h40 ? 8 : 10);
    EXPECT_EQ(high_byte(hv), 100);
    EXPECT_EQ(picture.at(x - 2, 100), RED);
    // The margins of two and three pixels allow for where the write falls exactly. Rows 99 and 101
    // are whole, which confines the change to row 100.
    EXPECT_EQ(picture.at(x + 3, 100), BLUE);
    EXPECT_EQ(picture.at(picture.width - 1, 99), RED);
    EXPECT_EQ(picture.at(0, 101), BLUE);
}

TEST_P(VdpGuest, FifoSlowsWritesInThePictureToTheAccessSlots) {
    // Four words wait in the FIFO, and ten lines' slots take the rest.
    const int words = 4 + 10 * (h40 ? 9 : 8);
    program.wait_frames(2).vdp_address(WRITE_VRAM, 0x2000).wait_line(50);
    program.opcodes({0x43F9, 0x00C0, 0x0000});                      // lea data port, a1
    // A long move writes two words, so half as many instructions are needed: 47 for the 94 words
    // of H40 and 42 for the 84 of H32.
    for (int i = 0; i < words / 2; ++i) program.opcodes({0x2280});  // move.l d0, (a1)
    program.read8(VDP_HV_PORT).read16(VDP_CONTROL_PORT).wait_line(62).read16(VDP_CONTROL_PORT);

    const Report report = Console{game()}.run_to_end();
    EXPECT_EQ(report.at(0), 60);
    // Bit 9 of the status says that the FIFO is empty, and bit 8 that it is full. Words still wait
    // right after the last write, and two lines later they are gone.
    EXPECT_EQ(report.at(1) & 0x200, 0);
    EXPECT_EQ(report.at(2) & 0x300, 0x200);
}

TEST_P(VdpGuest, DmaTakesItsLinesInThePictureAndInBlanking) {
    program.wait_frames(2).wait_line(20);
    // At 9 words a line in H40 or 8 in H32 this takes 100 lines, from 20 to 120. The one in
    // blanking takes 8, from 0xE0 to 0xE8.
    start_dma(100 * (h40 ? 9 : 8), 0);
    program.read8(VDP_HV_PORT).wait_line(0xE0);
    start_dma(8 * (h40 ? 102 : 83), 0);
    program.read8(VDP_HV_PORT).wait_line(20);
    start_dma(50 * (h40 ? 18 : 16), 0x80);
    // A fill does not hold the 68000, so the counter still reads 20 right after it starts. The
    // busy bit clears 50 lines later, at 70.
    program.write16(VDP_DATA_PORT, 0).read8(VDP_HV_PORT);
    program.wait_until16(VDP_CONTROL_PORT, 0x02, 0).read8(VDP_HV_PORT);
    EXPECT_THAT(Console{game()}.run_to_end(), ElementsAre(120, 0xE8, 20, 70));
}

TEST_P(VdpGuest, AddressSetRightAfterEnablingAPendingInterruptHolds) {
    // A vertical interrupt is already pending when bit 5 of register 1 enables it, so it comes in
    // around the address that follows. The blue must still reach colour 1.
    program.wait_frames(2).enable_interrupts().vdp_register(1, 0x74).vdp_address(WRITE_CRAM, 2);
    program.write16(VDP_DATA_PORT, 0x0E00).wait_frames(2);
    Console console{game()};
    console.run_to_end();
    EXPECT_EQ(console.picture().at(100, 0), BLUE);
}

TEST(VdpGuestZ80, ScrollSetByALineInterruptStartsOnTheNextRow) {
    ProgramZ80 program;
    program.vdp_address(WRITE_CRAM, 1).out(MS_VDP_DATA, 0x3F).vdp_address(WRITE_VRAM, 0);
    // Only the leftmost pixel of each tile is lit, which gives a vertical line at every eighth
    // pixel. A scroll of 3 moves the one at 80 to 83.
    for (int row = 0; row < 8; ++row) program.out(MS_VDP_DATA, Bytes{0x80, 0, 0, 0});
    program.vdp_register(0, 0x14).vdp_register(1, 0x40).vdp_register(10, 100).wait_frames(2);
    program.on_interrupt(ProgramZ80{}.in_unreported(MS_VDP_CONTROL).vdp_register(8, 3));
    program.in_unreported(MS_VDP_CONTROL).enable_interrupts().wait_line(150);

    Console console{program.game()};
    console.run_to_end();
    EXPECT_EQ(console.picture().at(80, 100), 0xFFFF);
    EXPECT_EQ(console.picture().at(80, 101), 0);
    EXPECT_EQ(console.picture().at(83, 101), 0xFFFF);
}

}  // namespace
