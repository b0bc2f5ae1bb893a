// The interpreter has a handler for each shape of opcode, and short cuts through the ports. Here it
// is held against a model that takes every instruction apart as it comes.
#include <gmock/gmock.h>

#include <memory>
#include <random>
#include <span>

#include "cart/cartridge.h"
#include "cart/svp/ssp_ports.h"
#include "cart/svp/svp.h"

namespace {

// Executes SSP1601 code on a board of its own, decoding each opcode by fields and testing every
// group in turn, so that the library's ssp_run can be compared with it. step() fetches a word,
// finds its operand and passes the result through write(), which holds the side effects of each
// register. Ports and PMC go through the library's own functions, so those are shared and not
// checked independently. run() repeats step() until the budget is spent or a wait flag is set.
struct Model {
    SvpBoard& board;
    SspContext& ssp = board.ssp;
    u16& pc = ssp.regs[SSP_REG_PC];
    u16& status = ssp.regs[SSP_REG_ST];
    u16& depth = ssp.regs[SSP_REG_STACK];
    int budget = 800;

    u16 fetch() { return board.program[pc++]; }
    // Doubling as unsigned keeps the extreme case defined: 0x8000 times itself is 1 << 30, and
    // twice that is 0x80000000.
    u32 product() const { return 2u * (s16(ssp.regs[SSP_REG_X]) * s16(ssp.regs[SSP_REG_Y])); }

    u16 read(u32 reg) {
        // fetch() has already moved on, so pc - 1 is the address of the last word fetched.
        if (ssp_is_port(reg)) return ssp_read_port(board, reg, pc - 1);
        // Six levels: popping at depth 0 wraps to entry 5.
        if (reg == SSP_REG_STACK) return ssp.stack[depth = depth ? depth - 1 : 5];
        if (reg == SSP_REG_A) return ssp.a >> 16;
        if (reg == SSP_REG_AL) return ssp.a & 0xFFFF;
        if (reg == SSP_REG_P) return product() >> 16;
        if (reg == SSP_REG_PMC) return ssp_read_pmc(ssp);
        return reg == SSP_REG_EXT5 ? 0 : ssp.regs[reg];
    }

    void write(u32 reg, u16 value) {
        if (ssp_is_port(reg)) ssp_write_port(board, reg, value, pc - 1);
        if (reg == SSP_REG_X || reg == SSP_REG_Y || reg == SSP_REG_ST) ssp.regs[reg] = value;
        if (reg == SSP_REG_A) ssp.a = value << 16 | (ssp.a & 0xFFFF);
        if (reg == SSP_REG_AL) ssp.a = (ssp.a & 0xFFFF0000) | value;
        // Depth may stand at 6 after a sixth push; the remainder brings the next one back to entry
        // 0.
        if (reg == SSP_REG_STACK) depth %= 6, ssp.stack[depth++] = value;
        // A jump costs one instruction more than its own.
        if (reg == SSP_REG_PC) pc = value, --budget;
        if (reg == SSP_REG_PMC) ssp_write_pmc(ssp, value);
    }

    u16& pointed(u32 bank, u32 operand, bool reading) {
        const u32 number = operand & 3, step = operand >> 2 & 3;
        // Number 3 is no pointer: the step field then addresses one of the first four words of the
        // bank.
        if (number == 3) return ssp.ram[bank * 256 + step];
        u8& pointer = ssp.pointer_regs[bank * 4 + number];
        u16& word = ssp.ram[bank * 256 + pointer];
        // Only reads with a modulo step stay within a block, of 1 << n words for the low three
        // status bits n. With n = 3, pointer 0x17 steps up to 0x10. If n is 0, or on a write, the
        // pointer wraps at 256.
        const u32 moving = reading && step >= 2 && status % 8 ? (1 << status % 8) - 1 : 0xFF;
        pointer = (pointer & ~moving) | ((pointer + std::array{0, 1, -1, 1}[step]) & moving);
        return word;
    }

    // Loads and the ALU number their forms of operand alike.
    u16 operand(u32 form, u32 op) {
        const u32 bank = op >> 8 & 1;
        const bool indirects = (op & 3) == 3 || (op & 0xC) == 0;
        if (form == 0) return read(op & 0xF);
        if (form == 1) return pointed(bank, op, true);
        if (form == 3) return ssp.ram[op & 0x1FF];
        if (form == 4) return fetch();
        // Form 5 takes a RAM word as a program address and increments that word, not the pointer.
        if (form == 5) return indirects ? board.program[pointed(bank, op, false)++] : 0;
        return form == 9 ? ssp.pointer_regs[bank * 4 + (op & 3)] : op & 0xFF;
    }

    u32 flagged(u32 result, u16 cleared = 0xA000) {
        // Bit 15 of the status is the sign and bit 13 zero. Arithmetic also clears the two flags
        // beside them, logic leaves those alone.
        status = (status & ~cleared) | (result ? result >> 16 & 0x8000 : 0x2000);
        return result;
    }

    void alu(u32 operation, u32 form, u32 op) {
        const u32 reg = form == 0 ? op & 0xF : 0;
        // A and P take part with all 32 bits. Other operands fill the upper half only, so an
        // immediate 1 counts as 0x10000.
        const u32 value = reg == SSP_REG_A   ? ssp.a
                          : reg == SSP_REG_P ? product()
                                             : operand(form, op) << 16;
        if (operation == 1) ssp.a = flagged(ssp.a - value, 0xF000);
        // The comparison sets the flags and drops the result.
        if (operation == 3) flagged(ssp.a - value, 0xF000);
        if (operation == 4) ssp.a = flagged(ssp.a + value, 0xF000);
        if (operation == 5) ssp.a = flagged(ssp.a & value);
        if (operation == 6) ssp.a = flagged(ssp.a | value);
        if (operation == 7) ssp.a = flagged(ssp.a ^ value);
    }

    void multiply(u32 group, u32 op) {
        if (group == 0x5B) ssp.a = 0, status &= 0x0FFF;
        // The old X and Y are accumulated first; the pair loaded below counts for the next
        // multiplication.
        if (group != 0x5B) ssp.a = flagged(group == 0x4B ? ssp.a + product() : ssp.a - product());
        ssp.regs[SSP_REG_X] = pointed(0, op, true);
        ssp.regs[SSP_REG_Y] = pointed(1, op >> 4, true);
    }

    void step() {
        const u32 op = fetch(), group = op >> 9, form = group & 0xF;
        const u32 reg = op >> 4 & 0xF, bank = op >> 8 & 1, a = ssp.a;
        // Field 0 always holds; 5 tests zero and 7 the sign, against the bit that elsewhere
        // selects the bank.
        const bool holds = reg == 0 || (reg == 5 && (status >> 13 & 1u) == bank) ||
                           (reg == 7 && (status >> 15 & 1u) == bank);
        const auto among = [](u32 value, auto... set) { return ((value == u32(set)) || ...); };

        // Loading A from P copies all 32 bits, where the general path would move only the upper
        // half.
        if (op == 0x0037) return void(ssp.a = product());
        if (op == 0x000F) return ssp_cancel_pmc(ssp);
        if (among(group, 0, 1, 4, 5, 9)) write(reg, operand(form, op));
        // The right side of an assignment is evaluated first, so the register is read before the
        // pointer moves.
        if (group == 2) pointed(bank, op, false) = read(reg);
        if (group == 3) write(SSP_REG_A, operand(form, op));
        if (group == 6) pointed(bank, op, false) = fetch();
        if (group == 7) ssp.ram[op & 0x1FF] = read(SSP_REG_A);
        if (group == 0xA) ssp.pointer_regs[bank * 4 + (op & 3)] = low_byte(read(reg));
        if (group / 4 == 3) ssp.pointer_regs[op >> 8 & 7] = low_byte(op);
        if (group == 0x25) write(reg, board.program[a >> 16]);
        if (among(group, 0x1B, 0x4B, 0x5B)) multiply(group, op);
        if (among(group, 0x24, 0x26)) {
            // Fetched even if the condition fails, so that pc passes the target word, and before
            // the push, so that a call returns behind it.
            const u16 target = fetch();
            if (holds && group == 0x24) write(SSP_REG_STACK, pc);
            if (holds) write(SSP_REG_PC, target);
        }
        if (group == 0x48 && holds) {
            const u32 halved = s32(a) >> 1, absolute = a >> 31 ? -a : a;
            // Kinds without an operation of their own leave A as it is but still set the flags.
            ssp.a = flagged(std::array{a, a, halved, a * 2, a, a, -a, absolute}[op & 7]);
        }
        if (!among(group >> 4, 0, 2) && among(form, 0, 1, 3, 4, 5, 9, 12))
            alu(group >> 4, form, op);
    }

    void run() {
        // One instruction runs even if a wait flag is set from the start.
        do step();
        while (--budget > 0 && !(ssp.wait_flags & SSP_WAIT_ANY));
        // The stored P is brought up to date only here, for the comparison of whole contexts.
        ssp.p = product();
    }
};

// The seed is fixed, so a failing trial comes back with the same registers and memory. The
// library's board is filled first and then copied, which gives both sides equal memory.
struct SspModel : testing::Test {
    std::mt19937 random{1601};
    std::unique_ptr<SvpBoard> expected;

    SspModel() {
        svp_init();
        for (u8& byte : std::span{cartridge.rom}.first(2 * MB)) byte = low_byte(random());
        for (u16& word : svp_board->program) word = u16(random());
        for (u16& word : svp_board->dram) word = random() % 4 ? u16(random()) : 0;
        for (u16& word : svp_board->ssp.ram) word = u16(random());
        expected = std::make_unique<SvpBoard>(*svp_board);
    }

    u32 one_of(std::initializer_list<u32> values) {
        return values.begin()[random() % values.size()];
    }

    void scramble_registers(u32 wait_flags) {
        SspContext& ssp = svp_board->ssp;
        for (u16& reg : ssp.regs) reg = u16(random());
        for (u8& pointer : ssp.pointer_regs) pointer = low_byte(random());
        for (u32 port = 0; port < 5; ++port) {
            for (u32* pointer : {&ssp.pm_read_ptr[port], &ssp.pm_write_ptr[port]}) {
                // The upper half of a port's pointer is its mode and the lower half its address,
                // so a few chosen modes meet random addresses.
                const u32 mode = one_of({0x0803, 0x0818, 0xB418, 0x4018, 0x081C, 0x0000});
                *pointer = mode << 16 | u16(random());
            }
        }
        ssp.a = one_of({0, u32(random()), u32(random())});
        // Depths 0 to 6, with both ends of the stack included.
        ssp.regs[SSP_REG_STACK] %= 7;
        // 0xFFFF makes pc wrap in the middle of a run.
        ssp.regs[SSP_REG_PC] = one_of({0x400, 0x42A, 0x2789, 0xFFFF, 0x1000, 0x2000, 0x3000});
        ssp.wait_flags = wait_flags | one_of({0, 0, 0, SSP_PMC_ADDRESS_DONE, SSP_PMC_SET});
        // Copied last, so both contexts are equal byte for byte, as memcmp requires.
        expected->ssp = ssp;
    }

    void put(u16 address, u32 word) {
        // Both programs must change together, since TearDown compares them whole.
        expected->program[address] = svp_board->program[address] = word;
    }

    bool runs_alike() {
        Model{*expected}.run();
        ssp_run();
        return std::memcmp(&expected->ssp, &svp_board->ssp, sizeof(SspContext)) == 0;
    }

    void TearDown() override {
        // The large memories are compared once a test, not once a trial, so a stray write shows up
        // only at the end.
        EXPECT_TRUE(expected->program == svp_board->program);
        EXPECT_TRUE(expected->dram == svp_board->dram);
    }
};

// While it waits, the processor runs one instruction a line.
TEST_F(SspModel, AgreesOnEveryOpcode) {
    // Four rounds of all 65536 opcodes, each with other registers.
    for (u32 trial = 0; trial < 4 * 0x10000; ++trial) {
        scramble_registers(SSP_WAIT_XST);
        put(expected->ssp.regs[SSP_REG_PC], u16(trial));
        ASSERT_TRUE(runs_alike()) << std::hex << trial;
    }
}

TEST_F(SspModel, AgreesOnWholeLines) {
    for (u32 trial = 0; trial < 3000; ++trial) {
        scramble_registers(0);
        // Two of the three choices load A from PM0 or PM4, so that many runs begin with a port
        // read.
        put(expected->ssp.regs[SSP_REG_PC], one_of({0x0038, 0x003C, u16(random())}));
        ASSERT_TRUE(runs_alike()) << trial;
    }
}

}  // namespace
