// The SSP1601 and its board, without a console round them.
#include <gmock/gmock.h>

#include <map>
#include <random>

#include "cart/cartridge.h"
#include "cart/svp/svp.h"
#include "cart/svp/svp_board.h"
#include "common/state_stream.h"
#include "svp/ssp_code.h"

namespace {

using namespace ssp;
using testing::ElementsAre;

constexpr u16 START = 0x400;
// Together the three constants make 0xF000, the value every case in the table loads into ST
// beforehand. A flag that an instruction leaves alone therefore shows up as still set.
constexpr u16 Z = 0x2000, N = 0x8000, UNUSED_FLAGS = 0x5000;
// The context follows 2048 bytes of program RAM and 131072 bytes of DRAM, which gives 133120. It
// takes 1280 bytes itself, which brings the whole to 134400.
constexpr u32 STATE_SIZE = 134400, STATE_CONTEXT = 133120;

SspContext& dsp() { return svp_board->ssp; }

// Writes straight into the board's copy of the program, not into the ROM, so a later svp_reset()
// overwrites what was put at START or above. The address is 16 bits wide and wraps from 0xFFFF to
// 0, which the test of the address wrap relies on.
void put(u16 address, const Code& words) {
    for (const u16 word : words) svp_board->program[address++] = word;
}

void power_on() {
    svp_init();
    svp_reset();
}

// Runs one line of the code, which ends in a loop.
void run(const Code& words) {
    // The added branch stands at START + words.size() and aims at itself, so the rest of the line
    // is spent there without touching the results. Code that jumps elsewhere never reaches it.
    put(START, code({words, bra(START + words.size())}));
    // Only PC is set here. Registers, RAM and pointers keep what the last run left, so a test must
    // set what it depends on or call power_on() again.
    dsp().regs[PC] = START;
    ssp_run();
}

// Loading A replaces its upper 16 bits and keeps the lower ones, so a full 32-bit value takes a
// second load through AL.
Code set_a(u32 value) { return code({ld(A, imm(value >> 16)), ld(AL, imm(value & 0xFFFF))}); }
Code set_xy(u16 x, u16 y) { return code({ld(X, imm(x)), ld(Y, imm(y))}); }

// The spare byte leaves room for a state that has grown, and the size check then sees it. The fill
// of 0xEE keeps a byte that is passed over without being written from looking like a zero.
std::vector<u8> saved() {
    std::vector<u8> state(STATE_SIZE + 1, 0xEE);
    StateWriter writer{state};
    svp_transfer(writer);
    state.resize(writer.position());
    return state;
}

void load(std::span<const u8> state) {
    StateReader reader{state};
    svp_transfer(reader);
}

// GoogleTest builds a new fixture for each test, so each one starts from power_on() although the
// board itself is global.
struct Ssp : testing::Test {
    Ssp() { power_on(); }
};

// A 16-bit operand lines up with the upper half of A: adding 3 to 0x00051234 gives 0x00081234. A
// and P take part with all 32 bits. P is twice X times Y, so 3 and 5 make 30, and MPYA turns 7
// into 37 while MPYS turns it into -23. With 0x8000 in both, the doubled product wraps to
// 0x80000000.
TEST_F(Ssp, LeavesTheAccumulatorAndFlags) {
    const struct {
        u32 a;
        Code code;
        u32 result;
        u16 flags;  // they all start set
    } cases[] = {
        {0x00051234, alu(ADD, imm(3)), 0x00081234, 0},
        {0x7FFF0000, alu(ADD, small(1)), 0x80000000, N},
        {0x00050001, alu(SUB, imm(5)), 0x00000001, 0},
        {0x00050000, alu(CMP, imm(5)), 0x00050000, Z},
        {0x00050000, alu(CMP, small(0xFF)), 0x00050000, N},
        {0x0FF01234, alu(AND, imm(0x00FF)), 0x00F00000, UNUSED_FLAGS},
        {0x01011234, alu(OR, imm(0x8001)), 0x81011234, UNUSED_FLAGS | N},
        {0xFFFF0000, alu(EOR, BLIND), 0, UNUSED_FLAGS | Z},
        {0x12348765, alu(SUB, A), 0, Z},
        {0x12348765, alu(ADD, A), 0x24690ECA, 0},
        {0x12348765, alu(AND, A), 0x12348765, UNUSED_FLAGS},
        {0x00000003, alu(ADD, AL), 0x00030003, 0},
        {0x00001234, ld(A, BLIND), 0xFFFF1234, 0xF000},
        {0x12345678, ld(A, EXT5), 0x00005678, 0xF000},
        {0x12345678, code({alu(CMP, A), ld(AL, ST)}), 0x12342000, Z},
        {1, code({set_xy(-3, 5), alu(ADD, P)}), u32(-29), N},
        {1, code({set_xy(0x8000, 0x8000), ld(A, P)}), 0x80000000, 0xF000},
        {0, code({set_xy(0x4000, 0x1234), ld(AL, P)}), 0x091A, 0xF000},
        {7, code({set_xy(3, 5), multiply(MPYA)}), 37, UNUSED_FLAGS},
        {7, code({set_xy(3, 5), multiply(MPYS)}), u32(-23), UNUSED_FLAGS | N},
        {7, multiply(MLD), 0, 0},
        {0x80000002, mod(SHR), 0xC0000001, UNUSED_FLAGS | N},
        {0x80008000, mod(SHL), 0x00010000, UNUSED_FLAGS},
        {1, mod(NEG, ZERO), 0xFFFFFFFF, UNUSED_FLAGS | N},
        {0x80000000, mod(NEG), 0x80000000, UNUSED_FLAGS | N},
        {0x80000000, mod(ABS), 0x80000000, UNUSED_FLAGS | N},
        {u32(-5), mod(ABS, NEGATIVE), 5, UNUSED_FLAGS},
        {0, mod(4), 0, UNUSED_FLAGS | Z},
        {1, code({mod(SHL, NOT_ZERO), mod(SHL, NOT_NEGATIVE), word(0x9013)}), 1, 0xF000},
        {1, {0x4001, 0x4201, 0x8401, 0xFA00, 0xFC00, 0xFFFF}, 1, 0xF000},  // no such instructions
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.code));
        // ST starts with all its flags set, so the conditions ZERO and NEGATIVE hold, while
        // NOT_ZERO and NOT_NEGATIVE make their instruction do nothing.
        run(code({set_a(c.a), ld(ST, imm(0xF000)), c.code}));
        EXPECT_EQ(dsp().a, c.result);
        EXPECT_EQ(dsp().regs[ST], c.flags);
    }
}

TEST_F(Ssp, FindsEachKindOfOperand) {
    const std::pair<Operand, u16> cases[] = {
        {Y, 0x1111},      {at(1), 0x0500},      {at(5), 0x3333},         {at(7, 2), 0x0501},
        {pointer(5), 20}, {through(1), 0xAAAA}, {through(7, 2), 0xBBBB}, {through(1, UP), 0},
    };
    for (const auto& [operand, value] : cases) {
        for (const Code& fetch : {ld(A, operand), alu(ADD, operand)}) {
            // The addition shows its operand only if A starts at zero. The reset also copies the
            // ROM over address 0x500, so the two words there must be put back after it, not
            // before.
            power_on();
            put(0x500, {0xAAAA, 0xBBBB});
            // Pointer 5 takes only the low byte of X, 0x14, and so reads as 20. Pointer 1 selects
            // RAM word 10, which holds 0x500, and through(1) goes on to the program word at that
            // address.
            run(code({set_xy(0x7F14, 0x1111), point(1, 10), point_from(5, X),
                      st_imm(1, STAY, 0x500), st_imm(5, STAY, 0x3333), st_imm(7, 2, 0x501),
                      fetch}));
            EXPECT_EQ(dsp().a >> 16, value) << std::hex << fetch[0];
        }
    }
}

// Reading through pointer 6 fetches the program word at 0x500 and then raises the address kept in
// RAM word 0x120 to 0x501; the pointer itself stays at 0x20. A is now 0x0501, which program_at_a()
// uses as an address to find 0xBBBB. At the end 0x0501 from word 0x120 and 0x0501 from word 0x1FF
// add up to 0x0A02 in the upper half.
TEST_F(Ssp, MovesWordsBetweenRamAndTheProgram) {
    put(0x500, {0x0501, 0xBBBB});
    run(code({ld(X, imm(0x500)), point(6, 0x20), st(6, STAY, X), ld(A, through(6)), st_a(0x1FF),
              ld(Y, program_at_a()), ld_a(0x120), alu(ADD, ram(0x1FF))}));
    EXPECT_EQ(dsp().ram[0x120], 0x501);
    EXPECT_EQ(dsp().pointer_regs[6], 0x20);
    EXPECT_EQ(dsp().regs[Y], 0xBBBB);
    EXPECT_EQ(dsp().a, 0x0A020000u);
}

TEST_F(Ssp, StepsPointersInABlockOnlyForReads) {
    const struct {
        // Goes into ST as the power of two that gives the block's size: 2 makes blocks of 4 words,
        // so 7 steps up to 4 and 4 steps down to 7. With 7 the block is 128 words, and 0xFF goes
        // to 0x80. Zero means the whole 256 words.
        u16 modulo;
        u8 before;
        Code code;
        u8 after;
    } cases[] = {
        {2, 7, ld(X, at(0, UP_MODULO)), 4},
        {2, 4, ld(X, at(0, DOWN_MODULO)), 7},
        {2, 7, ld(X, at(0, UP)), 8},
        {2, 7, st(0, UP_MODULO, X), 8},
        {2, 4, st(0, DOWN_MODULO, X), 3},
        {0, 0, ld(X, at(0, DOWN_MODULO)), 0xFF},
        {7, 0xFF, multiply(MLD, UP_MODULO), 0x80},
        {2, 7, ld(X, at(3, UP_MODULO)), 7},
    };
    for (const auto& c : cases) {
        // The last case reads by way of register 3, where the mode picks a word and steps nothing,
        // so pointer 0 must still be 7.
        run(code({ld(ST, imm(c.modulo)), point(0, c.before), c.code}));
        EXPECT_EQ(dsp().pointer_regs[0], c.after) << std::hex << c.code[0];
    }
}

// Each MPYA adds the product of the words loaded before it, and only then loads the next pair. MLD
// clears A and loads 2 and 10; the three steps add 20, -300 and 4000, each doubled, and leave the
// last pair, 9 and 8, in P. The second vector is read from its end, hence the start of pointer 4
// at 3.
TEST_F(Ssp, SumsTheProductsOfTwoVectors) {
    std::ranges::copy(std::array{2, -3, 4, 9}, &dsp().ram[0]);
    std::ranges::copy(std::array{8, 1000, 100, 10}, &dsp().ram[0x100]);
    const Code step = multiply(MPYA, UP, DOWN_MODULO);
    run(code({point(4, 3), multiply(MLD, UP, DOWN_MODULO), step, step, step}));
    EXPECT_EQ(dsp().a, 2u * (20 - 300 + 4000));
    EXPECT_EQ(dsp().p, 2u * 9 * 8);
}

TEST_F(Ssp, CallsAndReturnsOnARingOfSixWords) {
    put(0x500, code({alu(ADD, small(1)), ret()}));
    // The first call raises A to 1, so the ZERO call is passed over, its target word included, and
    // the third is taken. The load of X stands at START + 6 and reads PC as the address after
    // itself.
    run(code({call(0x500), call(0x500, ZERO), call(0x500, NOT_NEGATIVE), ld(X, PC)}));
    EXPECT_EQ(dsp().a >> 16, 2u);
    EXPECT_EQ(dsp().regs[X], START + 7);

    Code pushes;
    // The seventh push comes round to slot 0 and replaces the 1. The first pop returns that 7, and
    // the second steps back across the end of the ring to slot 5 for the 6.
    for (u16 value = 1; value <= 7; ++value) pushes = code({pushes, ld(STACK, imm(value))});
    run(code({pushes, ld(X, STACK), ld(Y, STACK)}));
    EXPECT_THAT(dsp().stack, ElementsAre(7, 2, 3, 4, 5, 6));
    EXPECT_EQ(dsp().regs[X], 7);
    EXPECT_EQ(dsp().regs[Y], 6);
}

TEST_F(Ssp, RunsEightHundredInstructionsALineAndCountsAJumpTwice) {
    const Code count = alu(ADD, imm(1));
    // A taken branch, a call and a load of PC count as two instructions, a branch not taken as
    // one. The second loop thus costs 3 a pass: 266 passes use 798, and the 2 left over allow one
    // more addition, making 267.
    const std::pair<Code, u32> loops[] = {
        {code({count, count, bra(START)}), 800 / 4 * 2},
        {code({count, ld(PC, imm(START))}), 800 / 3 + 1},
        {code({count, bra(START, ZERO), call(START)}), 800 / 4},
    };
    for (const auto& [loop, counted] : loops) {
        power_on();
        run(loop);
        EXPECT_EQ(dsp().a >> 16, counted);
    }

    power_on();
    put(0xFFFF, ld(X, imm(0x1234)));  // its second word lies at address 0
    dsp().regs[PC] = 0xFFFF;
    ssp_run();
    EXPECT_EQ(dsp().regs[X], 0x1234);
    // The load takes PC from 0xFFFF to 1, and the other 799 instructions of the line step over one
    // word each.
    EXPECT_EQ(dsp().regs[PC], 800);
}

TEST_F(Ssp, WritesAsThePortsModeSays) {
    using Words = std::map<u32, u16>;
    const struct {
        // The upper half holds the mode along with the top of the address. 0x1818 steps by 4 and
        // 0xB818 by -128. 0x4018 goes from an even word to the next and from an odd one 31
        // further, so 0x100, 0x101, 0x120. Modes with 0x0400 set leave alone the hex digits for
        // which a zero is written, so 0x8A00 over 0x1234 gives 0x8A34.
        u32 pointer;
        Words dram;  // that are no longer 0x1234
        u32 after;
    } cases[] = {
        {0x0018'0100, {{0x100, 0x000B}}, 0x0018'0100},
        {0x1818'0100, {{0x100, 0x8A00}, {0x104, 0x000B}}, 0x1818'0108},
        {0xB818'0100, {{0x100, 0x8A00}, {0x080, 0x000B}}, 0xB818'0000},
        {0x0C18'0100, {{0x100, 0x8A34}, {0x101, 0x123B}}, 0x0C18'0102},
        {0x4018'0100, {{0x100, 0x8A00}, {0x101, 0x000B}}, 0x4018'0120},
        {0x4418'0101, {{0x101, 0x8A34}, {0x120, 0x123B}}, 0x4418'0121},
        {0x0818'FFFF, {{0xFFFF, 0x8A00}}, 0x0819'0000},  // the carry leaves the DRAM
        {0x4818'0100, {}, 0x4818'0100},
        {0x0800'0100, {}, 0x0800'0100},
    };
    for (const auto& c : cases) {
        // Neither written value equals the fill, so a stored word always stands out, and the zero
        // digits in both show whether the old ones survive.
        svp_board->dram.fill(0x1234);
        run(code({aim_writes(PM4, c.pointer), ld(PM4, imm(0x8A00)), ld(PM4, imm(0x000B))}));
        Words changed;
        for (u32 i = 0; i < svp_board->dram.size(); ++i) {
            if (svp_board->dram[i] != 0x1234) changed[i] = svp_board->dram[i];
        }
        EXPECT_EQ(changed, c.dram) << std::hex << c.pointer;
        EXPECT_EQ(dsp().pmc, c.after);
    }
}

TEST_F(Ssp, ReadsAsThePortsModeSays) {
    store_word(&cartridge.rom[2 * 0xEFFFF], 0xAAAA);
    store_word(&cartridge.rom[2 * 0xF0000], 0xBBBB);
    // Each word holds its own address, so the value read tells which word the port chose.
    for (u32 i = 0; i < svp_board->dram.size(); ++i) svp_board->dram[i] = i;
    const struct {
        u32 pointer;
        u16 first, second;
    } cases[] = {
        {0x080E'FFFF, 0xAAAA, 0xBBBB}, {0x3018'0100, 0x100, 0x120}, {0x9018'0100, 0x100, 0x0FE},
        {0x0418'0100, 0, 0},           {0x001C'0400, 0, 0},         {0x380F'0000, 0, 0},
    };
    for (const auto& [pointer, first, second] : cases) {
        for (const Register port : {PM0, PM1, PM2, XST, PM4}) {
            // The write pointer is aimed elsewhere after the read pointer, so a port that mixed up
            // the two would not return the expected pair.
            run(code({ld(ST, imm(port % 2 ? 0x20 : 0x40)), aim_reads(port, pointer),
                      aim_writes(port, 0), ld(X, port), ld(Y, port)}));
            EXPECT_EQ(dsp().regs[X], first) << std::hex << pointer;
            EXPECT_EQ(dsp().regs[Y], second) << std::hex << pointer;
        }
    }
}

TEST_F(Ssp, AimsAPortOnlyByABlindAccessAfterBothHalvesOfPmc) {
    const struct {
        // A port is armed once both halves of PMC have been written, or read, as the last case
        // shows. Any other use of a port or of AL in between spends that, and one half alone is
        // not enough.
        Code code;
        u32 pointer;
        u16 x;
    } cases[] = {
        {code({set_pmc(0x0018'1234), ld(BLIND, PM1)}), 0x0018'1234, 0xFFFF},
        {code({set_pmc(0x0018'1234), ld(X, PM1), ld(BLIND, PM1)}), 0, 0},
        {code({set_pmc(0x0018'1234), ld(BLIND, AL), ld(X, PM1)}), 0, 0x7777},
        {code({ld(PMC, imm(5)), ld(X, PM1), aim_reads(PM1, 0x0018'1234)}), 0x0018'1234, 0x7777},
        {code({set_pmc(0x0018'1234), ld(X, PMC)}), 0, 0x1234},
        {code({aim_writes(PM2, 0x0018'1234), ld(Y, PMC), ld(X, PMC), ld(BLIND, PM1)}), 0x0018'1234,
         0x2343},
    };
    for (const auto& c : cases) {
        power_on();
        // X and PM1 get marks first: X still at 0xFFFF was not loaded since, and 0x7777 is the
        // plain value of PM1, read without any pointer.
        run(code({ld(X, BLIND), ld(PM1, imm(0x7777)), c.code}));
        EXPECT_EQ(dsp().pm_read_ptr[1], c.pointer) << &c - cases;
        EXPECT_EQ(dsp().regs[X], c.x) << &c - cases;
    }
}

TEST_F(Ssp, SleepsWhereItPollsUntilThe68000Writes) {
    const auto write = [](u32 address, u32 value) {
        const auto& bank = cpu_main.memory_map[bank_of(address)];
        address >= 0xA00000 ? svp_write_mailbox(address, value) : bank.write_word(address, value);
    };
    const auto steps_in_a_line = [] {
        // Counts instructions by the way PC moves, which holds as long as they are one word long
        // and none jumps.
        const u16 before = dsp().regs[PC];
        ssp_run();
        return dsp().regs[PC] - before;
    };
    const struct {
        u16 at;
        Register port;
        u32 waker, no_waker;
    } polls[] = {{0x0400, PM0, 0xA15000, 0xA15004},
                 {0xC28F, PM0, 0xA15002, 0x30FE08},
                 {0x042A, PM4, 0x30FE08, 0x30FE06},
                 {0x2789, PM4, 0x30FE06, 0x31FE06}};
    for (const auto& [at, port, waker, no_waker] : polls) {
        SCOPED_TRACE(at);
        power_on();
        // Aims the PM4 polls at the DRAM word which the waking address stands for: 0x30FE08 has
        // the bank offset 0xFE08 and so is word 0x7F04.
        dsp().pm_read_ptr[4] = 0x0018'0000 | bank_offset(waker) / 2;
        put(at - 1, code({ld(X, port), ld(X, port)}));
        dsp().regs[PC] = at - 1;
        EXPECT_EQ(steps_in_a_line(), 2);
        write(no_waker, 1);
        // Writing zero to the polled DRAM word must not wake the DSP; it goes on sleeping until a
        // nonzero value arrives.
        if (port == PM4) write(waker, 0);
        // A sleeping DSP still runs one instruction in each line.
        EXPECT_EQ(steps_in_a_line(), 1);
        write(waker, 1);
        dsp().regs[PC] = at;
        EXPECT_EQ(steps_in_a_line(), 800);
    }
}

TEST_F(Ssp, ResetKeepsTheProgramRamAndCopiesTheRomAgain) {
    // The write goes to the last word of program RAM, 0x3FF, and moves the pointer on to
    // 0x081C'8800. The push and the load of ST leave both registers nonzero, so that the reset has
    // something to clear.
    run(code({aim_writes(PM4, 0x081C'87FF), ld(PM4, imm(0x1234)), ld(STACK, X), ld(ST, BLIND)}));
    store_word(&cartridge.rom[0x1FFFE], 0x5678);
    svp_reset();
    // Clearing the ROM word after the reset proves that the board reads its own copy.
    store_word(&cartridge.rom[0x1FFFE], 0);
    EXPECT_EQ(svp_board->program[0x3FF], 0x1234);
    EXPECT_EQ(svp_board->program[START], 0);
    EXPECT_EQ(svp_board->program[0xFFFF], 0x5678);
    EXPECT_EQ(dsp().regs[PC], START);
    EXPECT_EQ(dsp().regs[ST] | dsp().regs[STACK], 0);
    EXPECT_EQ(dsp().pm_write_ptr[4], 0x081C'8800u);
}

TEST_F(Ssp, HasItsFieldsAtTheirPlacesInAState) {
    svp_board->program[0x3FF] = 0x1111;
    svp_board->dram[0] = 0x2222;
    // The single read of PMC near the end leaves one half counted, the 1 at offset 1156. It also
    // overwrites Y, which is why 5 is loaded again, so that P is 2 * 3 * 5 = 30.
    run(code({set_a(0x33334444), st_a(0x100), set_xy(3, 5), point(6, 0x66), ld(STACK, Y),
              ld(XST, X), aim_reads(PM1, 0x55556666), aim_writes(PM4, 0x77778888), ld(Y, PMC),
              ld(Y, imm(5))}));
    const auto state = saved();
    ASSERT_EQ(state.size(), STATE_SIZE);
    EXPECT_EQ(load_word(&state[2046]), 0x1111);
    EXPECT_EQ(load_word(&state[2048]), 0x2222);

    std::map<u32, u16> words;
    // Only words that are not zero are gathered, so a field stored at the wrong place appears as
    // an unexpected entry as well as a missing one.
    for (u32 i = 0; i < 1280; i += 2) {
        if (const u16 word = load_word(&state[STATE_CONTEXT + i])) words[i] = word;
    }
    // A register takes four bytes with its lower half first, so the upper half, which is what
    // regs[] shows, lies two bytes in.
    const auto high = [](Register number) { return 1024u + 4 * number + 2; };
    const std::map<u32, u16> expected{
        {512, 0x3333},         {high(BLIND), 0xFFFF}, {high(X), 3},     {high(Y), 5},
        {high(A) - 2, 0x4444}, {high(A), 0x3333},     {high(STACK), 1}, {high(PC), START + 25},
        {high(P) - 2, 30},     {high(PM0), 1},        {high(XST), 3},   {high(PMC) - 2, 0x8888},
        {high(PMC), 0x7777},   {1094, 0x66},          {1096, 5},        {1112, 0x6666},
        {1114, 0x5555},        {1148, 0x8888},        {1150, 0x7777},   {1156, 1}};
    EXPECT_EQ(words, expected);

    power_on();
    load(state);
    EXPECT_EQ(saved(), state);
}

TEST_F(Ssp, KeepsToItsStackWhateverIndexAStateHolds) {
    for (const u16 index : {7, 0x7FFF, 0xFFFF}) {
        auto state = saved();
        store_word(&state[STATE_CONTEXT + 1024 + 4 * STACK + 2], index);
        // The last slot gets the same value as the index. A pop with any index past the ring must
        // take slot 5, and a push must land in slot 0.
        store_word(&state[STATE_CONTEXT + 1096 + 2 * 5], index);
        load(state);
        run(ld(X, STACK));
        EXPECT_EQ(dsp().regs[X], index);
        load(state);
        run(ld(STACK, imm(index)));
        EXPECT_EQ(dsp().stack[0], index);
    }
}

// Chiefly for the sanitizers. The ROM's copy is the one thing that no program can change.
TEST_F(Ssp, StaysInsideItsMemoriesOnNoise) {
    // The default seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random;
    std::ranges::generate(svp_board->program, std::ref(random));
    const auto program = svp_board->program;
    for (int round = 0; round < 20; ++round) {
        std::vector<u8> state(STATE_SIZE);
        std::ranges::generate(state, std::ref(random));
        load(state);
        for (int line = 0; line < 100; ++line) {
            // A loaded state may say that the DSP is asleep, and it would then hardly run at all.
            dsp().wait_flags &= ~SSP_WAIT_ANY;
            dsp().regs[PC] = random();
            ssp_run();
        }
    }
    // The words below START are program RAM, which the noise may rewrite, so they are left out.
    EXPECT_TRUE(std::equal(program.begin() + START, program.end(), &svp_board->program[START]));
}

}  // namespace
