// The run loop: where it ends, when it samples interrupts, and being entered from inside itself.
#include "cpu68k/fixture.h"

namespace {

using testing::ElementsAre;
using testing::Pair;

// Autovectors follow vector 24, so level n uses vector 24 + n: 28 for level 4, 30 for level 6.
constexpr u32 LEVEL_4 = handler_of(28), LEVEL_6 = handler_of(30);
// BRA with a displacement of -2, counted from the word after the opcode, so it lands on itself.
constexpr u16 LOOP_FOR_EVER = 0x60FE;

// The comparison is strict. Level 3 under mask 3 waits, level 4 under mask 3 is taken, and level 7
// gets no exemption from mask 7.
TEST_P(EitherCpu, TakesAnInterruptOnlyAboveItsMask) {
    const struct {
        u32 mask, level;
        bool taken;
    } cases[] = {{0, 1, true}, {3, 3, false}, {3, 4, true}, {6, 7, true}, {7, 7, false}};
    for (const auto& [mask, level, taken] : cases) {
        SCOPED_TRACE(testing::Message{} << "mask " << mask << ", level " << level);
        // User mode with trace and carry set, so that the SR checked below shows which bits the
        // exception changes and which it keeps.
        start({NOP}, 0x8001 | mask << 8);
        // The level is held where SR has its mask, in bits 8-10.
        cpu.irq_level = level << 8;
        instance.run_until(cpu.cycle_count);
        EXPECT_EQ(bus_log, "") << "a run of no length samples nothing";

        // A step that takes the interrupt costs its 44 clocks and nothing more: neither the NOP
        // nor the handler's first instruction has run.
        EXPECT_EQ(step(), taken ? 44u : 4u);
        if (!taken) continue;
        EXPECT_EQ(bus_log, "ack " + std::to_string(level));
        EXPECT_EQ(cpu.pc, handler_of(24 + level));
        // Trace is cleared, supervisor mode is set, the mask rises to the level taken, and carry
        // survives.
        EXPECT_EQ(sr(), 0x2001 | level << 8);
        // The frame holds the old SR, then the high and low words of the PC. CODE is stacked
        // because the NOP has yet to run.
        EXPECT_THAT(stack(3), ElementsAre(0x8001 | mask << 8, 0, CODE));
    }
}

TEST_P(EitherCpu, TakesTheUninitialisedVectorForAnEmptyAutovector) {
    // Each vector is 4 bytes long, so this empties the entry of level 4.
    memory.put_long(28 * 4, 0);
    start({NOP}, 0x2000);
    cpu.irq_level = 0x400;
    step();
    EXPECT_EQ(cpu.pc, handler_of(15));
}

// The first write raises level 6 in the middle of the run, but the NOP after it still runs. Only
// the load of SR makes the run loop look at the level again.
TEST_P(EitherCpu, SamplesALevelRaisedMidRunOnlyWhenSrIsLoaded) {
    on_write = [this] { cpu.irq_level = 0x600; };
    start({WRITE_D0_TO_A0, NOP, MOVE_TO_SR, 0x2100}, 0x2000);
    // The MOVE and the NOP end at clock 12, so a target of 13 just lets the MOVE to SR begin. It
    // and the interrupt then carry the run on to clock 72.
    instance.run_until(13 * instance.clock);
    EXPECT_EQ(cpu.pc, LEVEL_6);
    EXPECT_THAT(stack(3), ElementsAre(0x2100, 0, CODE + 8));
    EXPECT_EQ(cpu.cycle_count, (8 + 4 + 16 + 44) * instance.clock);
}

// RTE pops the whole frame before SR is loaded, and the new SR may let the interrupt in.
TEST_P(EitherCpu, TakesAnInterruptThatRteUnmasksAtTheAddressItPopped) {
    start({RTE});
    // Makes room for the 6-byte frame that RTE is to pop: SR 0, then the PC 0x3000.
    a(7) -= 6;
    memory.put(a(7), {0x0000, 0, 0x3000});
    cpu.irq_level = 0x600;
    // One step covers both RTE and the interrupt, because loading the popped SR lowers the mask to
    // 0.
    EXPECT_EQ(step(), 20u + 44);
    EXPECT_EQ(cpu.pc, LEVEL_6);
    // The pop brought A7 back to the top before the interrupt pushed its own 6 bytes.
    EXPECT_EQ(a(7), SUPERVISOR_STACK - 6);
    EXPECT_THAT(stack(3), ElementsAre(0x0000, 0, 0x3000));
    // The popped SR selects user mode, yet the new frame must go to the supervisor stack and leave
    // USP alone.
    EXPECT_EQ(instance.get_reg(CPU68K_USP), USER_STACK);
}

TEST_P(EitherCpu, StopsUntilAnInterruptAboveTheNewMask) {
    // The handler counts once and then spins, so D7 does not depend on how long the run lasts.
    memory.put(LEVEL_4, {ADDQ_TO_D7, LOOP_FOR_EVER});
    start({STOP, 0x2300, ADDQ_TO_D7});
    // Equal to the mask that STOP loads, so it must not wake the CPU.
    cpu.irq_level = 0x300;
    for (const u32 target : {1001, 2002}) {
        instance.run_until(target);
        // A stopped CPU ends exactly on the target, with no instruction to carry it past.
        EXPECT_EQ(cpu.cycle_count, target);
        EXPECT_EQ(cpu.pc, CODE + 4);
    }
    cpu.irq_level = 0x400;
    instance.run_until(3003);
    EXPECT_EQ(d(7), 1u);
    EXPECT_THAT(stack(3), ElementsAre(0x2300, 0, CODE + 4));

    // An interrupt that is already due is taken at once, but the run is over all the same.
    start({STOP, 0x2300});
    cpu.irq_level = 0x400;
    instance.run_until(1001);
    EXPECT_EQ(cpu.pc, LEVEL_4);
    EXPECT_EQ(cpu.halt_bits, 0u);
    EXPECT_EQ(cpu.cycle_count, 1001u);
}

TEST_P(EitherCpu, IsWokenFromAPollButNotFromAHaltedBus) {
    constexpr u32 POLLED_REGISTER = 0x100;
    start({NOP}, 0x2000);
    cpu.irq_level = 0x400;
    // The interrupt ends the wait on the polled register, but the bus halt remains and keeps the
    // exception from being taken.
    cpu.halt_bits = CPU68K_HALT_BUS | POLLED_REGISTER;
    instance.run_until(1001);
    EXPECT_EQ(cpu.pc, CODE);
    EXPECT_EQ(cpu.halt_bits, CPU68K_HALT_BUS);
    EXPECT_EQ(cpu.cycle_count, 1001u);

    cpu.halt_bits = POLLED_REGISTER;
    step();
    EXPECT_EQ(cpu.pc, LEVEL_4);
    EXPECT_EQ(cpu.halt_bits, 0u);
}

// The open bus needs the PC, every chip the clock, and a stall or a lockup moves the clock.
TEST_P(EitherCpu, SharesItsPcAndClockWithABusHandler) {
    // The read handler below is a lambda without captures, so it reaches the CPU and the list
    // through statics. Both outlive the test body, which is why they are set afresh on each entry.
    static Cpu68kState* running;
    static std::vector<std::pair<u32, u32>> seen;
    running = &cpu;
    seen.clear();
    cpu.memory_map[bank_of(DEVICE)].read_word = [](u32) -> u32 {
        seen.emplace_back(running->pc, running->cycle_count);
        running->cycle_count += 100;
        return 0;
    };
    on_write = [this] {
        seen.emplace_back(cpu.pc, cpu.cycle_count);
        // Acts as a device that uses up the rest of the run.
        cpu.cycle_count = cpu.cycle_target;
    };
    start({NOP, 0x3168, 2, 4, ADDQ_TO_D7});  // MOVE.W 2(A0),4(A0)
    instance.run_until(1000);
    // The PC counts the extension words fetched so far, one at the read and two at the write. The
    // clock still stands at the start of the MOVE, after the NOP's 4 clocks, plus the 100 cycles
    // that the read handler added.
    EXPECT_THAT(seen, ElementsAre(Pair(CODE + 6, 4 * instance.clock),
                                  Pair(CODE + 8, 4 * instance.clock + 100)));
    // The MOVE's own 20 clocks are added on top of the clock that the write handler moved to the
    // target.
    EXPECT_EQ(cpu.cycle_count, 1000 + 20 * instance.clock);
    EXPECT_EQ(d(7), 0u);
}

TEST_P(EitherCpu, FinishesAnInstructionAfterARunInsideIt) {
    on_write = [this] {
        step();
        // The inner step has a target of its own and must put the outer one back.
        EXPECT_EQ(cpu.cycle_target, 17 * instance.clock);
    };
    // MOVE.W D0,2(A0) takes 12 clocks, and the NOP inside it 4.
    start({0x3140, 2, NOP, ADDQ_TO_D7, ADDQ_TO_D7});
    // The MOVE and the inner NOP use 16 clocks, one short of 17, so one ADDQ starts and ends at
    // 24. The second must not start.
    instance.run_until(17 * instance.clock);
    EXPECT_EQ(d(7), 1u);
    EXPECT_EQ(cpu.cycle_count, (12 + 4 + 8) * instance.clock);
}

// The inner step executes STOP. The outer run must notice this when its MOVE ends, or it would go
// on to the ADDQ.
TEST_P(EitherCpu, EndsTheOuterRunWhenAnInnerOneHalts) {
    on_write = [this] { step(); };
    start({WRITE_D0_TO_A0, STOP, 0x2700, ADDQ_TO_D7});
    instance.run_until(1000);
    EXPECT_EQ(d(7), 0u);
    EXPECT_GE(cpu.cycle_count, 1000u);
}

TEST_F(MainCpu, TakesAnAddressErrorAfterARunInsideAnInstruction) {
    on_write = [this] { step(); };
    start({WRITE_D0_TO_A0, NOP, READ_A1_TO_D1});
    // A word read at an odd address raises the address error, vector 3.
    a(1) = 1;
    // The MOVE and the inner NOP end at clock 12, so the faulting read still begins before 13.
    cpu68k_run_until(13 * 7);
    EXPECT_EQ(cpu.pc, handler_of(3));
    EXPECT_EQ(cpu.cycle_count, (8 + 4 + 50) * 7u);
}

// The device raises level 6 at each write, as the VDP does at the write that enables it.
class DelayedInterrupt : public Cpu68kFixture {
protected:
    DelayedInterrupt() {
        on_write = [] { cpu68k_set_irq_delayed(6); };
    }
};

TEST_F(DelayedInterrupt, LetsOneMoreInstructionRun) {
    start({WRITE_D0_TO_A0, 0x0687, 0, 1, ADDQ_TO_D7}, 0x2000);  // ADDI.L #1,D7
    // The write, the ADDI inside it and the interrupt all fall within one step.
    EXPECT_EQ(step(), 8u + 16 + 44);
    EXPECT_EQ(d(7), 1u);
    EXPECT_EQ(cpu.pc, LEVEL_6);
    EXPECT_THAT(stack(3), ElementsAre(0x2000, 0, CODE + 8));
}

TEST_F(DelayedInterrupt, ComesBetweenTheWordsOfALongMove) {
    start({0x2080, ADDQ_TO_D7}, 0x2000);  // MOVE.L D0,(A0)
    // There are no clocks for the ADDQ: after the first word of a long move, the interrupt comes
    // without an extra instruction.
    EXPECT_EQ(step(), 12u + 44);
    // The second write asks for level 6 again, but the mask is 6 by then, so there is one
    // acknowledge.
    EXPECT_EQ(bus_log, "w16 0=0, ack 6, w16 2=0");
    EXPECT_EQ(d(7), 0u);
}

TEST_F(DelayedInterrupt, IsNotRaisedAgainByItsExtraInstruction) {
    // The PC tells the writes apart: the first asks for level 4, and the second, which is the
    // extra instruction, for level 6.
    on_write = [this] { cpu68k_set_irq_delayed(cpu.pc == CODE + 2 ? 4 : 6); };
    start({WRITE_D0_TO_A0, WRITE_D0_TO_A0, ADDQ_TO_D7}, 0x2000);
    step();
    EXPECT_EQ(bus_log, "w16 0=0, w16 0=0, ack 4");
    // A delay within the delay would have run the ADDQ.
    EXPECT_EQ(d(7), 0u);
}

TEST_F(DelayedInterrupt, LeavesTheOuterInstructionItsRegisters) {
    start({0x48A0, 0x8000, ADDQ_TO_D7}, 0x2000);  // MOVEM.W D0,-(A0)
    a(0) = DEVICE + 0x100;
    step();
    EXPECT_EQ(a(0), DEVICE + 0x100 - 2);
    // The interrupt pushed its frame while the MOVEM was still under way, and the MOVEM must not
    // put the old A7 back.
    EXPECT_EQ(a(7), SUPERVISOR_STACK - 6);
}

TEST_F(DelayedInterrupt, IsAbandonedWithTheOuterInstructionByAnAddressError) {
    const struct {
        std::vector<u16> code;
        const char* cycles;
        u32 clocks;
    } cases[] = {
        {{0x4290, READ_A1_TO_D1}, "w16 0=0", 20},         // CLR.L (A0)
        {{0x48D0, 0x0003, READ_A1_TO_D1}, "w16 0=0", 8},  // MOVEM.L D0/D1,(A0)
        {{0x0188, 0x0000, READ_A1_TO_D1}, "w8 0=0", 16},  // MOVEP.W D0,0(A0)
    };
    memory.put(handler_of(3), {WRITE_D0_TO_A0, ADDQ_TO_D7});
    for (const auto& [code, cycles, clocks] : cases) {
        start(code, 0x2000);
        a(1) = 1;
        // CLR.L and MOVEP.W are charged in full though cut short, MOVEM only its base of 8 without
        // the time of its registers. The address error adds 50.
        EXPECT_EQ(step(), clocks + 50);
        EXPECT_EQ(cpu.pc, handler_of(3));
        // The second write of the outer instruction never happens.
        EXPECT_EQ(bus_log, cycles);

        step();
        EXPECT_EQ(d(7), 1u) << "the next one is delayed as usual";
        EXPECT_EQ(cpu.pc, LEVEL_6);
    }
}

TEST_F(DelayedInterrupt, OnlySetsTheLevelUnlessAnInstructionIsRunning) {
    start({NOP, READ_A1_TO_D1}, 0x2000);
    // Were the next instruction run, it would end in an address error.
    a(1) = 1;
    step();
    cpu68k_set_irq_delayed(6);
    EXPECT_EQ(cpu.pc, CODE + 2);
    EXPECT_EQ(cpu.cycle_count, 4 * 7u);
    EXPECT_EQ(cpu.irq_level, 0x600u);

    // Halted on the bus, or asleep on a register that the instruction polled.
    for (const u32 halt : {CPU68K_HALT_BUS, 0x100u}) {
        on_write = [this, halt] {
            // The halt is set inside the write, before the level is raised, so no extra
            // instruction may run.
            cpu.halt_bits = halt;
            cpu68k_set_irq_delayed(6);
        };
        start({WRITE_D0_TO_A0, ADDQ_TO_D7}, 0x2000);
        step();
        EXPECT_EQ(d(7), 0u);
        EXPECT_EQ(cpu.irq_level, 0x600u);
        EXPECT_EQ(cpu.pc, CODE + 2);
    }
}

TEST_F(DelayedInterrupt, LeavesAnOuterInstructionToFinishAfterAnInnerRun) {
    // The first write runs the CPU inside the outer MOVEM. There the next MOVE raises the
    // interrupt, and its extra instruction ends in an address error.
    static int writes;
    writes = 0;
    on_write = [this] {
        const int write = ++writes;
        if (write == 1) step();
        if (write == 2) cpu68k_set_irq_delayed(6);
    };
    start({0x4890, 0x0003, WRITE_D0_TO_A0, READ_A1_TO_D1}, 0x2000);  // MOVEM.W D0/D1,(A0)
    a(1) = 1;
    step();
    // The last write is the MOVEM's second register: the address error abandoned the inner MOVE
    // but not the outer instruction.
    EXPECT_EQ(bus_log, "w16 0=0, w16 0=0, w16 2=0");
    EXPECT_EQ(cpu.pc, handler_of(3));
}

}  // namespace
