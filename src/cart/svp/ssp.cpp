// The SSP1601's instruction set.
#include <array>
#include <utility>

#include "cart/cartridge.h"
#include "cart/svp/ssp_opcode.h"
#include "cart/svp/ssp_ports.h"
#include "cart/svp/svp_board.h"

namespace ssp1601 {
namespace {

// Time is counted in instructions. One that jumps counts twice.
constexpr int SSP_RUN_BUDGET = 800;

// Z and N are kept as the result that they describe: Z is its low half being zero, N its sign.
struct Flags {
    static constexpr u16 BITS = SSP_ST_ZERO | SSP_ST_NEGATIVE;

    s64 result;

    static Flags of_result(u32 value) { return {static_cast<s32>(value)}; }
    static Flags of_status(u16 status) {
        return {(status & SSP_ST_NEGATIVE ? INT64_MIN : 0) | !(status & SSP_ST_ZERO)};
    }

    bool zero() const { return static_cast<u32>(result) == 0; }
    bool negative() const { return result < 0; }
    u16 status() const { return zero() * SSP_ST_ZERO | negative() * SSP_ST_NEGATIVE; }
};

// The low bits of a pointer that a modulo step changes, by ST's modulo. Eight-bit registers wrap at
// 256 words anyway, which is the same as no modulo.
u32 modulo_wrap_of(u16 status) {
    static constexpr std::array<u8, 8> WRAPS{0xFF, 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F};
    return WRAPS[status & SSP_ST_MODULO];
}

// ST's modulo as its mask, for the slice. A pointer steps more often than ST changes.
u32 modulo_wrap;

// The processor while it runs, with its busiest registers out of the context. If `streaming`, the
// ports that the instruction names are known to do no more than move words.
template <bool streaming>
struct Slice {
    SvpBoard& board;
    std::size_t pc;
    u32 a;
    Flags flags;
    int budget;  // the instruction under way included
    SspContext& ssp = board.ssp;

    u16 status() const { return (ssp.regs[SSP_REG_ST] & ~Flags::BITS) | flags.status(); }
    u16 accumulator_high() const { return a >> 16; }
    void set_accumulator_high(u32 value) { a = value << 16 | (a & 0xFFFF); }

    void set_status(u16 value) {
        ssp.regs[SSP_REG_ST] = value;
        flags = Flags::of_status(value);
        modulo_wrap = modulo_wrap_of(value);
    }

    u32 product() const {
        const s32 x = static_cast<s16>(ssp.regs[SSP_REG_X]);
        const s32 y = static_cast<s16>(ssp.regs[SSP_REG_Y]);
        return static_cast<u32>(x * y) * 2;
    }

    u16 fetch() { return board.program[std::exchange(pc, static_cast<u16>(pc + 1))]; }
    u16 last_fetched_address() const { return static_cast<u16>(pc - 1); }

    void jump(u16 address) {
        pc = address;
        if (budget > 1) --budget;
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

    // A read that puts the processor to sleep ends the slice, once its instruction is finished.
    [[gnu::always_inline]] u16 read_port(u32 port) {
        if (streaming) return ssp_read_memory_port(board, port);
        const u16 value = ssp_read_port(board, port, last_fetched_address());
        if (ssp.wait_flags & SSP_WAIT_ANY) budget = 1;
        return value;
    }

    [[gnu::always_inline]] void write_port(u32 port, u16 value) {
        if (streaming) return ssp_write_memory_port(board, port, value);
        ssp_write_port(board, port, value, last_fetched_address());
    }

    [[gnu::always_inline]] u16 read_register(u32 number) {
        if (ssp_is_port(number)) return read_port(number);
        switch (number) {
            case SSP_REG_A: return accumulator_high();
            case SSP_REG_ST: return status();
            case SSP_REG_STACK: return pop();
            case SSP_REG_PC: return static_cast<u16>(pc);
            case SSP_REG_P: return product() >> 16;
            case SSP_REG_EXT5: return 0;
            case SSP_REG_PMC: return ssp_read_pmc(ssp);
            case SSP_REG_AL: return static_cast<u16>(a);
            default: return ssp.regs[number];
        }
    }

    [[gnu::always_inline]] void write_register(u32 number, u16 value) {
        if (ssp_is_port(number)) return write_port(number, value);
        switch (number) {
            case SSP_REG_X:
            case SSP_REG_Y: ssp.regs[number] = value; return;
            case SSP_REG_A: return set_accumulator_high(value);
            case SSP_REG_ST: return set_status(value);
            case SSP_REG_STACK: return push(value);
            case SSP_REG_PC: return jump(value);
            case SSP_REG_PMC: return ssp_write_pmc(ssp, value);
            case SSP_REG_AL: a = (a & ~0xFFFFu) | value; return;
        }
    }

    [[gnu::always_inline]] void load_register(Opcode op) {
        if (op.is(OPCODE_LOAD_PRODUCT)) {
            a = product();
        } else if (op.is(OPCODE_BLIND_READ_AL)) {
            ssp_cancel_pmc(ssp);
        } else {
            write_register(op.destination(), read_register(op.source()));
        }
    }

    u8& pointer_register(PointerOperand operand) { return ssp.pointer_regs[operand.index()]; }

    // The word that the operand points at, before its step. The modulo only applies to reads.
    template <bool reading>
    [[gnu::always_inline]] u16& pointed_word(PointerOperand operand) {
        const std::size_t bank_start = operand.bank * SSP_RAM_BANK_WORDS;
        if (operand.is_fixed) return ssp.ram[bank_start + operand.step];
        const u32 address = pointer_register(operand);
        if (operand.step != PointerOperand::NONE) {
            u32 next = operand.step == PointerOperand::DOWN_MODULO ? address - 1 : address + 1;
            if (reading && operand.step != PointerOperand::UP) {
                next = address ^ ((address ^ next) & modulo_wrap);
            }
            pointer_register(operand) = low_byte(next);
        }
        return ssp.ram[bank_start + address];
    }

    u16 read_pointer(PointerOperand operand) { return pointed_word<true>(operand); }
    void write_pointer(PointerOperand operand, u16 value) { pointed_word<false>(operand) = value; }

    // ((ri)): the RAM word is a program address, and it is the one that steps.
    u16 read_pointer_program(PointerOperand operand) {
        if (!operand.is_fixed && operand.step != PointerOperand::NONE) return 0;
        return board.program[pointed_word<false>(operand)++];
    }

    u32 logical(u32 result) {
        flags = Flags::of_result(result);
        return result;
    }

    u32 arithmetic(u32 result) {
        ssp.regs[SSP_REG_ST] &= ~(SSP_ST_CARRY | SSP_ST_OVERFLOW);
        return logical(result);
    }

    // A 16-bit operand goes to the high half. A and P come whole.
    [[gnu::always_inline]] u32 register_operand(u32 number) {
        if (number == SSP_REG_A) return a;
        if (number == SSP_REG_P) return product();
        return u32{read_register(number)} << 16;
    }

    template <u32 operation>
    void operate(u32 operand) {
        switch (operation) {
            case SUB: a = arithmetic(a - operand); break;
            case CMP: arithmetic(a - operand); break;
            case ADD: a = arithmetic(a + operand); break;
            case AND: a = logical(a & operand); break;
            case OR: a = logical(a | operand); break;
            case EOR: a = logical(a ^ operand); break;
            default: break;
        }
    }

    // Any other group does nothing.
    template <u32 group>
    [[gnu::always_inline]] void alu(Opcode op) {
        constexpr u32 operation = group >> 4;
        if (!is_alu(group)) return;
        const auto apply = [&](u32 word) { operate<operation>(word << 16); };
        switch (group & 0xF) {
            case REGISTER: return operate<operation>(register_operand(op.source()));
            case POINTED: return apply(read_pointer(op.pointer()));
            case DIRECT: return apply(ssp.ram[op.address()]);
            case IMMEDIATE: return apply(fetch());
            case INDIRECT: return apply(read_pointer_program(op.shapeless().pointer()));
            case POINTER: return apply(pointer_register(op.shapeless().pointer()));
            case SHORT: return apply(low_byte(op.word));
            default: return;
        }
    }

    [[gnu::always_inline]] void load_multiplier(Opcode op) {
        ssp.regs[SSP_REG_X] = read_pointer(op.x_pointer());
        ssp.regs[SSP_REG_Y] = read_pointer(op.y_pointer());
    }

    [[gnu::always_inline]] void accumulate(Opcode op, u32 term) {
        a = logical(a + term);
        load_multiplier(op);
    }

    [[gnu::always_inline]] void multiply_load(Opcode op) {
        a = 0;
        ssp.regs[SSP_REG_ST] &= ~(Flags::BITS | SSP_ST_CARRY | SSP_ST_OVERFLOW);
        flags = Flags::of_status(0);
        load_multiplier(op);
    }

    bool condition_holds(Opcode op) {
        switch (op.condition()) {
            case ALWAYS: return true;
            case IF_ZERO: return flags.zero() == op.wanted_flag();
            case IF_NEGATIVE: return flags.negative() == op.wanted_flag();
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
        logical(a);
    }

    template <u32 group>
    [[gnu::always_inline]] void execute(Opcode op) {
        const auto load = [&](u16 value) { write_register(op.destination(), value); };
        switch (group) {
            case LOAD_REGISTER: return load_register(op);
            case LOAD_POINTED: return load(read_pointer(op.pointer()));
            case LOAD_DIRECT: return set_accumulator_high(ssp.ram[op.address()]);
            case LOAD_IMMEDIATE: return load(fetch());
            case LOAD_INDIRECT: return load(read_pointer_program(op.shapeless().pointer()));
            case LOAD_POINTER: return load(pointer_register(op.shapeless().pointer()));
            case LOAD_PROGRAM_WORD: return load(board.program[accumulator_high()]);
            case STORE_POINTED: return write_pointer(op.pointer(), read_register(op.stored()));
            case STORE_IMMEDIATE: return write_pointer(op.pointer(), fetch());
            case STORE_DIRECT: ssp.ram[op.address()] = accumulator_high(); return;
            case SET_POINTER:
                pointer_register(op.shapeless().pointer()) = low_byte(read_register(op.stored()));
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
};

// Each handler ends by calling the next, which compiles to a jump: the arguments stay in the host's
// registers for the whole slice. Where it does not, the budget bounds the depth.
using Handler = void (*)(SvpBoard& board, std::size_t pc, u32 a, Flags flags, int budget);

std::array<Handler, GROUP_COUNT * OPCODES_PER_GROUP> handlers;

void start_instruction(SvpBoard& board, std::size_t pc, u32 a, Flags flags, int budget) {
    handlers[board.program[pc]](board, pc, a, flags, budget);
}

[[gnu::noinline]] void end_slice(SvpBoard& board, std::size_t pc, u32 a, Flags flags) {
    const Slice<false> slice{board, pc, a, flags, 0};
    board.ssp.a = a;
    board.ssp.regs[SSP_REG_ST] = slice.status();
    board.ssp.p = slice.product();
    board.ssp.regs[SSP_REG_PC] = static_cast<u16>(pc);
}

template <u32 group, bool streaming>
[[gnu::always_inline]] inline void run_instruction(Slice<streaming> slice, u32 shape) {
    slice.template execute<group>({slice.fetch(), shape});
    if (--slice.budget == 0) [[unlikely]] {
        return end_slice(slice.board, slice.pc, slice.a, slice.flags);
    }
    start_instruction(slice.board, slice.pc, slice.a, slice.flags, slice.budget);
}

// Decodes as it goes, and has all of the ports' rules.
template <u32 group>
[[gnu::flatten, gnu::noinline]] void handle_group(SvpBoard& board, std::size_t pc, u32 a,
                                                  Flags flags, int budget) {
    run_instruction<group, false>({board, pc, a, flags, budget}, board.program[pc]);
}

// An instruction that reads a port has only one word, so its own address tells a poll. One that
// reads PMC changes what its write to a port does.
bool only_streams(const SspContext& ssp, Opcode op, u16 at) {
    const u32 read = op.register_read(), written = op.register_written();
    if (ssp_is_port(read) && !ssp_port_streams(ssp, read)) return false;
    if (ssp_polls_dram(read, at)) return false;
    return !ssp_is_port(written) || (read != SSP_REG_PMC && ssp_port_streams(ssp, written));
}

template <u32 shape>
[[gnu::flatten]] void handle_shape(SvpBoard& board, std::size_t pc, u32 a, Flags flags,
                                   int budget) {
    constexpr Opcode SHAPE{shape, shape};
    if constexpr (ssp_is_port(SHAPE.register_read()) || ssp_is_port(SHAPE.register_written())) {
        const Opcode op{board.program[pc], shape};
        if (!only_streams(board.ssp, op, static_cast<u16>(pc))) [[unlikely]] {
            return handle_group<SHAPE.group()>(board, pc, a, flags, budget);
        }
    }
    run_instruction<SHAPE.group(), true>({board, pc, a, flags, budget}, shape);
}

// A shape is itself an opcode.
struct Shapes {
    std::array<u16, OPCODES_PER_GROUP> list{};
    std::size_t count = 0;
};

template <u32 group>
constexpr Shapes SHAPES = [] {
    Shapes shapes;
    for (u32 word = group * OPCODES_PER_GROUP; word >> GROUP_SHIFT == group; ++word) {
        if (shape_of(word) == word) shapes.list[shapes.count++] = static_cast<u16>(word);
    }
    return shapes;
}();

template <u32 group, std::size_t... each>
void install_shapes(std::index_sequence<each...>) {
    // The shapes in a list, which a fold would nest as deeply as the group has shapes.
    [[maybe_unused]] const std::array<Handler, sizeof...(each)> installed{
        (handlers[SHAPES<group>.list[each]] = handle_shape<SHAPES<group>.list[each]>)...};
}

template <u32... group>
void decode(std::integer_sequence<u32, group...>) {
    (install_shapes<group>(std::make_index_sequence<SHAPES<group>.count>{}), ...);
    for (u32 word = 0; word < handlers.size(); ++word) handlers[word] = handlers[shape_of(word)];
}

}  // namespace
}  // namespace ssp1601

void ssp_init() {
    using namespace ssp1601;
    if (!handlers.front()) decode(std::make_integer_sequence<u32, GROUP_COUNT>{});
}

// While it waits, it runs one instruction a line.
void ssp_run() {
    using namespace ssp1601;
    const SspContext& ssp = svp_board->ssp;
    const int budget = ssp.wait_flags & SSP_WAIT_ANY ? 1 : SSP_RUN_BUDGET;
    modulo_wrap = modulo_wrap_of(ssp.regs[SSP_REG_ST]);
    start_instruction(*svp_board, ssp.regs[SSP_REG_PC], ssp.a,
                      Flags::of_status(ssp.regs[SSP_REG_ST]), budget);
}
