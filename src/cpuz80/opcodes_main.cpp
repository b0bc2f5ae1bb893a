// The main instruction table, which a DD or FD prefix turns from HL to IX or IY, and the run loop
// into which it is compiled.
#include <utility>

#include "common/dispatch.h"
#include "cpuz80/alu.h"
#include "cpuz80/memory.h"
#include "cpuz80/opcodes.h"
#include "cpuz80/opcodes_cb.h"
#include "cpuz80/timing.h"

namespace z80 {
namespace {

// The target of the run in progress.
u32 slice_end = 0;

// Beside (IX+d), H and L are still the real H and L.
template <u8 destination, u8 source, Pair hl>
void load() {
    locate_operand<destination, hl>();
    locate_operand<source, hl>();
    constexpr Pair source_hl = destination == MEMORY ? HL : hl;
    constexpr Pair destination_hl = source == MEMORY ? HL : hl;
    write_operand<destination, destination_hl>(read_operand<source, source_hl>());
}

template <u8 destination, Pair hl>
void load_immediate() {
    locate_operand<destination, hl>();
    write_operand<destination, hl>(fetch_byte());
}

void load_accumulator(u16 address) {
    accumulator() = read_byte(address);
    cpu_z80.wz = address + 1;
}

void store_accumulator(u16 address) {
    write_byte(address, accumulator());
    cpu_z80.wz = make_word(accumulator(), address + 1);
}

void input_accumulator() {
    const u16 port = make_word(accumulator(), fetch_byte());
    accumulator() = cpu_z80.read_port(port);
    cpu_z80.wz = port + 1;
}

void output_accumulator() {
    const u16 port = make_word(accumulator(), fetch_byte());
    cpu_z80.write_port(port, accumulator());
    cpu_z80.wz = make_word(accumulator(), port + 1);
}

void exchange_alternates() {
    std::swap(cpu_z80.bc, cpu_z80.bc_alt);
    std::swap(cpu_z80.de, cpu_z80.de_alt);
    std::swap(cpu_z80.hl, cpu_z80.hl_alt);
}

template <Pair hl>
void exchange_with_stack() {
    const u16 value = read_word(cpu_z80.sp);
    write_pair<hl>(cpu_z80.sp);
    pair<hl>() = cpu_z80.wz = value;
}

template <u8 operation, u8 source, Pair hl>
void alu_with_operand() {
    locate_operand<source, hl>();
    alu<operation>(read_operand<source, hl>());
}

template <u8 operand, Pair hl, u8 operation(u8)>
void modify() {
    locate_operand<operand, hl>();
    write_operand<operand, hl>(operation(read_operand<operand, hl>()));
}

template <Pair hl, Pair source>
void add_pair() {
    const u8 sum_flags = add_to_pair<hl, false>(pair<source>(), 0);
    flags() = (flags() & FLAGS_S_Z_PV) | (sum_flags & ~FLAGS_S_Z_PV);
}

template <u8 kind>
void rotate_accumulator() {
    const Shifted result = shift<kind>(accumulator());
    accumulator() = result.value;
    flags() = (flags() & FLAGS_S_Z_PV) | (result.value & FLAGS_XY) | result.carry;
}

void decimal_adjust() {
    const u8 before = accumulator();
    const bool low_digit_over = (flags() & CPUZ80_FLAG_H) || (before & 0x0F) > 9;
    const bool high_digit_over = carry() || before > 0x99;
    const u8 correction = (low_digit_over ? 0x06 : 0) | (high_digit_over ? 0x60 : 0);
    const u8 subtracted = flags() & CPUZ80_FLAG_N;
    const u8 after = subtracted ? before - correction : before + correction;
    accumulator() = logic_result(after, ((before ^ after) & CPUZ80_FLAG_H) | subtracted |
                                            flag_if(high_digit_over, CPUZ80_FLAG_C));
}

void complement_accumulator() {
    accumulator() = ~accumulator();
    flags() = with_xy_of(accumulator(), flags() | CPUZ80_FLAG_H | CPUZ80_FLAG_N);
}

// SCF and CCF add A's X and Y to the old ones.
void set_carries(u8 h_and_c) {
    flags() = (flags() & (FLAGS_S_Z_PV | FLAGS_XY)) | (accumulator() & FLAGS_XY) | h_and_c;
}

void jump_relative() {
    const auto displacement = static_cast<s8>(fetch_byte());
    jump(cpu_z80.pc + displacement);
}

void jump_relative_if(bool condition) {
    if (condition) {
        jump_relative();
        cpu_z80.cycles += TAKEN_RELATIVE_JUMP_CYCLES;
    } else {
        ++cpu_z80.pc;
    }
}

void jump_if(bool condition) {
    cpu_z80.wz = fetch_word();
    if (condition) cpu_z80.pc = cpu_z80.wz;
}

void call_if(bool condition) {
    cpu_z80.wz = fetch_word();
    if (!condition) return;
    call(cpu_z80.wz);
    add_cycles_after_access(TAKEN_CALL_CYCLES);
}

void return_if(bool condition) {
    if (!condition) return;
    return_from_call();
    add_cycles_after_access(TAKEN_RETURN_CYCLES);
}

// HALT is fetched over and over until an interrupt comes. That makes no access, so nothing can
// raise one before the slice ends, and the repeats are counted in one step.
void halt() {
    --cpu_z80.pc;
    cpu_z80.halted = 1;
    if (cpu_z80.cycles >= slice_end || (cpu_z80.irq_level && cpu_z80.iff1)) return;
    constexpr u32 HALT_CYCLES = cpuz80_cycles_main(OPCODE_HALT);
    const u32 repeats = (slice_end - cpu_z80.cycles - 1) / HALT_CYCLES + 1;
    cpu_z80.cycles += repeats * HALT_CYCLES;
    cpu_z80.r += repeats;
}

void enable_interrupts() { cpu_z80.iff1 = cpu_z80.iff2 = cpu_z80.ei_shadow = 1; }

// Steps back onto the prefix just read, to go on from there in the next slice. The two refresh
// cycles that will then be counted again are taken back, and no interrupt may come between.
void suspend_prefix_chain() {
    --cpu_z80.pc;
    cpu_z80.r -= 2;
    cpu_z80.ei_shadow = 1;
}

// Entered after the second of a row of DD and FD prefixes. Only the last one counts, and the bytes
// after the second leave R alone. Memory may hold nothing else, so a long row yields to the slice.
[[gnu::noinline]] void cpuz80_prefix_chained(u8 prefix) {
    constexpr u32 LONGEST_UNBROKEN_CHAIN = 16;
    for (u32 length = 2; length <= LONGEST_UNBROKEN_CHAIN || cpu_z80.cycles < slice_end; ++length) {
        const u8 opcode = fetch_byte();
        if (opcode != PREFIX_IX && opcode != PREFIX_IY) {
            return (prefix == PREFIX_IX ? cpuz80_table_dd : cpuz80_table_fd)[opcode]();
        }
        prefix = opcode;
        cpu_z80.cycles += INDEX_PREFIX_CYCLES;
    }
    suspend_prefix_chain();
}

template <u8 prefix, Pair hl>
void prefix_index() {
    if (hl != HL) return cpuz80_prefix_chained(prefix);
    (prefix == PREFIX_IX ? cpuz80_table_dd : cpuz80_table_fd)[fetch_opcode()]();
}

// In DD CB d xx the opcode comes last, and is read like an operand.
template <Pair hl>
void prefix_cb() {
    if constexpr (hl == HL) {
        dispatch<256>(fetch_opcode(), []<u32 opcode> { execute_cb<opcode, HL>(); });
    } else {
        locate_operand<MEMORY, hl>();
        cpuz80_table_xycb[fetch_byte()]();
    }
}

template <u8 opcode, Pair hl>
void execute() {
    constexpr Fields op{opcode};
    constexpr Pair rr = pair_field(op.p, hl);
    constexpr Pair qq = stacked_pair_field(op.p, hl);
    constexpr u32 cycles = hl == HL ? cpuz80_cycles_main(opcode) : cpuz80_cycles_index(opcode);
    cpu_z80.cycles += cycles;

    // NOLINTBEGIN(readability-braces-around-statements)
    // clang-format off
    if constexpr      (matches(opcode, "00000000")) return;                                 // NOP
    else if constexpr (matches(opcode, "00001000")) std::swap(cpu_z80.af, cpu_z80.af_alt);
    else if constexpr (matches(opcode, "00010000")) jump_relative_if(--reg<REG_B>() != 0);  // DJNZ
    else if constexpr (matches(opcode, "00011000")) jump_relative();
    else if constexpr (matches(opcode, "001cc000")) jump_relative_if(condition_holds<op.y - 4>());
    else if constexpr (matches(opcode, "00pp0001")) pair<rr>() = fetch_word();
    else if constexpr (matches(opcode, "00pp1001")) add_pair<hl, rr>();
    else if constexpr (matches(opcode, "000p0010")) store_accumulator(pair<rr>());
    else if constexpr (matches(opcode, "000p1010")) load_accumulator(pair<rr>());
    else if constexpr (matches(opcode, "0010q010")) transfer_pair<hl, op.q>();
    else if constexpr (matches(opcode, "00110010")) store_accumulator(fetch_word());
    else if constexpr (matches(opcode, "00111010")) load_accumulator(fetch_word());
    else if constexpr (matches(opcode, "00pp0011")) ++pair<rr>();
    else if constexpr (matches(opcode, "00pp1011")) --pair<rr>();
    else if constexpr (matches(opcode, "00rrr100")) modify<op.y, hl, increment>();
    else if constexpr (matches(opcode, "00rrr101")) modify<op.y, hl, decrement>();
    else if constexpr (matches(opcode, "00rrr110")) load_immediate<op.y, hl>();
    else if constexpr (matches(opcode, "000kk111")) rotate_accumulator<op.y>();
    else if constexpr (matches(opcode, "00100111")) decimal_adjust();
    else if constexpr (matches(opcode, "00101111")) complement_accumulator();
    else if constexpr (matches(opcode, "00110111")) set_carries(CPUZ80_FLAG_C);             // SCF
    else if constexpr (matches(opcode, "00111111")) set_carries(carry() ? CPUZ80_FLAG_H     // CCF
                                                                        : CPUZ80_FLAG_C);
    else if constexpr (opcode == OPCODE_HALT)       halt();
    else if constexpr (matches(opcode, "01dddsss")) load<op.y, op.z, hl>();
    else if constexpr (matches(opcode, "10kkksss")) alu_with_operand<op.y, op.z, hl>();

    else if constexpr (matches(opcode, "11ccc000")) return_if(condition_holds<op.y>());
    else if constexpr (matches(opcode, "11pp0001")) pop<qq>();
    else if constexpr (matches(opcode, "11001001")) return_from_call();
    else if constexpr (matches(opcode, "11011001")) exchange_alternates();
    else if constexpr (matches(opcode, "11101001")) cpu_z80.pc = pair<hl>();
    else if constexpr (matches(opcode, "11111001")) cpu_z80.sp = pair<hl>();
    else if constexpr (matches(opcode, "11ccc010")) jump_if(condition_holds<op.y>());
    else if constexpr (matches(opcode, "11000011")) jump(fetch_word());
    else if constexpr (matches(opcode, "11010011")) output_accumulator();
    else if constexpr (matches(opcode, "11011011")) input_accumulator();
    else if constexpr (matches(opcode, "11100011")) exchange_with_stack<hl>();
    else if constexpr (matches(opcode, "11101011")) std::swap(cpu_z80.de, cpu_z80.hl);
    else if constexpr (matches(opcode, "11110011")) cpu_z80.iff1 = cpu_z80.iff2 = 0;        // DI
    else if constexpr (matches(opcode, "11111011")) enable_interrupts();
    else if constexpr (matches(opcode, "11ccc100")) call_if(condition_holds<op.y>());
    else if constexpr (matches(opcode, "11pp0101")) push<qq>();
    else if constexpr (matches(opcode, "11001101")) call(fetch_word());
    else if constexpr (matches(opcode, "11kkk110")) alu<op.y>(fetch_byte());
    else if constexpr (matches(opcode, "11nnn111")) call(op.y * 8);                         // RST

    else if constexpr (opcode == PREFIX_CB)         prefix_cb<hl>();
    else if constexpr (opcode == PREFIX_ED)         cpuz80_table_ed[fetch_opcode()]();
    else                                            prefix_index<opcode, hl>();
    // clang-format on
    // NOLINTEND(readability-braces-around-statements)
}

// A copy of what every instruction changes, taken after each one. PC, R and the clock are stored
// back before the next: that alters nothing, but it shows the compiler that they can stay in host
// registers, and spares each instruction the wait for the stores of the one before.
struct Progress {
    u16 pc = cpu_z80.pc;
    u8 r = cpu_z80.r;
    u32 cycles = cpu_z80.cycles;

    void restate() const {
        cpu_z80.pc = pc;
        cpu_z80.r = r;
        cpu_z80.cycles = cycles;
    }
};

template <Pair hl>
constexpr HandlerTable table_for() {
    return make_table([]<u8 opcode> { return execute<opcode, hl>; });
}

}  // namespace

constinit const HandlerTable cpuz80_table_dd = table_for<IX>();
constinit const HandlerTable cpuz80_table_fd = table_for<IY>();

}  // namespace z80

[[gnu::flatten]] void cpuz80_run_until(u32 target) {
    using namespace z80;
    const u32 outer_slice_end = std::exchange(slice_end, target);
    Progress progress;
    while (progress.cycles < target) {
        // Both bytes are tested at once: the line is seldom held, and an EI's shadow is short.
        if (cpu_z80.irq_level | cpu_z80.ei_shadow << 8) [[unlikely]] {
            if (cpuz80_end_shadow_or_interrupt()) {
                progress = {};
                continue;
            }
        }
        progress.restate();

        // Testing for this prefix spares the short instructions behind it one of two jump tables.
        const u8 first = fetch_opcode();
        if (first == PREFIX_CB) {
            execute<PREFIX_CB, HL>();
            progress = {};
            continue;
        }
        dispatch<256>(first, [&]<u32 opcode> {
            if constexpr (opcode != PREFIX_CB) execute<opcode, HL>();
            progress = {};
        });
    }
    slice_end = outer_slice_end;
}
