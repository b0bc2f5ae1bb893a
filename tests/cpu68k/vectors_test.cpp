// Runs the single-instruction vectors in the folder that QUENLOW_VECTORS names, on both CPUs.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <string>

#include "cpu68k/cpu68k_rig.h"
#include "cpu68k/vector_case.h"
#include "host/vector_file.h"
#include "host/vector_tally.h"

namespace {

using Case = const VectorCase&;

constexpr u32 ALL = ~0u;

// The letters only mark fields: m is 0 for data registers and 1 for predecremented memory.
bool is_abcd(Case c) { return c.is("1100 xxx 10000 m yyy"); }
bool is_sbcd(Case c) { return c.is("1000 xxx 10000 m yyy"); }
bool is_nbcd(Case c) { return c.is("0100 1000 00 eeeeee"); }
bool is_bcd(Case c) { return is_abcd(c) || is_sbcd(c) || is_nbcd(c); }
bool is_chk(Case c) { return c.is("0100 xxx 110 eeeeee"); }
bool is_divs(Case c) { return c.is("1000 xxx 111 eeeeee"); }
bool is_divide(Case c) { return c.is("1000 xxx 011 eeeeee") || is_divs(c); }
bool is_trap(Case c) { return c.is("0100 1110 0100 vvvv") || c.is("0100 1110 0111 0110"); }
bool is_tas_on_memory(Case c) { return c.is("0100 1010 11 eeeeee") && c.mode() != 0; }

// Judged by the vector's outcome: these instructions go on to the next one unless they trap.
bool takes_exception(Case c) {
    return (is_trap(c) || is_chk(c) || is_divide(c)) && c.after.pc != c.next_instruction();
}

// The byte in memory that a decimal instruction or TAS writes.
u32 result_address(Case c) {
    if (!is_abcd(c) && !is_sbcd(c)) return c.operand_address(1);
    // A byte step is 2 on A7 and 1 elsewhere. If both operands use the same register, the source
    // has already moved it once: 2 in all for A3, 4 for A7.
    const u32 decrement = (c.x() == 7 ? 2 : 1) * (c.x() == c.y() ? 2 : 1);
    return bus_address(c.before.address_register(c.x()) - decrement);
}

// ABCD and SBCD write to the register in bits 9-11. For the rest, the one in bits 0-2 is taken.
u32 result_register(Case c) { return is_abcd(c) || is_sbcd(c) ? c.x() : c.y(); }

u32 bcd_destination(Case c) {
    return c.mode() == 0 ? low_byte(c.before.regs[result_register(c)])
                         : c.before.byte(result_address(c));
}

u32 bcd_source(Case c) {
    // NBCD subtracts its operand from 0, and that operand counts as the destination.
    if (is_nbcd(c)) return 0;
    if (c.mode() == 0) return low_byte(c.before.regs[c.y()]);
    return c.before.byte(c.before.address_register(c.y()) - (c.y() == 7 ? 2 : 1));
}

bool has_non_decimal_digit(Case c) {
    const auto valid = [](u32 byte) { return byte % 16 <= 9 && byte / 16 <= 9; };
    return is_bcd(c) && !(valid(bcd_source(c)) && valid(bcd_destination(c)));
}

bool is_decimal(Case c) { return is_bcd(c) && !has_non_decimal_digit(c); }

// The steps of ABCD, SBCD and NBCD, which go on unchanged into digits above 9, where the chip's
// result is undefined.
struct DecimalOutcome {
    u32 result;
    u32 flags;  // X, N, Z, V and C
};

DecimalOutcome decimal_outcome(Case c) {
    const s32 destination = bcd_destination(c), source = bcd_source(c);
    const s32 extend = c.before.sr & FLAG_X ? 1 : 0;
    const u32 zero = c.before.sr & FLAG_Z;
    // The one case where NBCD borrows nothing. Among operands with a digit above 9, this is 0xFF
    // with X set, which stays as it is.
    if (is_nbcd(c) && ((destination + extend) & 0xFF) == 0) {
        return {u32(destination), FLAG_N | zero};
    }
    s32 result;
    bool carry, negative, overflow;
    if (is_abcd(c)) {
        // 0x19 + 0x28: the low digits give 17, which becomes 23, and the tens bring it to 0x47.
        s32 low = (destination & 0x0F) + (source & 0x0F) + extend;
        if (low > 9) low += 6;
        result = low + (destination & 0xF0) + (source & 0xF0);
        carry = result > 0x99;
        // 0x99 + 0x01 reaches 0xA0, which leaves 0 and a carry.
        if (carry) result -= 0xA0;
        negative = overflow = result & 0x80;
    } else if (is_sbcd(c)) {
        s32 low = (destination & 0x0F) - (source & 0x0F) - extend;
        // 0x42 - 0x13: the low digits give -1, corrected to -7, and the tens bring it to 0x29. A
        // low digit above 9 can remain only if the destination had one.
        if (low < 0 || low > 9) low -= 6;
        result = low + (destination & 0xF0) - (source & 0xF0);
        carry = negative = result < 0 || result > 0x99;
        // 0x10 - 0x20 gives -0x10, which wraps to 0x90 with a borrow.
        if (carry) result += 0xA0;
        overflow = false;
    } else {
        // 0x9A is 100 with its low digit left at 10. For 0x25 this gives 0x75 at once. For 0x20 it
        // gives 0x7A, whose low digit of 10 is carried into the tens to make 0x80.
        const s32 complement = (0x9A - extend - destination) & 0xFF;
        result = complement % 16 == 10 ? ((complement & 0xF0) + 0x10) & 0xFF : complement;
        carry = true;
        negative = result & 0x80;
        // Set when that carry turns bit 7 on, as from 0x7A to 0x80.
        overflow = ~complement & result & 0x80;
    }
    result &= 0xFF;
    // Z is cleared by a result other than 0 and otherwise keeps its old value, so that a chain of
    // bytes can be tested as one number.
    return {u32(result), (carry ? FLAG_X | FLAG_C : 0) | (negative ? FLAG_N : 0) |
                             (result ? 0 : zero) | (overflow ? FLAG_V : 0)};
}

// V for operands of decimal digits. For ABCD it follows bit 7 of the result, which the vector's N
// shows, and for SBCD it is 0. NBCD sets it for 0x20 without X, the one decimal operand whose
// correction turns bit 7 on.
u32 decimal_overflow(Case c) {
    if (is_abcd(c)) return c.after.sr & FLAG_N ? FLAG_V : 0;
    return is_nbcd(c) && bcd_destination(c) == 0x20 && !(c.before.sr & FLAG_X) ? FLAG_V : 0;
}

s32 word_source(Case c) {
    return s16(c.mode() == 0 ? c.before.regs[c.y()] : c.before.word(c.operand_address(2)));
}

bool divides_by_zero(Case c) { return is_divide(c) && word_source(c) == 0; }

// 64 bits wide, because 0x80000000 divided by -1 does not fit 32 signed bits.
s64 dividend(Case c) { return s32(c.before.regs[c.x()]); }
// The divisor must not be 0; callers check this first.
u32 quotient_magnitude(Case c) { return std::abs(dividend(c) / word_source(c)); }

bool overflows(Case c) {
    // Division by zero is ruled out here, before either quotient is computed.
    if (!is_divide(c) || divides_by_zero(c)) return false;
    if (!is_divs(c)) return c.before.regs[c.x()] / u16(word_source(c)) > 0xFFFF;
    const s64 quotient = dividend(c) / word_source(c);
    // Signed quotients fit from -32768 to 32767.
    return quotient != s16(quotient);
}

// 40000 / 1 is such a case: its magnitude fits 16 bits, but as a signed word it would be negative.
bool divs_overflows_late(Case c) {
    return is_divs(c) && overflows(c) && quotient_magnitude(c) <= 0xFFFF;
}

// The vectors have the time of an overflow that is seen at once.
u32 full_divs_clocks(Case c) {
    const bool negative = dividend(c) < 0;
    const u32 operand_clocks = c.clocks - (negative ? 18 : 16);
    const u32 sign_clocks = word_source(c) < 0 ? (negative ? 124 : 122) : (negative ? 126 : 120);
    return operand_clocks + sign_clocks + 2 * (15 - std::popcount(quotient_magnitude(c) >> 1));
}

// True for a value above the bound, whether or not it is negative as well.
bool chk_exceeds_bound(Case c) { return s16(c.before.regs[c.x()]) > word_source(c); }

bool changes_low_word_bit(Case c) {
    if (c.is("0000 kkkk 00 eeeeee")) return false;  // BTST
    // The bit number is taken modulo 32 for a register: from Dx here, and from the extension word
    // in the form below.
    if (c.is("0000 xxx1 tt 000yyy")) return c.before.regs[c.x()] % 32 < 16;
    return c.is("0000 1000 tt 000yyy") && c.before.word(c.before.pc + 2) % 32 < 16;
}

// Once its own bits are gone, ASR moves out the copies of the sign bit that it moved in. The
// vectors have those copies in the result, and a carry of 0 all the same.
bool shifts_sign_past_size(Case c) {
    // Right shifts of Dn by a count in Dx: the first pattern covers bytes and words, the second
    // longs. Size 11 is left out, as it marks the shifts of memory.
    if (!c.is("1110 xxx0 0s100 yyy") && !c.is("1110 xxx0 10100 yyy")) return false;
    const u32 bits = 8 << (c.opcode() >> 6 & 3);
    // The count is taken modulo 64. A count equal to the size still moves out the original sign
    // bit, so only greater ones qualify.
    return c.before.regs[c.x()] % 64 > bits && c.before.regs[c.y()] >> (bits - 1) & 1;
}

bool byte_shift_changes_long(Case c) {
    return c.is("1110 kkk1 00000 yyy") && (c.before.regs[c.y()] ^ c.after.regs[c.y()]) > 0xFF;
}

// A count field of 0 stands for 8, which shifts the whole byte out.
u32 shifted_byte(Case c) { return low_byte(c.before.regs[c.y()] << (c.x() ? c.x() : 8)); }

// FLAGS are those in SR and those in an exception's frame.
enum Field { CLOCKS, FLAGS, RESULT, STACKED_PC, OTHER };

// Where the core differs from the vectors on purpose: when, in which bits of which field, and what
// it has there instead.
struct Departure {
    const char* reason;
    bool (*applies)(Case);
    Field field;
    // Only these bits of the field are replaced; the others must still match the vector.
    u32 bits;
    u32 (*instead)(Case);
    // Null means that the row holds on both CPUs.
    const Instance* only_on = nullptr;
};

// A template, so that each number of clocks gives a plain function for the table. A negative one
// works too, as the unsigned sum wraps.
template <int more>
u32 clocks_plus(Case c) {
    return c.clocks + more;
}

u32 all_set(Case) { return ALL; }
u32 flags_before(Case c) { return c.before.sr; }

// clang-format off
const Departure DEPARTURES[] = {
    {"ABCD, SBCD, NBCD of decimal digits: V is undefined",
     is_decimal, FLAGS, FLAG_V, decimal_overflow},
    {"SBCD of decimal digits: N is undefined, and follows the borrow",
     [](Case c) { return is_sbcd(c) && is_decimal(c); },
     FLAGS, FLAG_N, [](Case c) { return c.after.sr & FLAG_C ? FLAG_N : 0; }},
    {"NBCD of 0 without X: N is undefined, and set",
     [](Case c) { return is_nbcd(c) && bcd_destination(c) == 0 && !(c.before.sr & FLAG_X); },
     FLAGS, FLAG_N, all_set},
    {"ABCD, SBCD, NBCD of a digit above 9: the result is undefined, and the usual steps give it",
     has_non_decimal_digit, RESULT, 0xFF, [](Case c) { return decimal_outcome(c).result; }},
    {"ABCD, SBCD, NBCD of a digit above 9: so are the flags that follow from it",
     has_non_decimal_digit, FLAGS, FLAG_X | FLAG_N | FLAG_Z | FLAG_V | FLAG_C,
     [](Case c) { return decimal_outcome(c).flags; }},
    {"CHK of 0: Z is undefined, and set",
     [](Case c) { return is_chk(c) && u16(c.before.regs[c.x()]) == 0; }, FLAGS, FLAG_Z, all_set},
    {"DIVU, DIVS that overflow: N is undefined, and set",
     overflows, FLAGS, FLAG_N, all_set},
    {"DIVU, DIVS by zero: N, Z and V are undefined, and kept",
     divides_by_zero, FLAGS, FLAG_N | FLAG_Z | FLAG_V, flags_before},
    {"TAS on memory, main CPU: the console's bus drops the write",
     is_tas_on_memory, RESULT, 0xFF, [](Case c) { return c.before.byte(result_address(c)); },
     &MAIN_CPU},

    {"TAS on memory: 14 clocks and the operand's time, not 10",
     is_tas_on_memory, CLOCKS, ALL, clocks_plus<4>},
    {"TRAP, and TRAPV that traps: the instruction's 4 clocks come on top of the exception's 34",
     [](Case c) { return is_trap(c) && takes_exception(c); }, CLOCKS, ALL, clocks_plus<4>},
    {"CHK that traps: the instruction's 10 clocks come on top of the exception's 40",
     [](Case c) { return is_chk(c) && takes_exception(c); },
     CLOCKS, ALL, [](Case c) { return c.clocks + (chk_exceeds_bound(c) ? 12 : 10); }},
    {"BCHG, BCLR, BSET of bits 0-15 of Dn: charged like bits 16-31",
     changes_low_word_bit, CLOCKS, ALL, clocks_plus<2>},
    {"BTST Dn,#data: 8 clocks, as for any operand of one read, not 10",
     [](Case c) { return c.is("0000 xxx 100 111100"); }, CLOCKS, ALL, clocks_plus<-2>},
    {"ANDI.L to Dn: the manual's 14 clocks, not 16",
     [](Case c) { return c.is("0000 0010 10 000yyy"); }, CLOCKS, ALL, clocks_plus<-2>},
    {"ADDQ.L, SUBQ.L to An: the manual's 8 clocks, not 6",
     [](Case c) { return c.is("0101 kkk t10 001yyy"); }, CLOCKS, ALL, clocks_plus<2>},
    {"DIVS whose quotient fits 16 bits but not with its sign: overflows after the full time",
     divs_overflows_late, CLOCKS, ALL, full_divs_clocks},

    {"vectors' mistake: ASR of a negative value by more than its size still shifts out ones",
     shifts_sign_past_size, FLAGS, FLAG_X | FLAG_C, all_set},
    {"vectors' mistake: ASL.B cannot change the upper 24 bits of Dn",
     byte_shift_changes_long, RESULT, ALL,
     [](Case c) { return (c.before.regs[c.y()] & ~0xFFu) | shifted_byte(c); }},
    {"vectors' mistake: and its N and Z are those of the true result",
     byte_shift_changes_long, FLAGS, FLAG_N | FLAG_Z,
     [](Case c) { return (shifted_byte(c) > 0x7F ? FLAG_N : 0) | (shifted_byte(c) ? 0 : FLAG_Z); }},
    {"vectors' mistake: a division by zero stacks the next instruction's address, not its own",
     divides_by_zero, STACKED_PC, ALL, [](Case c) { return c.next_instruction(); }},
};
// clang-format on

bool writes_result_at(Case c, u32 address) {
    // Marks the byte in memory that rows on RESULT may change. Other bytes must match exactly.
    return ((is_bcd(c) && c.mode() != 0) || is_tas_on_memory(c)) && address == result_address(c);
}

void load(const Instance& instance, Memory68k& memory, Case c) {
    // Bytes the instruction should write start as the complement of what is expected, so a missing
    // write shows up. The initial values must come second, since most addresses can be in both
    // lists.
    for (const auto& [address, value] : c.after.memory) memory.byte(address) = ~value;
    for (const auto& [address, value] : c.before.memory) memory.byte(address) = value;
    Cpu68kState& cpu = instance.cpu;
    instance.set_sr(c.before.sr);
    std::ranges::copy(c.before.regs, cpu.regs.begin());
    // The copy above ends at A6. A7 is USP or SSP, as the S bit of the vector's SR says.
    cpu.regs[CPU68K_A7] = c.before.address_register(7);
    cpu.stack_slots = {c.before.usp, 0, 0, 0, c.before.ssp};
    cpu.pc = c.before.pc;
    cpu.cycle_count = 0;
    // A case that halted the CPU must not keep the next one from running.
    cpu.halt_bits = 0;
}

VectorTally tally{DEPARTURES};

// Runs one vector on each CPU in turn and hands the tally a single verdict for both. The rows used
// and the differences found add up over the two runs, while the applicable rows and the
// neighbouring bytes are worked out anew for each.
class Checker {
public:
    void check(Case c) {
        used_ = {};
        wrong_.clear();
        for (const Instance* instance : {&MAIN_CPU, &SUB_CPU}) run(*instance, c);
        tally.count(c.name, used_, wrong_);
    }

private:
    static constexpr std::size_t ROWS = std::size(DEPARTURES);

    void run(const Instance& instance, Case c) {
        load(instance, memory_, c);
        // Must come between the load and the step, so that it records the bytes as they were
        // before the instruction.
        note_neighbours(c);
        applies_.clear();
        for (const Departure& row : DEPARTURES) {
            if ((!row.only_on || row.only_on == &instance) && row.applies(c)) {
                applies_.push_back(&row);
            }
        }

        const auto compare = [&](const char* what, u32 number, Field field, u32 found, u32 listed) {
            const u32 expected = allow_departures(c, field, found, listed);
            if (found == expected) return;
            wrong_ += (testing::Message{} << std::hex << ' ' << instance.name << ' ' << what << ' '
                                          << number << ": " << found << " for " << expected << ';')
                          .GetString();
        };
        // This call executes the instruction, so it has to precede every other comparison.
        compare("clocks", 0, CLOCKS, step(instance), c.clocks);
        for (u32 n = 0; n < c.after.regs.size(); ++n) {
            // Only a data register operand makes a register the RESULT. With an operand in memory,
            // each register must match exactly.
            const bool is_result = n == result_register(c) && c.mode() == 0;
            compare("register", n, is_result ? RESULT : OTHER, instance.cpu.regs[n],
                    c.after.regs[n]);
        }
        compare("register", CPU68K_SR, FLAGS, instance.get_reg(CPU68K_SR), c.after.sr);
        compare("register", CPU68K_PC, OTHER, instance.get_reg(CPU68K_PC), c.after.pc);
        compare("register", CPU68K_USP, OTHER, instance.get_reg(CPU68K_USP), c.after.usp);
        compare("register", CPU68K_SSP, OTHER, instance.get_reg(CPU68K_SSP), c.after.ssp);

        const u32 frame = c.after.ssp;
        // An exception's frame is the SR word and the long PC, 6 bytes from the final SSP upwards.
        const u32 frame_size = takes_exception(c) ? 6 : 0;
        if (frame_size != 0) {
            // Compared as a word, so that departures in the flags also cover the SR on the stack.
            compare("frame", 0, FLAGS, memory_.word(frame), c.after.word(frame));
            compare("frame", 2, STACKED_PC, memory_.long_word(frame + 2),
                    c.after.long_word(frame + 2));
        }
        for (const auto& [address, value] : c.after.memory) {
            // Skips the frame's bytes, which were compared above. An address below the frame wraps
            // to a large number and is kept, and with no frame nothing is skipped.
            if (bus_address(address - frame) < frame_size) continue;
            const Field field = writes_result_at(c, address) ? RESULT : OTHER;
            compare("memory", address, field, memory_.byte(address), value);
        }
        for (const auto& [address, value] : neighbours_) {
            compare("memory", address, OTHER, memory_.byte(address), value);
        }
    }

    // The bytes around those that the vector lists, which it would list too if they were written.
    // An access of the wrong size or at the wrong address would land there.
    void note_neighbours(Case c) {
        constexpr u32 REACH = 3;
        neighbours_.clear();
        for (const MemoryByte& listed : c.after.memory) {
            // The loop ends on equality because the addresses may wrap: around address 0 it starts
            // at 0xFFFFFFFD and goes on through 0 to 3.
            for (u32 address = listed.address - REACH; address != listed.address + REACH + 1;
                 ++address) {
                // Listed bytes are compared on their own and may rightly change.
                if (c.before.lists(address) || c.after.lists(address)) continue;
                neighbours_.push_back({bus_address(address), low_byte(memory_.byte(address))});
            }
        }
    }

    // The value to expect in place of the one that the vector lists.
    u32 allow_departures(Case c, Field field, u32 found, u32 listed) {
        u32 expected = listed;
        for (const Departure* row : applies_) {
            if (row->field != field) continue;
            // Rows apply in table order, each to the result of those before it, so a later row
            // wins where their bits overlap.
            expected = (expected & ~row->bits) | (row->instead(c) & row->bits);
            // A row counts as used only if the core really differs from the vector in its bits.
            // With 10 clocks listed and 14 found, the row that adds 4 is used; with 10 found it is
            // not, and the case fails.
            if ((found ^ listed) & row->bits) used_[row - DEPARTURES] = true;
        }
        return expected;
    }

    Memory68k memory_;

    // Of the case in hand.
    std::vector<const Departure*> applies_;
    std::vector<MemoryByte> neighbours_;
    // Indexed by the row's place in DEPARTURES, and cleared for each vector rather than for each
    // CPU.
    std::array<bool, ROWS> used_{};
    std::string wrong_;
};

TEST(Cpu68kVectors, HaveNoUnexplainedDifference) {
    Checker checker;
    for_each_vector("cpu68k.txt.gz", [&](std::string_view line) {
        const std::optional<VectorCase> parsed = parse_vector_case(line);
        // A failure returns from the lambda, so a line that did not parse is never dereferenced
        // below.
        ASSERT_TRUE(parsed) << "not a vector: " << line;
        checker.check(*parsed);
    });
}

}  // namespace

int main(int argc, char** argv) { return tally.run_tests_and_print(argc, argv); }
