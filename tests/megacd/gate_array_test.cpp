// The two CPUs, and the registers between them.
#include <climits>
#include <cstring>

#include "megacd/boot_rom.h"

namespace {

constexpr u32 COUNTER = 0x6000;  // in PRG-RAM

Program68k sub_report(u16 value) { return Program68k{BootRom::SUB_REPORT}.report(value); }

u16 counted_in(Console& console, int frames) {
    const u16 before = prg_ram16(console, COUNTER);
    console.run_frames(frames);
    return prg_ram16(console, COUNTER) - before;
}

TEST(GateArray, EachSideWritesOnlyItsOwnMailboxes) {
    BootRom rom;
    rom.main().write16(MAIN + 0x0E, 0x1234).write32(MAIN + 0x1C, 0xA1A2A3A4);
    rom.main().write8(MAIN + 0x51, 0x77);
    rom.main().write16(MAIN + 0x20, 0xBAD);
    rom.sub().read16(SUB + 0x0E).read16(SUB + 0x1C).read8(SUB + 0x1F);
    rom.sub().read16(SUB + 0x10).read16(SUB + 0x20);
    rom.sub().write8(SUB + 0x0E, 0x56).write16(SUB + 0x2E, 0xB1B2).write8(SUB + 0x221, 0x88);
    rom.main().write8(MAIN + 0x0F, 0x9A).read16(MAIN + 0x0E).read16(MAIN + 0x2E).read8(MAIN + 0xE1);

    const Reports reports = rom.run();
    EXPECT_THAT(reports.sub, ElementsAre(0x1200, 0xA1A2, 0xA4, 0x0077, 0));
    EXPECT_THAT(reports.main, ElementsAre(0x9A56, 0xB1B2, 0x88));
}

TEST(GateArray, CpusShakeHandsSeveralTimesALine) {
    constexpr int ROUNDS = 60;
    BootRom rom;
    rom.sub().write16(SUB + STOPWATCH, 0);
    rom.main();
    for (u8 round = 1; round <= ROUNDS; ++round) {
        rom.main_cpu.write8(MAIN + MAIN_FLAG, round).wait_until8(MAIN + SUB_FLAG, 0xFF, round);
        rom.sub_cpu.wait_until8(SUB + MAIN_FLAG, 0xFF, round).write8(SUB + SUB_FLAG, round);
    }
    rom.main_cpu.read16(MAIN + STOPWATCH);

    const double lines = rom.run().main.at(0) * 1536.0 / 3184;
    EXPECT_GT(lines, 5);
    EXPECT_LT(lines, ROUNDS / 3);
}

TEST(GateArray, IdleLoopSleepsUntilItsRegisterIsWritten) {
    const auto turns_of_loop = [](std::initializer_list<u16> branch) {
        BootRom rom;
        rom.sub().opcodes({0x72FF});                                     // moveq #-1,d1
        rom.sub().increment16(COUNTER).opcodes({0x4A39, 0xFF, 0x800E});  // tst.b main flag
        rom.sub().opcodes(branch).read16(COUNTER).read16(SUB + STOPWATCH);
        rom.main_cpu.wait_clocks(5000).write16(MAIN + COMMANDS, 1).wait_clocks(5000);
        rom.main_cpu.read16(MAIN + STOPWATCH).write8(MAIN + MAIN_FLAG, 1);

        const Reports reports = rom.run();
        EXPECT_NEAR(reports.sub.at(1), reports.main.at(0), 1) << "woke at the wrong time";
        return reports.sub.at(0);
    };
    EXPECT_EQ(turns_of_loop({0x67F2}), 4);            // beq: three reads, and one on waking
    EXPECT_GT(turns_of_loop({0x56C9, 0xFFF2}), 300);  // dbne d1: a loop that counts is not idle

    // A second read in the loop neither counts nor starts the count again. The third read at the
    // first place sleeps; on waking, the second place sees the flag.
    EXPECT_EQ(turns_of_loop({0x4A39, 0xFF, 0x800E, 0x67EC}), 3);
}

// Each read of an idle loop must follow the last within 392 units on the sub-CPU, 840 master
// clocks on the main CPU. Without the NOPs a turn takes 46 clocks: 184 units, or 322 master clocks.
TEST(GateArray, IdleLoopReadsMustFollowEachOtherClosely) {
    const auto turns_of_loop = [](bool on_sub, int nops) {
        BootRom rom;
        Program68k& reader = on_sub ? rom.sub_cpu : rom.main_cpu;
        Program68k& writer = on_sub ? rom.main_cpu : rom.sub_cpu;
        const u32 counter = on_sub ? COUNTER : 0xFF1000;
        const u32 flag = on_sub ? SUB + MAIN_FLAG : MAIN + STATUSES;
        reader.increment16(counter).opcodes({0x4A39, u16(flag >> 16), u16(flag)});  // tst.b
        for (int i = 0; i < nops; ++i) reader.opcodes({0x4E71});                    // nop
        reader.opcodes({u16(0x6700 | u8(-14 - 2 * nops))}).read16(counter);         // beq
        writer.wait_clocks(20000).write8(on_sub ? MAIN + MAIN_FLAG : SUB + STATUSES, 1);

        const Reports reports = rom.run();
        return (on_sub ? reports.sub : reports.main).at(0);
    };
    EXPECT_EQ(turns_of_loop(true, 10), 4);    // 86 clocks: 344 units
    EXPECT_GT(turns_of_loop(true, 16), 50);   // 110 clocks: 440 units
    EXPECT_EQ(turns_of_loop(false, 12), 4);   // 94 clocks: 658 master clocks
    EXPECT_GT(turns_of_loop(false, 24), 50);  // 142 clocks: 994 master clocks
}

// The chips finish between two lines, which can fall anywhere among a loop's first reads.
TEST(GateArray, IdleLoopNeverSleepsOnAChipThatHasFinished) {
    BootRom drawing, transferring;
    for (u32 clocks = 200; clocks < 800; clocks += 20) {
        drawing.sub().append(wait_for_tick()).write16(SUB + TRACE_BASE, 0).wait_clocks(clocks);
        drawing.sub().wait_until8(SUB + GRAPHICS, 0x80, 0);
        transferring.wait_ticks(1).start_transfer(5, 0, 16, 0x50000 / 8).sub().wait_clocks(clocks);
        transferring.wait_for_transfer();
    }
    EXPECT_NO_THROW(drawing.run());
    EXPECT_NO_THROW(transferring.run());
}

// Each CPU's first instruction on waking wakes the other, so time would stand still.
TEST(GateArray, CpusThatKeepWakingEachOtherDoNotStopTheFrame) {
    const auto add_loop = [](Program68k& cpu, u32 read, u32 written, u32 counter) {
        const auto lea = [&](u16 reg, u32 address) {
            cpu.opcodes({u16(0x41F9 | reg << 9), u16(address >> 16), u16(address)});
        };
        lea(0, read), lea(1, counter + 2), lea(2, counter + 2), lea(3, written);
        // tst.b (a0); move.b d0,(a1); exg a1,a2; exg a2,a3: every third write is to the flag.
        cpu.opcodes({0x4A10, 0x1280, 0xC34A, 0xC54B}).increment16(counter);
        cpu.opcodes({0x60F0});  // bra to the tst
    };
    BootRom rom;
    add_loop(rom.main_cpu, MAIN + STATUSES, MAIN + MAIN_FLAG, 0xFF1000);
    rom.sub_cpu.append(wait_for_tick()).write8(SUB + STATUSES, 0);
    add_loop(rom.sub_cpu, SUB + MAIN_FLAG, SUB + STATUSES, COUNTER);

    Console console{rom.game()};
    console.run_frames(4);
    EXPECT_GT(prg_ram16(console, COUNTER), 300) << "they did not wake each other";
}

TEST(GateArray, BusRequestPausesTheSubCpuAndResetRestartsIt) {
    BootRom rom;
    rom.sub_cpu.increment16(SUB + STATUSES).loop_from_here().increment16(SUB + STATUSES + 2);
    for (const u8 control : {0x01, 0x03, 0x01, 0x00, 0x03, 0x01}) {
        rom.main_cpu.write8(MAIN + SUB_CONTROL, control).wait_clocks(1000);
        rom.main_cpu.read8(MAIN + SUB_CONTROL);
        rom.main_cpu.read16(MAIN + STATUSES + 2).wait_clocks(1000);
        rom.main_cpu.read16(MAIN + STATUSES + 2).read16(MAIN + STATUSES);
    }
    const Report report = Console{rom.game()}.run_to_end();

    const struct {
        u16 control;
        bool running;
        u16 starts;
    } expected[] = {{1, true, 1},  {3, false, 1}, {1, true, 1},
                    {0, false, 1}, {3, false, 1}, {1, true, 2}};
    for (std::size_t i = 0; const auto& [control, running, starts] : expected) {
        EXPECT_EQ(report.at(i), control);
        EXPECT_EQ(report.at(i + 1) != report.at(i + 2), running) << "step " << i / 4;
        EXPECT_EQ(report.at(i + 3), starts) << "step " << i / 4;
        i += 4;
    }
}

TEST(GateArray, BusRequestOutlastsSleepingAndWaking) {
    BootRom rom;
    rom.sub_cpu.wait_until8(SUB + MAIN_FLAG, 0xFF, 1).write16(SUB + STATUSES, 1);
    rom.main_cpu.wait_clocks(2000).write8(MAIN + SUB_CONTROL, 3).write8(MAIN + MAIN_FLAG, 1);
    rom.main_cpu.wait_clocks(2000).read16(MAIN + STATUSES);
    rom.main_cpu.write8(MAIN + SUB_CONTROL, 1).wait_clocks(2000).read16(MAIN + STATUSES);
    EXPECT_THAT(rom.run().main, ElementsAre(0, 1));

    // Here the request comes from a main CPU that is catching up, while the sub-CPU is running.
    BootRom racing;
    racing.main_cpu.wait_until8(MAIN + STATUSES, 0xFF, 1);
    racing.main_cpu.write8(MAIN + SUB_CONTROL, 3).wait_clocks(3000);
    racing.main_cpu.write16(MAIN + COMMANDS, 1).wait_clocks(3000).read16(MAIN + STATUSES + 2);
    racing.sub_cpu.append(wait_for_tick());
    racing.sub_cpu.write8(SUB + STATUSES, 1).wait_clocks(150);
    racing.sub_cpu.wait_until16(SUB + COMMANDS, 0xFFFF, 1);
    racing.sub_cpu.write16(SUB + STATUSES + 2, 1);
    EXPECT_THAT(Console{racing.game()}.run_to_end(), ElementsAre(0));
}

TEST(GateArray, InterruptsAreTakenHighestFirst) {
    BootRom rom;
    for (int level = 1; level <= 5; ++level) rom.sub_cpu.on_interrupt(level, sub_report(level));
    rom.main().write8(MAIN, 1).read8(MAIN);  // not enabled yet, so lost
    rom.sub().write8(SUB + INT_MASK, 0x0E).write8(SUB + TIMER, 3).write16(SUB + TRACE_BASE, 0);
    rom.sub().write8(SUB + DRIVE_CONTROL, 4).wait_clocks(5000).write8(SUB + TIMER, 0);
    rom.start_transfer(3, 0, 2).sub().read16_unreported(SUB + HOST_DATA);
    rom.main().write8(MAIN, 1).read8(MAIN);

    // Levels 4 and 5 wait until they are enabled. Switching the drive on twice asks only once.
    rom.sub().enable_interrupts().report(0).write8(SUB + INT_MASK, 0x3E).wait_clocks(2000);
    rom.sub().write8(SUB + DRIVE_CONTROL, 4).wait_clocks(2000);
    rom.main().read8(MAIN);

    const Reports reports = rom.run();
    EXPECT_THAT(reports.sub, ElementsAre(3, 2, 1, 0, 5, 4));
    EXPECT_THAT(reports.main, ElementsAre(0x00, 0x81, 0x80));
}

TEST(GateArray, EnablingLevel1DropsItsRequest) {
    BootRom rom;
    rom.sub_cpu.on_interrupt(1, sub_report(1));
    rom.sub().write8(SUB + INT_MASK, 2).write16(SUB + TRACE_BASE, 0);
    rom.sub().wait_clocks(2000).write8(SUB + INT_MASK, 2);
    rom.sub().enable_interrupts().wait_clocks(2000).report(0);
    rom.sub().write16(SUB + TRACE_BASE, 0).wait_clocks(2000);
    EXPECT_THAT(rom.run().sub, ElementsAre(0, 1));
}

TEST(GateArray, PeripheralResetClearsRegistersAndWithdrawsInterrupts) {
    BootRom rom;
    rom.sub_cpu.on_interrupt(4, sub_report(4));
    rom.main().write16(MAIN + WRITE_PROTECT, 0x0140).write16(MAIN + COMMANDS, 0x1234);
    rom.sub().write8(SUB + INT_MASK, 0x10).write8(SUB + DRIVE_CONTROL, 4);
    rom.sub().write8(SUB, 3).read16(SUB);
    rom.sub().write8(SUB + CHIP_RESET, 0).enable_interrupts().wait_clocks(2000);
    for (const u32 offset : {0x00, 0x02, 0x0A, 0x10, 0x32, 0x36, 0x40, 0x42}) {
        rom.sub().read16(SUB + offset);
    }
    EXPECT_THAT(rom.run().sub,
                ElementsAre(0x0301, 0x0001, 0x0141, 0xFFFF, 0, 0, 0x0100, 0x000F, 0xFFFF));
}

// A command is sent by writing its last word, whatever the value, and is answered at the drive's
// next tick. That comes a whole period after the interface is switched on, wherever the period
// had got to.
TEST(GateArray, DriveTicksAPeriodAfterItsInterfaceIsSwitchedOn) {
    BootRom rom;
    rom.sub().append(wait_for_tick()).wait_clocks(64'000);
    rom.sub().write16(SUB + DRIVE_SEND, 0xFFFF).read16(SUB + DRIVE_SEND);
    rom.sub().write16(SUB + STOPWATCH, 0).write8(SUB + DRIVE_CONTROL, 4);  // HOCK
    rom.sub().wait_until8(SUB + DRIVE_ANSWERED, 0xF0, 0xF0).read16(SUB + STOPWATCH);

    // 2,000,000 / 3 units, plus at most a line, in stopwatch ticks of 1536 units.
    EXPECT_THAT(rom.run().sub, ElementsAre(0, testing::AllOf(testing::Ge(434), testing::Le(437))));
}

BootRom counting_timer_interrupts(u8 reload) {
    BootRom rom;
    rom.sub_cpu.on_interrupt(3, Program68k{}.increment16(COUNTER));
    rom.sub_cpu.write16(SUB + INT_MASK - 1, 0x08)
        .write16(SUB + TIMER - 1, reload)
        .enable_interrupts();
    return rom;
}

TEST(GateArray, TimerExpiresOncePerPeriodAndAtMostOncePerLine) {
    constexpr int FRAMES = 30, LINES = FRAMES * 262;
    for (const int reload : {0, 1, 2, 3, 100, 255}) {
        Console console{counting_timer_interrupts(reload).game()};
        console.run_frames(3);
        const double expected =
            reload ? std::min<double>(LINES, LINES * 3184.0 / 1536 / reload) : 0;
        EXPECT_NEAR(counted_in(console, FRAMES), expected, 1) << "reload " << reload;
    }
}

// The countdown is taken at line ends, but the part of the line before the write is not counted.
TEST(GateArray, TimerFirstExpiresAWholePeriodAfterItIsWritten) {
    constexpr u8 RELOAD = 10;
    BootRom rom = counting_timer_interrupts(0);
    for (u16 turn = 1; turn <= 8; ++turn) {
        rom.sub_cpu.wait_clocks(97 * turn).write16(SUB + STOPWATCH, 0).write8(SUB + TIMER, RELOAD);
        rom.sub_cpu.wait_until16(COUNTER, 0xFFFF, turn).write8(SUB + TIMER, 0);
        rom.sub_cpu.read16(SUB + STOPWATCH);
    }
    // Ten ticks of 1536 units, at most a line more, and the stopwatch's own tick in progress.
    const auto period = testing::AllOf(testing::Ge(RELOAD), testing::Le(RELOAD + 3));
    EXPECT_THAT(rom.run().sub, testing::AllOf(testing::SizeIs(8), testing::Each(period)));
}

TEST(GateArray, TimerFasterThanALineNeverStops) {
    // Countdowns that the next reload would bring to exactly 0, and one about to overflow.
    const struct {
        u8 reload;
        s32 countdown;
    } cases[] = {{1, 1648}, {2, 112}, {1, INT_MIN + 5}};
    for (const auto& [reload, countdown] : cases) {
        Console console{counting_timer_interrupts(reload).game()};
        console.run_frames(3);
        Bytes state = console.save_state();
        std::memcpy(&mega_cd_block(state)[STATE_MCD_TIMER], &countdown, sizeof countdown);
        ASSERT_TRUE(console.load_state(state));
        EXPECT_EQ(counted_in(console, 2), 2 * 262) << "countdown " << countdown;
    }
}

TEST(GateArray, StopwatchCountsAcrossFramesAndWraps) {
    BootRom rom;
    rom.sub().wait_clocks(50'000).write16(SUB + STOPWATCH, 0x123).read16(SUB + STOPWATCH);
    for (int i = 0; i < 2; ++i) rom.sub().wait_clocks(3000 * 384).read16(SUB + STOPWATCH);
    rom.main().read16(MAIN + STOPWATCH);

    const Reports reports = rom.run();
    EXPECT_LE(reports.sub.at(0), 1);
    EXPECT_NEAR(reports.sub.at(1), 3000, 1);
    EXPECT_NEAR(reports.sub.at(2), 6000 - 4096, 2);
    EXPECT_NEAR(reports.main.at(0), reports.sub.at(2), 3);
}

TEST(GateArray, FontBitsBecomePixels) {
    BootRom rom;
    rom.sub().write8(SUB + FONT_COLOURS, 0x21).write16(SUB + FONT_BITS, 0x8601);
    for (u32 offset = 0x50; offset < 0x58; offset += 2) rom.sub().read16(SUB + offset);
    rom.sub().read8(SUB + FONT_DATA).read8(SUB + FONT_DATA + 7);
    EXPECT_THAT(rom.run().sub, ElementsAre(0x2111, 0x1221, 0x1111, 0x1112, 0x21, 0x12));
}

TEST(GateArray, HIntVectorShowsInTheBios) {
    BootRom rom;
    rom.main().read16(MAIN + HINT_VECTOR).write16(MAIN + HINT_VECTOR, 0xFD0C);
    rom.main().write16(0x72, 0xBAD).read16(0x70).read16(0x040072);
    EXPECT_THAT(rom.run().main, ElementsAre(0xFFFF, 0x00FF, 0xFD0C));
}

}  // namespace
