// The SSP1601's instruction set.
#include "cart/cartridge.h"
#include "cart/svp/ssp_ports.h"
#include "cart/svp/svp_board.h"
#include "common/dispatch.h"

namespace {

// Time is counted in instructions. One that jumps counts twice.
constexpr int SSP_RUN_BUDGET = 800;

constexpr u32 OPCODE_LOAD_PRODUCT = 0x0037;  // ld A,P moves all 32 bits
constexpr u32 OPCODE_BLIND_READ_AL = 0x000F;

constexpr u16 LOGIC_FLAGS = SSP_ST_ZERO | SSP_ST_NEGATIVE;
constexpr u16 ARITHMETIC_FLAGS = LOGIC_FLAGS | SSP_ST_CARRY | SSP_ST_OVERFLOW;

// An opcode's top seven bits. For the ALU they are an operation plus the form of its operand.
enum Group : u32 {
    LOAD_REGISTER = 0x00,
    LOAD_POINTED = 0x01,
    STORE_POINTED = 0x02,
    LOAD_DIRECT = 0x03,
    LOAD_IMMEDIATE = 0x04,
    LOAD_INDIRECT = 0x05,
    STORE_IMMEDIATE = 0x06,
    STORE_DIRECT = 0x07,
    LOAD_POINTER = 0x09,
    SET_POINTER = 0x0A,
    SET_POINTER_SHORT = 0x0C,  // to 0x0F
    MULTIPLY_SUBTRACT = 0x1B,
    CALL = 0x24,
    LOAD_PROGRAM_WORD = 0x25,
    BRANCH = 0x26,
    MODIFY = 0x48,
    MULTIPLY_ADD = 0x4B,
    MULTIPLY_LOAD = 0x5B,
    GROUP_COUNT = 0x80,
};
enum Operation : u32 { SUB = 1, CMP = 3, ADD, AND, OR, EOR };
enum Form : u32 { REGISTER, POINTED, DIRECT = 3, IMMEDIATE, INDIRECT, POINTER = 9, SHORT = 12 };

enum Condition : u32 { ALWAYS = 0, IF_ZERO = 5, IF_NEGATIVE = 7 };
enum Modification : u32 { SHIFT_RIGHT = 2, SHIFT_LEFT = 3, NEGATE = 6, ABSOLUTE = 7 };

// (ri): a pointer register of one RAM bank, and the step that it takes after the access. The fourth
// register of a bank does not point: its step field is the address itself.
struct PointerOperand {
    enum Step : u32 { NONE, UP, DOWN_MODULO, UP_MODULO };

    u32 bank, number, step;

    bool is_fixed() const { return number == 3; }
    u32 index() const { return bank * 4 + number; }
};

struct Opcode {
    u32 word;

    u32 group() const { return word >> 9; }
    u32 source() const { return word & 0xF; }
    u32 destination() const { return word >> 4 & 0xF; }
    // Where a pointer operand takes the low bits, the register stored has the destination's place.
    u32 stored() const { return destination(); }
    u32 address() const { return word & 0x1FF; }
    u32 condition() const { return word >> 4 & 0xF; }
    bool wanted_flag() const { return word >> 8 & 1; }
    u32 modification() const { return word & 7; }
    u32 short_pointer() const { return word >> 8 & 7; }
    PointerOperand pointer() const { return {word >> 8 & 1, word & 3, word >> 2 & 3}; }
    PointerOperand x_pointer() const { return {0, word & 3, word >> 2 & 3}; }
    PointerOperand y_pointer() const { return {1, word >> 4 & 3, word >> 6 & 3}; }
};

// One run of the processor. It lives on the stack with everything inlined, so that the host keeps
// the busiest registers in its own.
struct Slice {
    SvpBoard& board;
    SspContext& ssp = board.ssp;
    u32 a = ssp.a;
    u16 pc = ssp.regs[SSP_REG_PC];
    u32 flags = ssp.regs[SSP_REG_ST] & ARITHMETIC_FLAGS;
    int budget = SSP_RUN_BUDGET;

    u16 status() const { return (ssp.regs[SSP_REG_ST] & ~ARITHMETIC_FLAGS) | flags; }
    u32 modulo_bits() const { return ssp.regs[SSP_REG_ST] & SSP_ST_MODULO; }
    u16 accumulator_high() const { return a >> 16; }
    void set_accumulator_high(u32 value) { a = value << 16 | (a & 0xFFFF); }

    void set_status(u16 value) {
        ssp.regs[SSP_REG_ST] = value;
        flags = value & ARITHMETIC_FLAGS;
    }

    u32 product() const {
        const s32 x = static_cast<s16>(ssp.regs[SSP_REG_X]);
        const s32 y = static_cast<s16>(ssp.regs[SSP_REG_Y]);
        return static_cast<u32>(x * y) * 2;
    }

    u16 fetch() { return board.program[pc++]; }
    u16 last_fetched_address() const { return pc - 1; }

    void jump(u16 address) {
        pc = address;
        --budget;
    }

    // The instruction under way is always finished.
    void stop_if_waiting() {
        if (ssp.wait_flags & SSP_WAIT_ANY) [[unlikely]] {
            budget = 0;
        }
    }

    void push(u16 value) {
        u16& index = ssp.regs[SSP_REG_STACK];
        if (index >= SSP_STACK_DEPTH) index = 0;
        ssp.stack[index++] = value;
    }

    u16 pop() {
        u16& index = ssp.regs[SSP_REG_STACK];
        if (--index >= SSP_STACK_DEPTH) index = SSP_STACK_DEPTH - 1;
        return ssp.stack[index];
    }

    [[gnu::always_inline]] u16 read_register(u32 number) {
        if (number == SSP_REG_A) return accumulator_high();
        if (number < SSP_REG_A) return ssp.regs[number];
        if (number >= SSP_REG_PM0 && number <= SSP_REG_PM4) [[likely]] {
            const u16 value = ssp_read_port(board, number, last_fetched_address());
            stop_if_waiting();
            return value;
        }
        switch (number) {
            case SSP_REG_ST: return status();
            case SSP_REG_STACK: return pop();
            case SSP_REG_PC: return pc;
            case SSP_REG_P: return product() >> 16;
            case SSP_REG_PMC: return ssp_read_pmc(ssp);
            case SSP_REG_AL: return static_cast<u16>(a);
            default: return 0;
        }
    }

    [[gnu::always_inline]] void write_register(u32 number, u16 value) {
        if (number == SSP_REG_A) return set_accumulator_high(value);
        if (number < SSP_REG_A) {
            if (number != SSP_REG_CONST) ssp.regs[number] = value;
            return;
        }
        if (number >= SSP_REG_PM0 && number <= SSP_REG_PM4) [[likely]] {
            return ssp_write_port(board, number, value, last_fetched_address());
        }
        switch (number) {
            case SSP_REG_ST: return set_status(value);
            case SSP_REG_STACK: return push(value);
            case SSP_REG_PC: return jump(value);
            case SSP_REG_PMC: return ssp_write_pmc(ssp, value);
            case SSP_REG_AL: a = (a & ~0xFFFFu) | value; return;
        }
    }

    void load_register(Opcode op) {
        if (op.word == OPCODE_LOAD_PRODUCT) [[unlikely]] {
            a = product();
        } else if (op.word == OPCODE_BLIND_READ_AL) [[unlikely]] {
            ssp_cancel_pmc(ssp);
        } else {
            write_register(op.destination(), read_register(op.source()));
        }
    }

    u8& pointer_register(PointerOperand operand) { return ssp.pointer_regs[operand.index()]; }

    // The word that the operand points at, before its step. The modulo only applies to reads.
    template <bool reading>
    u16& pointed_word(PointerOperand operand) {
        const u32 bank_start = operand.bank * SSP_RAM_BANK_WORDS;
        if (operand.is_fixed()) return ssp.ram[bank_start + operand.step];
        const u32 address = pointer_register(operand);
        if (operand.step != PointerOperand::NONE) {
            u32 next = operand.step == PointerOperand::DOWN_MODULO ? address - 1 : address + 1;
            if (reading && operand.step != PointerOperand::UP && modulo_bits()) {
                const u32 block = ~0u << modulo_bits();
                next = (address & block) | (next & ~block);
            }
            pointer_register(operand) = low_byte(next);
        }
        return ssp.ram[bank_start + address];
    }

    u16 read_pointer(PointerOperand operand) { return pointed_word<true>(operand); }
    void write_pointer(PointerOperand operand, u16 value) { pointed_word<false>(operand) = value; }

    // ((ri)): the RAM word is a program address, and it is the one that steps.
    u16 read_pointer_program(PointerOperand operand) {
        if (!operand.is_fixed() && operand.step != PointerOperand::NONE) return 0;
        return board.program[pointed_word<false>(operand)++];
    }

    u32 with_flags(u32 result, u16 cleared) {
        const u32 zero = result == 0;
        flags = (flags & ~cleared) | zero * SSP_ST_ZERO | (result >> 16 & SSP_ST_NEGATIVE);
        return result;
    }

    // A 16-bit operand goes to the high half. A and P come whole.
    u32 register_operand(u32 number) {
        if (number == SSP_REG_A) return a;
        if (number == SSP_REG_P) return product();
        return u32{read_register(number)} << 16;
    }

    template <u32 operation>
    void operate(u32 operand) {
        switch (operation) {
            case SUB: a = with_flags(a - operand, ARITHMETIC_FLAGS); break;
            case CMP: with_flags(a - operand, ARITHMETIC_FLAGS); break;
            case ADD: a = with_flags(a + operand, ARITHMETIC_FLAGS); break;
            case AND: a = with_flags(a & operand, LOGIC_FLAGS); break;
            case OR: a = with_flags(a | operand, LOGIC_FLAGS); break;
            case EOR: a = with_flags(a ^ operand, LOGIC_FLAGS); break;
            default: break;
        }
    }

    // Any other group does nothing.
    template <u32 group>
    void alu(Opcode op) {
        constexpr u32 operation = group >> 4;
        if (operation != SUB && operation < CMP) return;
        const auto apply = [&](u32 word) { operate<operation>(word << 16); };
        switch (group & 0xF) {
            case REGISTER: return operate<operation>(register_operand(op.source()));
            case POINTED: return apply(read_pointer(op.pointer()));
            case DIRECT: return apply(ssp.ram[op.address()]);
            case IMMEDIATE: return apply(fetch());
            case INDIRECT: return apply(read_pointer_program(op.pointer()));
            case POINTER: return apply(pointer_register(op.pointer()));
            case SHORT: return apply(low_byte(op.word));
            default: return;
        }
    }

    void load_multiplier(Opcode op) {
        ssp.regs[SSP_REG_X] = read_pointer(op.x_pointer());
        ssp.regs[SSP_REG_Y] = read_pointer(op.y_pointer());
    }

    void accumulate(Opcode op, u32 term) {
        a = with_flags(a + term, LOGIC_FLAGS);
        load_multiplier(op);
    }

    void multiply_load(Opcode op) {
        a = 0;
        flags = 0;
        load_multiplier(op);
    }

    bool condition_holds(Opcode op) {
        switch (op.condition()) {
            case ALWAYS: return true;
            case IF_ZERO: return bool(flags & SSP_ST_ZERO) == op.wanted_flag();
            case IF_NEGATIVE: return bool(flags & SSP_ST_NEGATIVE) == op.wanted_flag();
            default: return false;
        }
    }

    template <bool is_call>
    void branch(Opcode op) {
        const u16 target = fetch();
        if (!condition_holds(op)) return;
        if (is_call) push(pc);
        jump(target);
    }

    void modify(Opcode op) {
        if (!condition_holds(op)) return;
        switch (op.modification()) {
            case SHIFT_RIGHT: a = static_cast<s32>(a) >> 1; break;
            case SHIFT_LEFT: a <<= 1; break;
            case NEGATE: a = -a; break;
            case ABSOLUTE: a = static_cast<s32>(a) < 0 ? -a : a; break;
        }
        with_flags(a, LOGIC_FLAGS);
    }

    template <u32 group>
    void execute(Opcode op) {
        const auto load = [&](u16 value) { write_register(op.destination(), value); };
        switch (group) {
            case LOAD_REGISTER: return load_register(op);
            case LOAD_POINTED: return load(read_pointer(op.pointer()));
            case LOAD_DIRECT: return set_accumulator_high(ssp.ram[op.address()]);
            case LOAD_IMMEDIATE: return load(fetch());
            case LOAD_INDIRECT: return load(read_pointer_program(op.pointer()));
            case LOAD_POINTER: return load(pointer_register(op.pointer()));
            case LOAD_PROGRAM_WORD: return load(board.program[accumulator_high()]);
            case STORE_POINTED: return write_pointer(op.pointer(), read_register(op.stored()));
            case STORE_IMMEDIATE: return write_pointer(op.pointer(), fetch());
            case STORE_DIRECT: ssp.ram[op.address()] = accumulator_high(); return;
            case SET_POINTER:
                pointer_register(op.pointer()) = low_byte(read_register(op.stored()));
                return;
            case SET_POINTER_SHORT:
            case SET_POINTER_SHORT + 1:
            case SET_POINTER_SHORT + 2:
            case SET_POINTER_SHORT + 3:
                ssp.pointer_regs[op.short_pointer()] = low_byte(op.word);
                return;
            case MULTIPLY_SUBTRACT: return accumulate(op, -product());
            case MULTIPLY_ADD: return accumulate(op, product());
            case MULTIPLY_LOAD: return multiply_load(op);
            case CALL: return branch<true>(op);
            case BRANCH: return branch<false>(op);
            case MODIFY: return modify(op);
            default: return alu<group>(op);
        }
    }

    void run() {
        stop_if_waiting();
        do {
            const Opcode op{fetch()};
            dispatch<GROUP_COUNT>(op.group(), [&]<u32 group> { execute<group>(op); });
        } while (--budget > 0);
        ssp.a = a;
        ssp.regs[SSP_REG_ST] = status();
        ssp.p = product();
        ssp.regs[SSP_REG_PC] = pc;
    }
};

}  // namespace

[[gnu::flatten]] void ssp_run() { Slice{*svp_board}.run(); }
