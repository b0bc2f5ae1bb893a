// The Mega Drive's Z80: its memory, its window and the 68000's hold on it.
#include <gmock/gmock.h>

#include "host/measure.h"
#include "host/small_guests.h"

using testing::ElementsAre;

namespace {

ProgramZ80 sound_program() { return ProgramZ80{REPORT_ADDRESS_SOUND_CPU}; }

TEST(SoundCpu, ItsRamIsOpenOnlyWhileThe68000HoldsTheBus) {
    Program68k program;
    program.write8(Z80_AREA + 0x100, 0x11).hold_z80().read8(Z80_AREA + 0x100);
    program.write16(Z80_AREA + 0x2100, 0x2233).read16(Z80_AREA + 0x8100).read8(Z80_AREA + 0x101);
    program.write8(Z80_RESET_LINE, 0).write8(Z80_AREA + 0x100, 0x44).hold_z80();
    program.read8(Z80_AREA + 0x100).read8(Z80_AREA + 0x6000);
    EXPECT_THAT(Console{program.game()}.run_to_end(), ElementsAre(0, 0x2222, 0, 0x22, 0xFF));
}

TEST(SoundCpu, EachWriteToItsRamCostsThe68000EightClocks) {
    constexpr int WRITES = 2000;
    const auto line_after_writes_to = [](u32 address) {
        Program68k program = Program68k{}.hold_z80().wait_line(0);
        program.repeat(WRITES, Program68k{}.write8(address, 0)).read8(VDP_HV_PORT);
        return Console{program.game()}.run_to_end().at(0);
    };
    EXPECT_NEAR(line_after_writes_to(Z80_AREA + 0x100) - line_after_writes_to(SPARE_RAM),
                WRITES * 8.0 / 3420, 1);
}

TEST(SoundCpu, ReachesThe68000sBusThroughItsWindow) {
    ProgramZ80 z80 = sound_program();
    z80.read(0x8100).read(0x8101).select_bank(0x18000).read(0x8001);
    z80.select_bank(SPARE_RAM).write(0x8000 + SPARE_RAM % 0x8000, 0x5A);
    z80.read(0x8000 + SPARE_RAM % 0x8000);
    z80.select_bank(VERSION_REGISTER).read(0x8001).read(0xA000).read(0x6000).in(0x7E);

    Game game = Program68k{}.start_z80(z80).wait_frames(2).read8(SPARE_RAM).game();
    game.image[0x18001] = 0x77;
    Console console{game};
    EXPECT_THAT(console.run_to_end(), ElementsAre(0x5A));
    EXPECT_THAT(console.sound_cpu_report(),
                ElementsAre('S', 'E', 0x77, 0xFF, 0xA0, 0xFF, 0xFF, 0xFF));
}

TEST(SoundCpu, The68000CanSetTheWindowToo) {
    Program68k program;
    program.hold_z80();
    for (const u8 bit : {1, 1, 0, 0, 0, 0, 0, 0, 0}) program.write8(Z80_AREA + 0x6000, bit);
    Game game = program.start_z80(sound_program().read(0x8000)).wait_frames(2).game();
    game.image[0x18000] = 0x77;
    Console console{game};
    console.run_to_end();
    EXPECT_THAT(console.sound_cpu_report(), ElementsAre(0x77));
}

TEST(SoundCpu, StandsStillWhileItsBusIsTaken) {
    constexpr u32 COUNT = Z80_AREA + REPORT_ADDRESS_SOUND_CPU + REPORT_COUNT;
    const ProgramZ80 ticking = sound_program().loop_from_here().wait_t_states(6000).report_a();
    Program68k program;
    program.start_z80(ticking).wait_clocks(128000).hold_z80().read8(COUNT);
    program.wait_clocks(128000).read8(COUNT).release_z80();
    program.wait_clocks(128000).hold_z80().read8(COUNT);

    // 128000 clocks of the 68000 are 59733 of the Z80.
    EXPECT_THAT(Console{program.game()}.run_to_end(), ElementsAre(9, 9, 19));
}

// The frame loop keeps a held Z80's clock at the start of the line. Where in the line the 68000
// acts must not matter: the Z80 has run up to the moment it is stopped, and resumes from the
// moment it is let go.
TEST(SoundCpu, StopsAndResumesAtThe68000sTime) {
    using namespace opcodes_z80;
    constexpr u16 COUNTER = 0x1000;
    constexpr u8 INC_MEMORY_HL = 0x34, BACK_TO_INC = 0xFD;
    constexpr double CLOCKS_PER_COUNT = 23 * 15;  // INC (HL) and JR, in master clocks
    ProgramZ80 counting = sound_program();
    counting.opcodes(
        {LD_HL_NN, low_byte(COUNTER), high_byte(COUNTER), INC_MEMORY_HL, JR, BACK_TO_INC});

    // The counts of a stop late in line 100 and of one early in it, 280 68000 clocks apart.
    const auto counted_later = [&](const Program68k& before, const Program68k& stop) {
        const auto count = [&](u32 clocks_into_line) {
            Program68k program = Program68k{}.start_z80(counting).append(before);
            program.wait_line(100).wait_clocks(clocks_into_line).append(stop);
            program.hold_z80().read8(Z80_AREA + COUNTER);
            return Console{program.game()}.run_to_end().at(0);
        };
        return static_cast<s8>(count(300) - count(20));
    };
    const double in_280_clocks = 280 * 7 / CLOCKS_PER_COUNT;
    const Program68k running, held = Program68k{}.hold_z80();
    const Program68k take_bus = Program68k{}.write8(Z80_BUS_REQUEST, 1);
    const Program68k reset = Program68k{}.write8(Z80_RESET_LINE, 0);
    const Program68k let_go_briefly = Program68k{}.release_z80().wait_clocks(100);
    EXPECT_NEAR(counted_later(running, take_bus), in_280_clocks, 1);
    EXPECT_NEAR(counted_later(running, reset), in_280_clocks, 1);
    EXPECT_NEAR(counted_later(held, let_go_briefly), 0, 1);
}

TEST(SoundCpu, GetsOneInterruptAFrameThatLastsALine) {
    ProgramZ80 z80 = sound_program();
    z80.on_interrupt(sound_program().read(0x7F08).wait_t_states(260)).enable_interrupts();
    Console console{showing_mode5().start_z80(z80).wait_frames(4).game()};
    console.run_to_end();
    EXPECT_THAT(console.sound_cpu_report(), testing::Each(0xE0));
    EXPECT_NEAR(console.sound_cpu_report().size(), 4, 1);
}

// Its own page $7F00 reaches the VDP over the 68000's bus, where nothing drives the idle lines.
TEST(SoundCpu, ReachesTheVdpThroughItsPage7F) {
    const auto sounds_with_psg_at = [](u16 address) {
        ProgramZ80 z80 = sound_program();
        for (const u8 byte : PSG_TONE) z80.write(address, byte);
        Console console{Program68k{}.start_z80(z80).game()};
        console.run_frames(4);
        return loudest(console.take_sound()) > 0;
    };
    EXPECT_TRUE(sounds_with_psg_at(0x7F11));
    EXPECT_FALSE(sounds_with_psg_at(0x7F10));

    // The status's high byte holds only the two FIFO bits, and the FIFO is empty.
    const ProgramZ80 z80 = sound_program().read(0x7F18).read(0x7F04).read(0x7F10).read(0x7F19);
    const Game game = Program68k{}.start_z80(z80).wait_frames(2).game();
    Console locking{game, {.options = {{"force_dtack", "disabled"}}}};
    locking.run_to_end();
    EXPECT_THAT(locking.sound_cpu_report(), ElementsAre(0xFF, 0xFE));
    Console acknowledged{game};
    acknowledged.run_to_end();
    EXPECT_THAT(acknowledged.sound_cpu_report(), ElementsAre(0xFF, 0xFE, 0xFF, 0xFF));
}

TEST(SoundCpu, ALockupStopsItInMidInstructionUntilItIsReset) {
    using namespace opcodes_z80;
    constexpr u32 WINDOW = 0xFF8000;

    // The word's first byte goes where nothing answers, its second into the 68000's RAM.
    ProgramZ80 z80 = sound_program().select_bank(WINDOW).read(0x6000);
    z80.opcodes({LD_HL_NN, 0x00, 0x90, LD_MEMORY_HL, 0xFF, 0x7F}).read(0x6000);

    Program68k program;
    program.start_z80(z80).wait_frames(2).read8(WINDOW);
    program.hold_z80().read8(Z80_AREA + REPORT_ADDRESS_SOUND_CPU + REPORT_COUNT);
    program.start_z80(sound_program().read(0x8000).read(0x6000).read(0x6000)).wait_frames(2);

    Console locking{program.game(), {.options = {{"force_dtack", "disabled"}}}};
    EXPECT_THAT(locking.run_to_end(), ElementsAre(0, 1));
    EXPECT_THAT(locking.sound_cpu_report(), ElementsAre(0xFF, 0xFF, 0xFF));
    EXPECT_THAT(Console{program.game()}.run_to_end(), ElementsAre(0x90, 2));
}

}  // namespace
