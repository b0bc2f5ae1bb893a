// What the vectors cannot show of single instructions: which words are valid, the order of bus
// cycles, and the results that the manual leaves undefined.
#include "common/state_stream.h"
#include "cpu68k/fixture.h"

INSTANTIATE_TEST_SUITE_P(, EitherCpu, testing::Values(&MAIN_CPU, &SUB_CPU),
                         testing::PrintToStringParamName());

namespace {

TEST_P(EitherCpu, KnowsExactlyThe68000sOpcodes) {
    std::array<int, 48> by_vector{};
    for (u32 opcode = 0; opcode <= 0xFFFF; ++opcode) {
        // The registers and extension words keep every write clear of the vectors.
        start({static_cast<u16>(opcode), 0x2000, 0x2000, 0x2000, 0x2000});
        std::fill_n(cpu.regs.begin(), CPU68K_A7, 0x120000);
        const u32 clocks = step();
        ASSERT_TRUE(clocks >= 4 || opcode == STOP) << std::hex << opcode;
        for (const u32 vector : {4, 10, 11}) {
            by_vector[vector] += cpu.pc == handler_of(vector) && stack(3)[2] == CODE;
        }
    }
    // ILLEGAL is one of the 45,816 valid words.
    EXPECT_EQ(by_vector[4], 0x10000 - 2 * 0x1000 - 45816 + 1);
    EXPECT_EQ(by_vector[10], 0x1000);
    EXPECT_EQ(by_vector[11], 0x1000);
}

TEST_P(EitherCpu, MakesItsBusCyclesInOrder) {
    const struct {
        const char* name;
        std::vector<u16> code;
        const char* cycles;
    } cases[] = {
        {"MOVE.L D0,(A0)", {0x2080}, "w16 10=1122, w16 12=3344"},
        {"MOVE.L D0,-(A0)", {0x2100}, "w16 e=3344, w16 c=1122"},
        {"MOVE.B D0,(A0)", {0x1080}, "w8 10=44"},
        {"CLR.L -(A0)", {0x42A0}, "w16 c=0, w16 e=0"},
        {"ADD.L D0,(A0)", {0xD190}, "r16 10, r16 12, w16 10=1122, w16 12=3344"},
        {"MOVEM.L D0/A0,-(A0)", {0x48E0, 0x8080}, "w16 e=10, w16 c=1c0, w16 a=3344, w16 8=1122"},
        {"MOVEM.W (A0)+,D0/D1", {0x4C98, 0x0003}, "r16 10, r16 12"},
        {"MOVEM.W (A0)+,none", {0x4C98, 0x0000}, ""},
        {"MOVEP.L D0,1(A0)", {0x01C8, 0x0001}, "w8 11=11, w8 13=22, w8 15=33, w8 17=44"},
        {"ST (A0)", {0x50D0}, "w8 10=ff"},
        {"MOVE SR,(A0)", {0x40D0}, "w16 10=2700"},
        {"NBCD (A0) of 0", {0x4810}, "r8 10"},
        {"TAS (A0)", {0x4AD0}, &cpu == &cpu_main ? "r8 10" : "r8 10, w8 10=80"},
        {"TST.L into the bank", {0x4AB9, 0x00BF, 0xFFFE}, "r16 0"},
        {"MOVE.L out of the bank", {0x23C0, 0x00C0, 0xFFFE}, "w16 fffe=1122"},
        {"MOVE.L into the bank", {0x23C0, 0x00BF, 0xFFFE}, "w16 0=3344"},
        {"MOVEM.L D0/D1 into the bank", {0x48F9, 0x0003, 0x00BF, 0xFFFC}, "w16 0=0, w16 2=0"},
        {"MOVEM.W into the bank,D0/D1", {0x4CB9, 0x0003, 0x00BF, 0xFFFE}, "r16 0"},
    };
    for (const auto& [name, code, cycles] : cases) {
        start(code);
        d(0) = 0x11223344;
        a(0) = 0x01000000 + DEVICE + 0x10;
        step();
        EXPECT_EQ(bus_log, cycles) << name;
    }
}

TEST_P(EitherCpu, FetchesAndStacksPastTheHandlers) {
    // MOVE.W (2,PC),D0; BSR.B to an RTS; LINK A6,#0; UNLK A6; TRAP #0
    memory.put(DEVICE, {0x303A, 0x0002, 0x6108, 0x4E56, 0x0000, 0x4E5E, 0x4E40, 0x4E75});
    start({});
    cpu.pc = DEVICE;
    a(7) = DEVICE + 0x100;
    for (int i = 0; i < 6; ++i) step();
    EXPECT_EQ(d(0), 0x6108u);
    EXPECT_EQ(cpu.pc, handler_of(32));
    EXPECT_EQ(bus_log, "");
}

TEST_P(EitherCpu, FollowsABankThatIsSwitchedUnderIt) {
    static std::array<u8, BANK_SIZE> other_bank;
    store_word(&other_bank[CODE + 2], 0x7E05);  // MOVEQ #5,D7
    on_write = [this] { cpu.memory_map[0].base = other_bank.data(); };
    start({WRITE_D0_TO_A0, ADDQ_TO_D7});
    instance.run_until(12 * instance.clock);
    EXPECT_EQ(d(7), 5u);
}

TEST_P(EitherCpu, NarrowsWhatAHandlerReturns) {
    const struct {
        std::vector<u16> code;
        u32 d1, sr;
    } cases[] = {
        {{0x1210}, 0x00000001, 0x2700},          // MOVE.B (A0),D1
        {{0xD210}, 0x00000001, 0x2700},          // ADD.B (A0),D1
        {{0x8250}, 0x00000101, 0x2700},          // OR.W (A0),D1
        {{0x2210}, 0x01010101, 0x2700},          // MOVE.L (A0),D1
        {{0x0308, 0x0000}, 0x00000101, 0x2700},  // MOVEP.W 0(A0),D1
    };
    device_value = 0xFFFF0101;
    for (const auto& [code, d1, expected_sr] : cases) {
        start(code);
        step();
        EXPECT_EQ(d(1), d1) << std::hex << code[0];
        EXPECT_EQ(sr(), expected_sr) << std::hex << code[0];
    }
}

TEST_P(EitherCpu, KeepsUncheckedOddAccessesInsideTheirBanks) {
    cpu_main.addr_check_enabled = false;
    memory.put(0x02FFFE, {0x1111, 0x2222});
    start({0x2211, 0x3280, WRITE_D0_TO_A0});  // MOVE.L (A1),D1; MOVE.W D0,(A1)
    d(0) = 0xABCD;
    a(1) = 0x02FFFF;
    a(0) = DEVICE + 1;
    for (int i = 0; i < 3; ++i) step();
    EXPECT_EQ(d(1), 0x11112222u);
    EXPECT_EQ(memory.long_word(0x02FFFE), 0xABCD2222u);
    EXPECT_EQ(bus_log, "w16 1=abcd");

    memory.put(0x02FFFE, {0x2E3C, 0x1234, 0x5678});  // MOVE.L #$12345678,D7
    cpu.pc = 0x02FFFF;
    step();
    EXPECT_EQ(d(7), 0x12345678u);
}

TEST_P(EitherCpu, GivesTheCornerCasesOfD1IntoD0) {
    constexpr u32 C = FLAG_C, V = FLAG_V, Z = FLAG_Z, N = FLAG_N, X = FLAG_X;
    constexpr u16 ABCD = 0xC101, SBCD = 0x8101, NBCD = 0x4800, DIVU = 0x80C1, DIVS = 0x81C1;
    constexpr u16 MULU = 0xC0C1, MULS = 0xC1C1, CHK = 0x4181, ROL = 0xE3B8, ROXR = 0xE2B0,
                  ASL = 0xE3A0;
    const struct {
        u16 opcode;
        u32 d0, d1, flags, result, result_flags, clocks;
    } cases[] = {
        {ABCD, 0x45, 0x38, Z, 0x83, N | V, 6},
        {ABCD, 0x99, 0x01, Z, 0x00, X | Z | C, 6},
        {ABCD, 0x8F, 0x05, 0, 0xFA, X | N | V | C, 6},
        {SBCD, 0x00, 0x01, Z | V, 0x99, X | N | C, 6},
        {SBCD, 0x95, 0x01, N, 0x94, 0, 6},
        {SBCD, 0x0F, 0x01, 0, 0x08, 0, 6},
        {NBCD, 0x20, 0, 0, 0x80, X | N | V | C, 6},
        {NBCD, 0xA0, 0, Z, 0x00, X | Z | C, 6},
        {NBCD, 0xFF, 0, X | V, 0xFF, N, 6},
        {MULU, 0xFFFF, 0xFFFF, 0, 0xFFFE0001, N, 70},
        {MULS, 0xFFFF, 0xFFFF, 0, 1, 0, 40},
        {DIVU, 0x00010000, 1, Z | C, 0x00010000, N | Z | V, 10},
        {DIVU, 0xFFFEFFFF, 0xFFFF, 0, 0xFFFEFFFF, N, 76},
        {DIVU, 0, 1, 0, 0, Z, 136},
        {DIVS, 0x80000000, 0xFFFF, C, 0x80000000, N | V, 18},
        {DIVS, 0x80000000, 0x8000, 0, 0x80000000, N | V, 18},
        {DIVS, 0x00008000, 1, 0, 0x00008000, N | V, 148},
        {DIVS, 0xFFFF8000, 1, 0, 0x00008000, N, 154},
        {CHK, 0, 0, N | V | C, 0, N | Z, 10},
        {ROL, 0x80000001, 32, X, 0x80000001, X | N | C, 72},
        {ROL, 0x80000001, 64, C, 0x80000001, N, 8},
        {ROXR, 0x80000001, 33, X, 0x80000001, X | N | C, 74},
        {ASL, 0xFFFFFFFF, 32, 0, 0, X | Z | V | C, 72},
    };
    for (const auto& [opcode, d0, d1, flags, result, result_flags, clocks] : cases) {
        SCOPED_TRACE(testing::Message{} << std::hex << opcode << ' ' << d0 << ' ' << d1);
        start({opcode}, 0x2700 | flags);
        d(0) = d0;
        d(1) = d1;
        EXPECT_EQ(step(), clocks);
        EXPECT_EQ(d(0), result);
        EXPECT_EQ(sr(), 0x2700 | result_flags);
    }
}

TEST_P(EitherCpu, CountsOnlyAnUncountedLoopAsPolling) {
    start({0x51C8, 0xFFFE});  // DBF D0 to itself
    d(0) = 1;
    for (const u32 mask_after : {0, 5}) {
        cpu.poll.mask = 5;
        step();
        EXPECT_EQ(cpu.poll.mask, mask_after);
    }
}

TEST_F(MainCpu, SavesAndLoadsItsRegistersInEitherMode) {
    for (const u32 saved_sr : {0x8315, 0x240A}) {
        start({}, saved_sr);
        d(7) = 0x11223344;
        cpu.cycle_count = 1234;
        cpu.irq_level = 0xABCD0EFF;
        cpu.halt_bits = CPU68K_HALT_STOP;
        std::array<u8, CPU68K_REGISTER_BLOCK_SIZE + 1> block{};
        StateWriter writer{block};
        cpu68k_save_state(writer);
        EXPECT_EQ(writer.position(), 90u);
        EXPECT_EQ(load_word(&block[28]), 0x3344);
        EXPECT_EQ(load_word(&block[68]), saved_sr);
        EXPECT_EQ(load_word(&block[70]), USER_STACK);
        EXPECT_EQ(load_word(&block[78]), 1234);

        start({});
        a(7) = cpu.stack_slots[0] = cpu.pc = 0x2000;
        cpu68k_set_irq(6);
        StateReader reader{block};
        cpu68k_load_state(reader);
        EXPECT_EQ(bus_log, "");
        EXPECT_EQ(sr(), saved_sr);
        EXPECT_EQ(d(7), 0x11223344u);
        EXPECT_EQ(cpu.pc, CODE);
        EXPECT_EQ(a(7), saved_sr & 0x2000 ? SUPERVISOR_STACK : USER_STACK);
        EXPECT_EQ(cpu68k_get_reg(CPU68K_USP), USER_STACK);
        EXPECT_EQ(cpu68k_get_reg(CPU68K_SSP), SUPERVISOR_STACK);
        EXPECT_EQ(cpu.cycle_count, 1234u);
        EXPECT_EQ(cpu.irq_level, 0x600u);
        EXPECT_EQ(cpu.halt_bits, CPU68K_HALT_STOP);
    }
}

}  // namespace
