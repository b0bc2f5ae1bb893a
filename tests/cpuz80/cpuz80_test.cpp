// What the vectors do not show: interrupts, slices, rare operands, meddling hooks and states.
#include <gmock/gmock.h>

#include "common/state_stream.h"
#include "cpuz80/cpuz80_rig.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using Accesses = std::vector<Access>;

// The core's clock counts this many units to a T-state, so expected times are written as T-states
// multiplied by T.
constexpr u32 T = CPUZ80_CLOCK_MULTIPLIER;
constexpr u8 NOP = 0x00, HALT = 0x76, EI = 0xFB, DD = 0xDD, ED = 0xED, FD = 0xFD;
constexpr auto READ = Access::READ, WRITE = Access::WRITE;

struct Z80 : testing::Test, Z80Rig {
    Z80() { start({}); }

    // Begins a case afresh, with the code at 0x100 and NOP everywhere else. Mode 1 makes 0x38 the
    // entry of an interrupt. A test has to set after_access after this call, because power_on()
    // clears it.
    static void start(std::initializer_list<u8> code) {
        memory.fill(NOP);
        power_on();
        put(0x100, code);
        cpu_z80.pc = 0x100;
        cpu_z80.sp = 0x8000;
        cpu_z80.im = 1;
    }

    // Sets the flip-flops directly instead of running EI, so no instruction has to pass before the
    // interrupt is taken.
    static void raise_enabled_interrupt() {
        cpu_z80.iff1 = cpu_z80.iff2 = 1;
        cpuz80_set_irq(1);
    }

    static u16 top_of_stack() { return load_word(&memory[cpu_z80.sp]); }

    static std::vector<u8> saved() {
        // The filling is not zero, so a reserved byte that the core left unwritten would not pass
        // for one saved as 0. The block is larger than a state and is cut to what was written.
        std::vector<u8> block(100, 0xEE);
        StateWriter writer{block};
        cpuz80_save_state(writer);
        block.resize(writer.position());
        return block;
    }
};

TEST_F(Z80, EntersAnInterruptAsItsModeAndTheDeviceSay) {
    // Static, so that the hook below can use them without a capture.
    static int answer, acknowledges;
    // The return address 0x0100 goes below the stack pointer of 0x8000, low byte at the lower
    // address and written first.
    const Accesses push{{WRITE, 0x7FFE, 0x00}, {WRITE, 0x7FFF, 0x01}};
    const auto push_and_read = [&](Access low, Access high) {
        return Accesses{push[0], push[1], low, high};
    };
    // In mode 0 the answer is an instruction: 0xCD1234 is CALL 1234h, 0xC31234 is JP 1234h, which
    // pushes nothing, and -41 has the low byte 0xD7, which is RST 10h. In mode 2 only the low byte
    // counts, below I: I = 0xFF with -1 gives the vector address 0xFFFF, whose high byte is then
    // read from 0x0000.
    const struct {
        u8 im, i;
        int answer;
        u16 pc;
        u32 t_states;
        Accesses accesses;
    } cases[] = {
        {1, 0, 0xCD1234, 0x0038, 13, push},
        {0, 0, bus_ack_z80_irq(0), 0x0038, 13, push},
        {0, 0, -41, 0x0010, 13, push},
        {0, 0, 0xCD1234, 0x1234, 19, push},
        {0, 0, 0xC31234, 0x1234, 12, {}},
        {7, 0, 0xC31234, 0x1234, 12, {}},  // only a damaged state has such a mode
        {2, 0x12, 0x40, 0x0000, 19, push_and_read({READ, 0x1240, 0}, {READ, 0x1241, 0})},
        {2, 0xFF, -1, 0x5678, 19, push_and_read({READ, 0xFFFF, 0x78}, {READ, 0x0000, 0x56})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << +c.im << ", answer " << c.answer);
        start({});
        put(0xFFFF, {0x78, 0x56});
        cpu_z80.im = c.im;
        cpu_z80.i = c.i;
        cpu_z80.wz = 0xAAAA;
        answer = c.answer;
        acknowledges = 0;
        cpu_z80.irq_ack = [](int) { return ++acknowledges, answer; };
        // The pushes and the vector reads come before the cost of the entry is added to the clock.
        after_access = [] { EXPECT_EQ(cpu_z80.cycles, 0u); };
        raise_enabled_interrupt();
        step();
        EXPECT_EQ(cpu_z80.pc, c.pc);
        EXPECT_EQ(cpu_z80.wz, c.pc);
        EXPECT_EQ(cpu_z80.cycles, c.t_states * T);
        EXPECT_EQ(accesses, c.accesses);
        // Mode 1 has a fixed entry and asks the device nothing. The other modes ask exactly once.
        EXPECT_EQ(acknowledges, c.im != 1);
        EXPECT_EQ(cpu_z80.iff1 | cpu_z80.iff2 | cpu_z80.r, 0);
    }
}

TEST_F(Z80, SamplesNoInterruptWithoutTimeToRun) {
    raise_enabled_interrupt();
    // The first clock already stands at the target and the second is the locked one. In both cases
    // the pending interrupt must leave PC and the clock alone.
    for (const u32 clock : {1000u, CPUZ80_LOCKED_CLOCK}) {
        cpu_z80.cycles = clock;
        cpuz80_run_until(1000);
        EXPECT_EQ(cpu_z80.pc, 0x100);
        EXPECT_EQ(cpu_z80.cycles, clock);
    }
}

TEST_F(Z80, TakesAnInterruptOneInstructionAfterTheLastEi) {
    for (const bool in_one_slice : {true, false}) {
        // The second EI renews the delay, and DD FD 23 counts as one instruction, INC IY, with its
        // prefixes. The return address is therefore 0x106, after all three of its bytes.
        start({NOP, EI, EI, DD, FD, 0x23, NOP});
        cpuz80_set_irq(4);
        // NOP, EI, EI, INC IY with a spare prefix, then the entry in mode 1. Running to this end
        // in single steps shows that the delay after EI survives the end of a slice.
        const u32 end = (4 + 4 + 4 + 14 + 13) * T;
        while (cpu_z80.cycles < end) cpuz80_run_until(in_one_slice ? end : cpu_z80.cycles + 1);
        EXPECT_EQ(cpu_z80.pc, 0x38);
        EXPECT_EQ(top_of_stack(), 0x106);
    }
}

TEST_F(Z80, TakesAnInterruptBetweenTheBytesOfABlock) {
    start({ED, 0xB0});
    cpu_z80.bc = 10;
    // Each pass of LDIR makes one read and one write, so the sixth access is the write of the
    // third pass. The count has then gone from 10 to 7, and R has advanced by two for each pass.
    after_access = [] { accesses.size() == 6 ? raise_enabled_interrupt() : void(); };
    cpuz80_run_until((3 * 21 + 13) * T);
    EXPECT_EQ(cpu_z80.pc, 0x38);
    // The return address is the block instruction itself, so the remaining seven bytes are copied
    // after the handler.
    EXPECT_EQ(top_of_stack(), 0x100);
    EXPECT_EQ(cpu_z80.bc, 7);
    EXPECT_EQ(cpu_z80.r, 6);
}

// Random registers all but never make a block instruction stop.
TEST_F(Z80, EndsABlockWhenItsCountRunsOutOrItsByteIsFound) {
    // For LDDR with BC = 0x0101, 256 passes repeat at 21 T-states and the last takes 16. A repeat
    // leaves WZ at PC + 1, here 0x0101. The last byte read is 0, so A + 0 = 0x42, whose bit 1
    // becomes flag bit 5: with Z kept from before, the flags are 0x60.
    const struct {
        u8 opcode;
        u16 bc;
        u32 passes, t_states;
        u16 bc_after, wz;
        u8 flags;
    } cases[] = {
        {0xB0, 0x0001, 1, 16, 0x0000, 0xAAAA, 0x40},               // LDIR
        {0xB8, 0x0101, 257, 256 * 21 + 16, 0x0000, 0x0101, 0x60},  // LDDR
        {0xB1, 0x0002, 2, 21 + 16, 0x0000, 0x0102, 0x22},          // CPIR
        {0xB1, 0x0003, 3, 2 * 21 + 16, 0x0000, 0x0102, 0x42},      // found in the last byte
        {0xB1, 0x0000, 3, 2 * 21 + 16, 0xFFFD, 0x0102, 0x46},      // 0 counts as 65536
        {0xB9, 0x0001, 1, 16, 0x0000, 0xAAA9, 0x02},               // CPDR
        {0xB2, 0x01FF, 1, 20, 0x00FF, 0x0200, 0x40},               // INIR
        {0xBA, 0x0000, 256, 255 * 25 + 20, 0x0000, 0x00FF, 0x55},  // INDR
        {0xB3, 0x0310, 3, 2 * 21 + 16, 0x0010, 0x0011, 0x44},      // OTIR
        {0xBB, 0x0100, 1, 16, 0x0000, 0xFFFF, 0x51},               // OTDR
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << +c.opcode << " with BC " << c.bc);
        start({ED, c.opcode});
        // A is 0x42, so a compare going up finds its byte at the third address, unless the count
        // runs out first.
        put(0x4000, {0x02, 0x00, 0x42});
        cpu_z80.af = 0x4240;
        cpu_z80.bc = c.bc;
        cpu_z80.hl = 0x4000;
        cpu_z80.de = 0x6000;
        cpu_z80.wz = 0xAAAA;
        port_input = 0x01;
        // A repeating instruction leaves PC on itself, and each step() runs one pass of it.
        for (u32 pass = 0; pass < c.passes; ++pass) step();
        EXPECT_EQ(cpu_z80.pc, 0x102);
        EXPECT_EQ(cpu_z80.cycles, c.t_states * T);
        EXPECT_EQ(cpu_z80.bc, c.bc_after);
        EXPECT_EQ(cpu_z80.wz, c.wz);
        EXPECT_EQ(low_byte(cpu_z80.af), c.flags);
    }
}

TEST_F(Z80, WrapsAddressesAtTheTopOfMemory) {
    // With A = 0xFF, OUT (0FFh),A leaves WZ at 0xFF00, while IN A,(0FFh) adds one to the whole of
    // 0xFFFF and leaves 0x0000. LDIR starts with BC = 0, which counts as 65536, so it repeats: PC
    // stays at 0xFFFF and WZ is PC + 1, which is 0.
    const struct {
        std::array<u8, 3> code;
        u16 pc, wz;
    } cases[] = {
        {{0xCD, 0x34, 0x12}, 0x1234, 0x1234},  // CALL, with its operand at 0
        {{0xD3, 0xFF}, 0x0001, 0xFF00},        // OUT (n),A carries nothing into the high byte
        {{0xDB, 0xFF}, 0x0001, 0x0000},        // IN A,(n) does
        {{0x2A, 0xFF, 0xFF}, 0x0002, 0x0000},  // LD HL,(nn)
        {{ED, 0xB0}, 0xFFFF, 0x0000},          // LDIR
        {{HALT}, 0xFFFF, 0xAAAA},
    };
    for (const auto& [code, pc, wz] : cases) {
        start({});
        // Only the first byte lies at 0xFFFF. The others wrap to 0x0000 and 0x0001, and those that
        // a row leaves out are 0, a NOP.
        put(0xFFFF, {code[0], code[1], code[2]});
        cpu_z80.pc = 0xFFFF;
        cpu_z80.af = 0xFF00;
        cpu_z80.wz = 0xAAAA;
        step();
        EXPECT_EQ(std::pair(cpu_z80.pc, cpu_z80.wz), std::pair(pc, wz)) << +code[0];
    }
}

TEST_F(Z80, HaltRefreshesEveryFourTStatesToTheEndOfTheSlice) {
    // Time passes in whole steps of four T-states, so a target one unit past 4 * T gives 8. With a
    // prefix, DD and HALT take the first 8 T-states and two refreshes, and nine more steps reach
    // 44 and R = 11.
    const struct {
        bool prefixed;
        u32 target, t_states, r;
    } cases[] = {{false, 1, 4, 1},           {false, 4 * T, 4, 1},
                 {false, 4 * T + 1, 8, 2},   {false, 40 * T, 40, 10},
                 {true, 40 * T + 1, 44, 11}, {false, 1200 * T, 1200, 300 % 256}};
    for (const auto& c : cases) {
        start({c.prefixed ? DD : HALT, HALT});
        // The line is raised while interrupts are off, which must not end the halt.
        cpuz80_set_irq(1);
        cpuz80_run_until(c.target);
        EXPECT_EQ(cpu_z80.cycles, c.t_states * T) << c.target;
        EXPECT_EQ(cpu_z80.r, c.r) << c.target;

        raise_enabled_interrupt();
        step();
        // The handler returns to the byte after HALT, which is one further on if there is a
        // prefix.
        EXPECT_EQ(top_of_stack(), 0x101 + c.prefixed);
        EXPECT_FALSE(cpu_z80.halted);
    }
}

TEST_F(Z80, HaltAfterEiEndsAtOnceIfAnInterruptWaits) {
    start({EI, HALT});
    cpuz80_set_irq(1);
    // EI, HALT, the entry in mode 1 and then ten NOPs from 0x38. HALT is the one instruction that
    // EI protects, and no time is spent waiting in it.
    cpuz80_run_until((4 + 4 + 13 + 10 * 4) * T);
    EXPECT_EQ(cpu_z80.pc, 0x38 + 10);
    EXPECT_EQ(top_of_stack(), 0x102);
}

TEST_F(Z80, TakesTheNmiOnARisingEdgeOnly) {
    start({EI, HALT});
    // ED 45 is RETN, which copies IFF2 back to IFF1.
    put(0x66, {ED, 0x45});
    cpuz80_run_until(8 * T);
    cpuz80_set_nmi(1);
    // The line is already high, so this call must not enter again; a second entry would add
    // another 11 T-states. The first one entered at once, without a run.
    cpuz80_set_nmi(1);
    EXPECT_EQ(cpu_z80.pc, 0x66);
    EXPECT_EQ(cpu_z80.wz, 0x66);
    EXPECT_EQ(cpu_z80.cycles, (8 + 11) * T);
    EXPECT_EQ(cpu_z80.iff1, 0);

    step();
    // Only after the line has been low does raising it count as a new edge.
    cpuz80_set_nmi(0);
    EXPECT_EQ(cpu_z80.pc, 0x102);
    EXPECT_EQ(cpu_z80.iff1, 1);
    cpuz80_set_nmi(1);
    EXPECT_EQ(cpu_z80.pc, 0x66);
    EXPECT_EQ(top_of_stack(), 0x102);
}

TEST_F(Z80, HooksSeeTheEndOfTheInstructionAndTheLowByteFirst) {
    start({DD, 0xE3, 0xDB, 0x7E});  // EX (SP),IX; IN A,(7Eh)
    put(0xFFFF, {0x11, 0x22});
    cpu_z80.sp = 0xFFFF;
    cpu_z80.ix = 0x4433;
    std::vector<std::pair<u32, u32>> seen;
    // The clock and PC already stand at the end of the instruction at its first access: 23
    // T-states and 0x102 for the exchange. IN starts at 23, before the target of 24, and so runs
    // to 34.
    after_access = [&] { seen.emplace_back(cpu_z80.cycles / T, cpu_z80.pc); };
    port_input = 0x55;
    cpuz80_run_until(24 * T);
    EXPECT_EQ(accesses, (Accesses{{READ, 0xFFFF, 0x11},
                                  {READ, 0x0000, 0x22},
                                  {WRITE, 0xFFFF, 0x33},
                                  {WRITE, 0x0000, 0x44},
                                  {Access::PORT_READ, 0x007E, 0x55}}));
    EXPECT_EQ(seen.front(), std::pair(23u, 0x102u));
    EXPECT_EQ(seen.back(), std::pair(34u, 0x104u));
}

TEST_F(Z80, FetchesFromAPageThatAWriteHasJustSwitched) {
    static std::array<u8, CPUZ80_PAGE_SIZE> other_page;
    other_page.fill(0x04);  // INC B
    start({0x77});
    // The core has to look the page up again after the write. If it kept the old pointer, it would
    // run the NOPs of `memory` and B would stay 0.
    after_access = [] { cpu_z80.fetch_map[0] = other_page.data(); };
    cpuz80_run_until((7 + 3 * 4) * T);
    EXPECT_EQ(cpu_z80.bc, 0x0300);
}

TEST_F(Z80, GoesOnFromWhereARunInsideAHookStopped) {
    start({0x77, 0x04, 0x04, HALT});  // LD (HL),A; INC B; INC B
    // The write comes at 7 T-states. The run inside takes the first INC B, to 11, and the outer
    // run goes on with the second, to 15. Ten steps of HALT then reach 55, so R is 1 + 2 + 10 =
    // 13. An instruction run twice or skipped would show in B.
    after_access = [] { cpuz80_run_until(8 * T); };
    cpuz80_run_until(55 * T);
    EXPECT_EQ(cpu_z80.bc, 0x0200);
    EXPECT_EQ(cpu_z80.cycles, 55 * T);
    EXPECT_EQ(cpu_z80.r, 13);

    // A longer run inside leaves the outer slice its own end, even once the clock is set back.
    start({0x77, HALT});
    after_access = [] {
        cpuz80_run_until(1000 * T);
        cpu_z80.cycles = 0;
    };
    cpuz80_run_until(40 * T);
    EXPECT_EQ(cpu_z80.cycles, 40 * T);
}

TEST_F(Z80, StaysLockedUpThroughCostsAddedAfterTheAccess) {
    const auto locks_up = [](std::initializer_list<u8> code, auto trigger) {
        start(code);
        // B and BC are above 1, so the block instructions below repeat and add the cost of a
        // repeat after the access. The calls and returns are taken, because Z is set after
        // power-on.
        cpu_z80.bc = 0x0505;
        after_access = [] { cpu_z80.cycles = CPUZ80_LOCKED_CLOCK; };
        trigger();
        return cpu_z80.cycles == CPUZ80_LOCKED_CLOCK;
    };
    EXPECT_TRUE(locks_up({0xCC, 0x00, 0x01}, step)) << "CALL Z";
    EXPECT_TRUE(locks_up({0xC8}, step)) << "RET Z";
    for (const u8 block : {0xB0, 0xB2, 0xB3}) EXPECT_TRUE(locks_up({ED, block}, step)) << +block;
    EXPECT_TRUE(locks_up({}, [] { raise_enabled_interrupt(), step(); }));
    EXPECT_TRUE(locks_up({}, [] { cpuz80_set_nmi(1); }));
}

TEST_F(Z80, ObeysTheLastOfSeveralPrefixes) {
    // Each extra prefix costs 4 T-states but does not advance R again: DD DD 23 takes 4 + 10
    // T-states with R = 2, the same R as INC IX with a single prefix. SP is 0x8000 and HL is 0,
    // hence the sum in the ED rows.
    const struct {
        std::array<u8, 4> code;
        u16 hl, ix, iy;
        u32 t_states, r;
    } cases[] = {
        {{DD, DD, 0x23}, 0, 1, 0, 14, 2},
        {{DD, FD, 0x23}, 0, 0, 1, 14, 2},
        {{FD, FD, DD, 0x23}, 0, 1, 0, 18, 2},
        {{DD, ED, 0x7A}, 0x8000, 0, 0, 19, 3},  // ADC HL,SP ignores the prefix
        {{DD, FD, ED, 0x7A}, 0x8000, 0, 0, 23, 3},
    };
    for (const auto& [code, hl, ix, iy, t_states, r] : cases) {
        start({code[0], code[1], code[2], code[3]});
        step();
        EXPECT_EQ(std::tuple(cpu_z80.hl, cpu_z80.ix, cpu_z80.iy, cpu_z80.cycles, cpu_z80.r),
                  std::tuple(hl, ix, iy, t_states * T, r));
    }
}

TEST_F(Z80, ResumesALongChainOfPrefixesAsIfItWereUnbroken) {
    for (u32 length = 200; length < 240; ++length) {
        start({});
        std::fill_n(&memory[0x100], length - 1, DD);
        put(0x100 + length - 1, {FD, 0x23});  // INC IY
        step();
        raise_enabled_interrupt();
        // A step may stop inside the chain. Each time, the state goes through a save, a power-on
        // and a load, so the pending prefix has to be part of it, and the waiting interrupt must
        // not break in. The limit on the clock ends the loop if IY never changes.
        while (cpu_z80.iy == 0 && cpu_z80.cycles < 10000 * T) {
            const auto block = saved();
            power_on();
            StateReader reader{block};
            cpuz80_load_state(reader);
            step();
        }
        // The prefixes take 4 T-states each and the opcode 6 more, so a chain of 200 takes 806.
        EXPECT_EQ(cpu_z80.cycles, (4 * length + 6) * T);
        EXPECT_EQ(cpu_z80.r, 2);
        step();
        EXPECT_EQ(top_of_stack(), 0x100 + length + 1);
    }
}

TEST_F(Z80, EndsTheSliceInMemoryFullOfPrefixes) {
    memory.fill(FD);
    cpuz80_run_until(4'000'000 * T);
    // No instruction ever completes here, yet the run has to stop, and it stops exactly on the
    // target, which is a multiple of 4 T-states.
    EXPECT_EQ(cpu_z80.cycles, 4'000'000 * T);
}

TEST_F(Z80, RunsHarmlesslyWithoutABoard) {
    cpuz80_init();
    EXPECT_EQ(cpu_z80.af, 0x0040);
    // A write through the default map must not change what is fetched, or the byte at 0x38 would
    // no longer be RST 38h.
    cpu_z80.write_map[0][0x38] = NOP;
    cpuz80_run_until(100 * 11 * T);  // every fetch is RST 38h
    EXPECT_EQ(cpu_z80.pc, 0x38);
    // SP starts at 0 and each of the 100 restarts pushes two bytes.
    EXPECT_EQ(cpu_z80.sp, 0x10000 - 200);
    cpu_z80.write_port(0, 0);
    EXPECT_EQ(cpu_z80.read_mem(0xFFFE) & cpu_z80.read_port(0), 0xFF);
    EXPECT_TRUE(accesses.empty());
}

// Loads a block in which every byte is its own offset, plus one.
void load_counting_block() {
    std::array<u8, CPUZ80_REGISTER_BLOCK_SIZE> block;
    // No reserved byte is 0 on loading, so the zeros seen after a save come from the core and not
    // from this block.
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = i + 1;
    StateReader reader{block};
    cpuz80_load_state(reader);
}

TEST_F(Z80, HasItsFieldsAtTheirPlacesInAState) {
    // Cleared to show that loading a state puts the board's hook back.
    cpu_z80.irq_ack = nullptr;
    load_counting_block();
    const Z80State& z = cpu_z80;
    // Each pair takes four bytes, low byte first, of which the upper two are unused. SP lies at
    // offset 4, where the bytes 0x05 and 0x06 make 0x0605.
    EXPECT_THAT((std::array{z.pc, z.sp, z.af, z.bc, z.de, z.hl, z.ix, z.iy, z.wz, z.af_alt,
                            z.bc_alt, z.de_alt, z.hl_alt}),
                ElementsAreArray({0x0201, 0x0605, 0x0A09, 0x0E0D, 0x1211, 0x1615, 0x1A19, 0x1E1D,
                                  0x2221, 0x2625, 0x2A29, 0x2E2D, 0x3231}));
    EXPECT_THAT((std::array{z.r, z.r_bit7, z.iff1, z.iff2, z.halted, z.im, z.i, z.nmi_level,
                            z.irq_level, z.ei_shadow}),
                ElementsAre(0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3E, 0x3F));
    EXPECT_EQ(z.cycles, 0x44434241u);
    EXPECT_EQ(z.irq_ack, bus_ack_z80_irq);

    const auto block = saved();
    ASSERT_EQ(block.size(), 76u);
    for (u32 i = 0; i < block.size(); ++i) {
        // The unused halves of the thirteen pairs, two single bytes among the byte fields, and
        // whatever follows the clock at 0x40 to 0x43.
        const bool reserved = (i < 0x34 && i % 4 >= 2) || i == 0x3C || i == 0x3F || i >= 0x44;
        EXPECT_EQ(block[i], reserved ? 0 : i + 1) << i;
    }
}

TEST_F(Z80, ResetClearsOnlyTheControlState) {
    load_counting_block();
    auto expected = saved();
    // PC, the address latch, R to I, and the shadow of EI.
    for (const int i : {0x00, 0x01, 0x20, 0x21, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3E}) {
        expected[i] = 0;
    }
    cpuz80_reset();
    EXPECT_EQ(saved(), expected);
}

}  // namespace
