// Runs the single-instruction vectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <string>

#include "cpuz80/cpuz80_rig.h"
#include "host/vector_file.h"
#include "host/vector_tally.h"

namespace {

// The registers in the order of a vector, then its time.
// clang-format off
enum Field { PC, SP, AF, BC, DE, HL, IX, IY, AF2, BC2, DE2, HL2, WZ, I, R, IM, IFF1, IFF2, EI, Q,
             // T_STATES comes from a part of its own in the line, so it stands after Q, where
             // parse_registers() stops.
             T_STATES, FIELD_COUNT };
constexpr std::array<const char*, FIELD_COUNT> FIELD_NAMES{
    "pc", "sp", "af", "bc", "de", "hl", "ix", "iy", "af'", "bc'", "de'", "hl'", "wz", "i", "r",
    "im", "iff1", "iff2", "ei", "q", "T-states"};
// clang-format on
using Fields = std::array<u32, FIELD_COUNT>;

// In the order of Field from PC to WZ, since run() pairs the two by index.
constexpr std::array PAIRS{
    &Z80State::pc,     &Z80State::sp,     &Z80State::af, &Z80State::bc,     &Z80State::de,
    &Z80State::hl,     &Z80State::ix,     &Z80State::iy, &Z80State::af_alt, &Z80State::bc_alt,
    &Z80State::de_alt, &Z80State::hl_alt, &Z80State::wz};
constexpr std::array BYTES{&Z80State::i,    &Z80State::r,    &Z80State::im,
                           &Z80State::iff1, &Z80State::iff2, &Z80State::ei_shadow};

// One line of the vector file. The memory lists hold only the bytes that the vector names, and the
// accesses in `ports` are in their order on the bus.
struct Case {
    std::string name;
    Fields before{}, after{};
    std::vector<Access> memory_before, memory_after, ports;

    // A byte that the vector does not list counts as 0.
    u8 byte_at(u16 address) const {
        const auto byte = std::ranges::find(memory_before, address, &Access::address);
        return byte == memory_before.end() ? 0 : byte->data;
    }

    u8 a() const { return high_byte(before[AF]); }
    // The sum is cut to 16 bits on the way to byte_at(), so an instruction at 0xFFFF goes on at
    // 0x0000.
    u8 code(u16 offset) const { return byte_at(before[PC] + offset); }
    bool indexed() const { return code(0) == 0xDD || code(0) == 0xFD; }
    // Looks past one DD or FD: the bool serves as the offset, 0 or 1.
    u8 opcode() const { return code(indexed()); }
    bool is_ed(u8 mask, u8 bits) const { return code(0) == 0xED && (code(1) & mask) == bits; }
};

constexpr u32 ALL = 0xFFFF, FLAGS_XY = 0x28, FLAG_H = 0x10, FLAG_PV = 0x04;

// SCF is 0x37 and CCF is 0x3F, so they differ only in the bit that is masked out.
bool is_scf_or_ccf(const Case& c) { return (c.opcode() & 0xF7) == 0x37; }

// A block instruction is ED 101rd0kk: whether it repeats, its direction and its kind.
enum BlockKind { LOAD, COMPARE, INPUT, OUTPUT };

BlockKind block_kind(const Case& c) { return BlockKind(c.code(1) & 3); }
int block_step(const Case& c) { return c.code(1) & 0x08 ? -1 : 1; }

// The last pass goes on to the next instruction, and has to agree with the vectors.
bool block_repeats(const Case& c) { return c.is_ed(0xF4, 0xB0) && c.after[PC] == c.before[PC]; }
bool block_io_repeats(const Case& c) { return block_repeats(c) && block_kind(c) >= INPUT; }

// Input puts BC on the bus before B is decremented and output after it. Taking the address from
// the recorded access covers both.
u32 wz_beside_port(const Case& c) { return c.ports.at(0).address + block_step(c); }

// These two give flags as the form that does not repeat leaves them.
u32 single_block_xy(const Case& c) {
    // Block I/O takes X and Y from B after its decrement.
    if (block_kind(c) >= INPUT) return high_byte(c.after[BC]);
    const u8 byte = c.byte_at(c.before[HL]);
    // For a compare with A = 0x42 and a byte of 0x05, the low digit borrows, so the sum is 0x42 -
    // 5 - 1 = 0x3C. Its bit 3 is set and gives X, and its bit 1 is clear, so the result is 0x08.
    // Bit 1 would move up to bit 5, which is Y.
    const bool half_borrow = c.a() % 16 < byte % 16;
    const u8 sum = block_kind(c) == LOAD ? c.a() + byte : c.a() - byte - half_borrow;
    return (sum & 0x08) | (sum & 0x02) << 4;
}

u32 single_block_io_h_pv(const Case& c) {
    // Input adds C, moved one step and cut to 8 bits, and output adds L as it is afterwards. Data
    // of 0x01 with C = 0x00 counting down gives 0x01 + 0xFF = 0x100, which sets H. P/V is the
    // parity of the low three bits of the sum XOR the new B.
    const u8 addend = block_kind(c) == INPUT ? c.before[BC] + block_step(c) : c.after[HL];
    const u32 sum = c.ports.at(0).data + addend;
    const bool even = std::popcount(sum % 8 ^ high_byte(c.after[BC])) % 2 == 0;
    return (sum > 0xFF ? FLAG_H : 0) | (even ? FLAG_PV : 0);
}

bool names_index_half(const Case& c) {
    // Operands 4 and 5 are H and L, which a prefix turns into index halves unless operand 6, the
    // memory one, is also named. DD 26 is LD IXH,n and counts. DD 66 is LD H,(IX+d), with y = 4
    // and z = 6, and does not.
    const u32 x = c.opcode() >> 6, y = c.opcode() >> 3 & 7, z = c.opcode() & 7;
    const auto is_half = [](u32 operand) { return operand == 4 || operand == 5; };
    return c.indexed() &&
           ((x == 0 && is_half(y) && z >= 4 && z <= 6) ||
            (x == 1 && y != 6 && z != 6 && (is_half(y) || is_half(z))) || (x == 2 && is_half(z)));
}

// Where the core differs from the vectors on purpose: when, in which bits of which field, and what
// it has there instead.
struct Departure {
    const char* reason;
    bool (*applies)(const Case&);
    Field field;
    u32 bits;
    // May return bits outside `bits`, because check() masks them off.
    u32 (*instead)(const Case&);
};

// Several rows can apply to one vector: a repeating INIR meets five of them. Rows that apply
// together must not share bits of a field, since each one computes its value from the vector and
// not from the result of the row before.
const Departure DEPARTURES[] = {
    {"SCF and CCF keep X and Y even if the previous instruction wrote them",
     [](const Case& c) { return is_scf_or_ccf(c) && (c.before[Q] & ~c.a() & FLAGS_XY); }, AF,
     FLAGS_XY, [](const Case& c) { return c.before[AF] | c.a(); }},
    {"PC rests on HALT, not after it", [](const Case& c) { return c.opcode() == 0x76; }, PC, ALL,
     [](const Case& c) { return c.after[PC] - 1; }},
    {"IN r,(C) and OUT (C),r set the address latch only with A",
     [](const Case& c) { return c.is_ed(0xC6, 0x40) && !c.is_ed(0xFE, 0x78); }, WZ, ALL,
     [](const Case& c) { return c.before[WZ]; }},
    {"a block instruction that repeats does not take X and Y from PC", block_repeats, AF, FLAGS_XY,
     single_block_xy},
    {"block I/O that repeats does not adjust H and P/V", block_io_repeats, AF, FLAG_H | FLAG_PV,
     single_block_io_h_pv},
    {"block I/O that repeats leaves the address latch beside the port, not beside PC",
     block_io_repeats, WZ, ALL, wz_beside_port},
    {"INI, IND, INIR and INDR take four T-states more",
     [](const Case& c) { return c.is_ed(0xE7, 0xA2); }, T_STATES, ALL,
     [](const Case& c) { return c.after[T_STATES] + 4; }},
    {"the forms on IXH, IXL, IYH and IYL take one T-state more", names_index_half, T_STATES, ALL,
     [](const Case& c) { return c.after[T_STATES] + 1; }},
};

u32 hexadecimal(std::string_view text) {
    u32 value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // Empty text ends here too, so it does not pass for 0.
    if (error != std::errc{}) throw std::runtime_error("not a number: " + std::string{text});
    return value;
}

void parse_registers(std::string_view text, Fields& fields) {
    for (int field = PC; field <= Q; ++field) fields[field] = hexadecimal(take_until(text, ' '));
}

// A port access starts with its letter, as in w7e=55, and a memory byte starts directly with its
// address. No hexadecimal digit is an r or a w, so the first character decides. Memory bytes get
// the kind WRITE, but only their address and data are used.
std::vector<Access> parse_accesses(std::string_view text) {
    std::vector<Access> accesses;
    while (!text.empty()) {
        const bool is_port = text[0] == Access::PORT_READ || text[0] == Access::PORT_WRITE;
        const auto kind = is_port ? Access::Kind{text[0]} : Access::WRITE;
        text.remove_prefix(is_port);
        const u16 address = hexadecimal(take_until(text, '='));
        accesses.push_back({kind, address, low_byte(hexadecimal(take_until(text, ' ')))});
    }
    return accesses;
}

Case parse_case(std::string_view line) {
    // Without a line ending, find_first_of() gives npos and the line stays whole.
    line = line.substr(0, line.find_first_of("\r\n"));
    Case c;
    c.name = take_until(line, '|');
    // The parts have to be taken in the order of the line: name, time, registers and memory
    // before, registers and memory after, and ports in what is left.
    c.after[T_STATES] = hexadecimal(take_until(line, '|'));
    parse_registers(take_until(line, '|'), c.before);
    c.memory_before = parse_accesses(take_until(line, '|'));
    parse_registers(take_until(line, '|'), c.after);
    c.memory_after = parse_accesses(take_until(line, '|'));
    c.ports = parse_accesses(line);
    return c;
}

Fields run(const Case& c) {
    Z80Rig::power_on();
    for (std::size_t i = 0; i < PAIRS.size(); ++i) cpu_z80.*PAIRS[i] = c.before[PC + i];
    for (std::size_t i = 0; i < BYTES.size(); ++i) cpu_z80.*BYTES[i] = c.before[I + i];
    // The core keeps the top bit of R apart from the part that counts, so both have to be set here
    // and joined again below.
    cpu_z80.r_bit7 = cpu_z80.r & 0x80;
    // Fills each place with the complement of the byte expected there, so a write that the core
    // leaves out shows up. The bytes from before must come second, as they overwrite the filling
    // where an address is in both lists.
    for (const Access& byte : c.memory_after) Z80Rig::memory[byte.address] = ~byte.data;
    for (const Access& byte : c.memory_before) Z80Rig::memory[byte.address] = byte.data;
    if (!c.ports.empty()) Z80Rig::port_input = c.ports[0].data;

    Z80Rig::step();

    Fields found{};
    for (std::size_t i = 0; i < PAIRS.size(); ++i) found[PC + i] = cpu_z80.*PAIRS[i];
    for (std::size_t i = 0; i < BYTES.size(); ++i) found[I + i] = cpu_z80.*BYTES[i];
    found[R] = (cpu_z80.r & 0x7F) | cpu_z80.r_bit7;
    found[Q] = c.after[Q];  // the core has no such latch
    const bool whole = cpu_z80.cycles % CPUZ80_CLOCK_MULTIPLIER == 0;
    // A clock that stopped between two T-states is reported as 0, which shows up as a difference
    // in time.
    found[T_STATES] = whole ? cpu_z80.cycles / CPUZ80_CLOCK_MULTIPLIER : 0;
    return found;
}

bool lists(const std::vector<Access>& memory, const Access& access) {
    return std::ranges::count(memory, access.address, &Access::address) != 0;
}

// Names whatever is wrong with the accesses that the last run made.
std::string bus_differences(const Case& c) {
    std::string wrong;
    std::vector<Access> ports;
    for (const Access& access : Z80Rig::accesses) {
        if (access.kind == Access::PORT_READ || access.kind == Access::PORT_WRITE) {
            ports.push_back(access);
        } else if (!lists(c.memory_before, access) && !lists(c.memory_after, access)) {
            wrong += " stray " + testing::PrintToString(access);
        }
    }
    if (ports != c.ports) wrong += " ports " + testing::PrintToString(ports);
    for (const Access& byte : c.memory_after) {
        if (Z80Rig::memory[byte.address] == byte.data) continue;
        wrong += " missing " + testing::PrintToString(byte);
    }
    return wrong;
}

VectorTally tally{DEPARTURES};

void check(const Case& c) {
    const Fields found = run(c);
    Fields expected = c.after;
    std::array<bool, std::size(DEPARTURES)> departed{};
    for (std::size_t row = 0; row < departed.size(); ++row) {
        const auto& [reason, applies, field, bits, instead] = DEPARTURES[row];
        if (!applies(c)) continue;
        // Replaces only the bits that the row covers, so the rest of the field still has to match
        // the vector.
        expected[field] = (expected[field] & ~bits) | (instead(c) & bits);
        // Set only if the core really differs from the vector in these bits. A row can apply and
        // still make no difference.
        departed[row] = (found[field] ^ c.after[field]) & bits;
    }

    testing::Message wrong;
    wrong << bus_differences(c) << std::hex;
    for (int field = 0; field < FIELD_COUNT; ++field) {
        // Compares with the adjusted values, so a core that follows the vector where a row says it
        // departs is reported as well.
        if (found[field] == expected[field]) continue;
        wrong << ' ' << FIELD_NAMES[field] << ' ' << found[field] << " for " << expected[field];
    }
    tally.count(c.name, departed, wrong.GetString());
}

TEST(Z80Vectors, HaveNoUnexplainedDifference) {
    for_each_vector("cpuz80.txt.gz", [](std::string_view line) { check(parse_case(line)); });
}

}  // namespace

int main(int argc, char** argv) { return tally.run_tests_and_print(argc, argv); }
