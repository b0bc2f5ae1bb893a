// Reset, and the exceptions that instructions raise.
#include "cpu68k/fixture.h"

namespace {

using testing::ElementsAre;

TEST_P(EitherCpu, ResetsFromTheMemoryOfBankZero) {
    start({}, 0x8015);
    cpu.memory_map[0].read_word = [](u32) { return 0u; };
    cpu.pc = 0;
    cpu.halt_bits = CPU68K_HALT_BUS;
    cpu.irq_level = 0x600;
    instance.reset();
    EXPECT_EQ(cpu.pc, CODE);
    EXPECT_EQ(a(7), SUPERVISOR_STACK);
    EXPECT_EQ(instance.get_reg(CPU68K_USP), USER_STACK);
    EXPECT_EQ(sr(), 0x2715u);
    EXPECT_EQ(cpu.halt_bits | cpu.irq_level, 0u);
    EXPECT_EQ(cpu.cycle_count, 40 * instance.clock);
}

TEST_P(EitherCpu, LeavesUserModeByEachException) {
    const struct {
        u16 opcode;
        u32 vector, stacked_pc, clocks;
    } cases[] = {
        {0x4AFC, 4, CODE, 34},       // ILLEGAL
        {0x4E74, 4, CODE, 34},       // the 68010's RTD
        {0x1008, 4, CODE, 34},       // MOVE.B A0,D0
        {0xA123, 10, CODE, 4},       // line A
        {0xF123, 11, CODE, 4},       // line F
        {0x007C, 8, CODE, 34},       // ORI to SR
        {0x027C, 8, CODE, 34},       // ANDI to SR
        {0x0A7C, 8, CODE, 34},       // EORI to SR
        {0x46D8, 8, CODE, 34},       // MOVE (A0)+,SR
        {0x4E60, 8, CODE, 34},       // MOVE A0,USP
        {0x4E68, 8, CODE, 34},       // MOVE USP,A0
        {0x4E70, 8, CODE, 34},       // RESET
        {0x4E72, 8, CODE, 34},       // STOP
        {0x4E73, 8, CODE, 34},       // RTE
        {0x4E4F, 47, CODE + 2, 38},  // TRAP #15
        {0x80FC, 5, CODE + 4, 42},   // DIVU #0,D0
        {0x81FC, 5, CODE + 4, 42},   // DIVS #0,D0
    };
    for (const auto& [opcode, vector, stacked_pc, clocks] : cases) {
        SCOPED_TRACE(testing::Message{} << std::hex << opcode);
        start({opcode, 0}, 0x831E);
        EXPECT_EQ(step(), clocks);
        EXPECT_EQ(cpu.pc, handler_of(vector));
        EXPECT_EQ(sr(), 0x231Eu);
        EXPECT_EQ(a(7), SUPERVISOR_STACK - 6);
        EXPECT_THAT(stack(3), ElementsAre(0x831E, 0, stacked_pc));
        EXPECT_EQ(instance.get_reg(CPU68K_USP), USER_STACK);
        EXPECT_EQ(a(0), DEVICE);
    }
}

TEST_P(EitherCpu, ReadsSrInUserModeAndNeverTraces) {
    start({0x40C0}, 0x8004);  // MOVE SR,D0
    step();
    EXPECT_EQ(d(0), 0x8004u);
    EXPECT_EQ(cpu.pc, CODE + 2);
}

TEST_F(MainCpu, StacksWhatAnAddressErrorInterrupted) {
    constexpr u32 ODD = 0x12C00101, READ = 0x11, WRITE = 0x01;
    const struct {
        const char* name;
        std::vector<u16> code;
        u32 access, address, words_fetched, a0, flags;
    } cases[] = {
        {"MOVE.W (A0)+,2(A1)", {0x3358, 2}, READ, ODD, 1, ODD + 2, 0},
        {"MOVE.W D0,2(A0)", {0x3140, 2}, WRITE, ODD + 2, 2, ODD, 4},
        {"MOVE.L D0,-(A0)", {0x2100}, WRITE, ODD - 2, 1, ODD - 4, 4},
        {"MOVEA.L (A0),A0", {0x2050}, READ, ODD, 1, ODD, 0},
        {"ADDI.L #0,-(A0)", {0x06A0, 0, 0}, READ, ODD - 4, 3, ODD - 4, 0},
        {"ADDX.W -(A1),-(A0)", {0xD149}, READ, ODD - 2, 1, ODD - 2, 0},
        {"CMPM.W (A1)+,(A0)+", {0xB149}, READ, ODD, 1, ODD + 2, 0},
        {"CLR.W (A0)", {0x4250}, WRITE, ODD, 1, ODD, 0},
        {"MOVE SR,(A0)", {0x40D0}, WRITE, ODD, 1, ODD, 0},
        {"MOVEM.L D0,-(A0)", {0x48E0, 0x8000}, WRITE, ODD - 2, 2, ODD, 0},
        {"MOVEM.W (A0)+,D0", {0x4C98, 0x0001}, READ, ODD, 2, ODD, 0},
        {"LINK A7,#0", {0x4E57, 0}, WRITE, ODD - 4, 1, ODD, 0},
        {"UNLK A7", {0x4E5F}, READ, ODD, 1, ODD, 0},
    };
    for (const auto& [name, code, access, address, words_fetched, a0, flags] : cases) {
        SCOPED_TRACE(name);
        start(code, 0x0300);
        a(0) = a(7) = ODD;
        EXPECT_EQ(step(), 50u);
        EXPECT_EQ(cpu.pc, handler_of(3));
        EXPECT_EQ(a(7), SUPERVISOR_STACK - 14);
        EXPECT_THAT(stack(7), ElementsAre(access, address >> 16, address & 0xFFFF, code[0],
                                          0x0300 | flags, 0, CODE + 2 * words_fetched));
        EXPECT_EQ(a(0), a0);
        EXPECT_EQ(bus_log, "");
    }
}

// Each handler tests its own addresses, so every one of them is tried.
TEST_F(MainCpu, LetsNoOddWordOntoTheBus) {
    static int odd_accesses;
    odd_accesses = 0;
    for (u32 bank = 1; bank < BANK_COUNT; ++bank) {
        cpu.memory_map[bank].read_word = [](u32 address) -> u32 {
            return odd_accesses += address % 2;
        };
        cpu.memory_map[bank].write_word = [](u32 address, u32) { odd_accesses += address % 2; };
    }
    // Extension words that are even keep a register odd; those that are odd make an odd address.
    for (const auto& [extension, reg] :
         {std::pair<u16, u32>{0xA000, 0x120001}, {0xA001, 0x120000}}) {
        for (u32 opcode = 0; opcode <= 0xFFFF; ++opcode) {
            start({static_cast<u16>(opcode), extension, extension, extension, extension});
            cpu.regs.fill(reg);
            a(2) = 0x120000;  // the index, and an even partner in two-address forms
            step();
            ASSERT_EQ(odd_accesses, 0) << std::hex << opcode;
        }
    }
}

TEST_F(MainCpu, NeverFaultsOnBytesOrTheBasePath) {
    const std::vector<u16> cases[] = {
        {0x1010},          // MOVE.B (A0),D0
        {0x303A, 0x0001},  // MOVE.W (1,PC),D0
        {0x4C90, 0x0000},  // MOVEM.W (A0) of no register
        {0x4E90},          // JSR (A0)
        {0x4E58},          // UNLK A0
    };
    for (const auto& code : cases) {
        start(code);
        a(0) = a(7) = 0x2001;
        step();
        EXPECT_NE(cpu.pc, handler_of(3)) << std::hex << code[0];
    }
}

TEST_F(MainCpu, MarksAnAddressErrorInsideAnotherException) {
    for (const auto& [opcode, vector, access] :
         {std::array<u16, 3>{0x4E40, 32, 0x15}, {0x4AFC, 4, 0x1D}}) {
        memory.put(handler_of(vector), {READ_A1_TO_D1});
        start({opcode});
        a(1) = 1;
        step();
        step();
        EXPECT_THAT(stack(1), ElementsAre(access));
    }
}

TEST_F(MainCpu, HaltsOnASecondAddressErrorBeforeRte) {
    memory.put(handler_of(3), {0x508F, RTE});  // ADDQ.L #8,A7
    start({READ_A1_TO_D1, READ_A1_TO_D1});
    a(1) = 1;
    for (int i = 0; i < 4; ++i) step();
    ASSERT_EQ(cpu.pc, handler_of(3));
    ASSERT_EQ(cpu.halt_bits, 0u);

    memory.put(handler_of(3), {READ_A1_TO_D1, ADDQ_TO_D7});
    cpu68k_run_until(10000);
    EXPECT_EQ(cpu.halt_bits, CPU68K_HALT_BUS);
    EXPECT_EQ(cpu.cycle_count, 10000u);
    EXPECT_EQ(a(7), SUPERVISOR_STACK - 14);
    EXPECT_EQ(d(7), 0u);

    start({READ_A1_TO_D1});
    a(1) = 1;
    step();
    EXPECT_EQ(cpu.pc, handler_of(3)) << "a reset forgets the first error";
}

}  // namespace
