// The parser of the 68000's vectors.
#include "cpu68k/vector_case.h"

#include <algorithm>
#include <charconv>

#include "host/vector_file.h"

namespace {

// The field's hexadecimal numbers, each followed by one separator.
std::vector<u32> numbers_of(std::string_view field) {
    std::vector<u32> numbers;
    // The number is stored in the loop's last step, which a break skips, so a field that stops
    // being hexadecimal yields just the numbers before that point.
    for (u32 number; !field.empty(); numbers.push_back(number)) {
        const auto [end, error] =
            std::from_chars(field.data(), field.data() + field.size(), number, 16);
        if (error != std::errc{}) break;
        // The last number may lack a separator, and the limit keeps the prefix within the field.
        field.remove_prefix(std::min<std::size_t>(field.size(), end - field.data() + 1));
    }
    return numbers;
}

bool parse_snapshot(std::string_view& line, Snapshot& snapshot) {
    const std::vector<u32> regs = numbers_of(take_until(line, '|'));
    const std::vector<u32> memory = numbers_of(take_until(line, '|'));
    // 15 registers and then USP, SSP, SR and PC make 19 numbers. Memory comes as pairs of address
    // and value.
    if (regs.size() != snapshot.regs.size() + 4 || memory.size() % 2 != 0) return false;

    std::copy_n(regs.begin(), snapshot.regs.size(), snapshot.regs.begin());
    snapshot.usp = regs[15];
    snapshot.ssp = regs[16];
    snapshot.sr = regs[17];
    snapshot.pc = regs[18];
    for (std::size_t i = 0; i < memory.size(); i += 2) {
        snapshot.memory.push_back({memory[i], low_byte(memory[i + 1])});
    }
    return true;
}

}  // namespace

// Just the address asked for is cut to 24 bits; the listed ones are compared as they stand.
bool Snapshot::lists(u32 address) const {
    return std::ranges::find(memory, bus_address(address), &MemoryByte::address) != memory.end();
}

u32 Snapshot::byte(u32 address) const {
    const auto found = std::ranges::find(memory, bus_address(address), &MemoryByte::address);
    return found == memory.end() ? 0 : found->value;
}

// Works out the address for each mode and then picks one. Words that the chosen mode does not use
// may be read as 0, which does no harm. In mode 7 the register field must be 0 to 4, or the table
// is overrun.
u32 VectorCase::operand_address(u32 bytes) const {
    const u32 an = before.address_register(y());
    const u32 pc = before.pc + 2;
    const u32 extension = before.word(pc);
    // The top four bits of an index word name the register, 0-7 for Dn and 8-15 for An. Bit 11
    // selects all 32 bits of it instead of the sign-extended low word.
    const u32 number = extension >> 12;
    const u32 xn = number < 8 ? before.regs[number] : before.address_register(number - 8);
    const u32 index = s8(extension) + (extension & 0x800 ? xn : s16(xn));
    // A7 moves by 2 even for a byte, to stay even.
    const u32 decrement = bytes == 1 && y() == 7 ? 2 : bytes;
    const u32 by_mode[] = {0, 0, an, an, an - decrement, an + s16(extension), an + index};
    const u32 by_register[] = {u32(s16(extension)), before.long_word(pc), pc + s16(extension),
                               pc + index, pc};
    return bus_address(mode() < 7 ? by_mode[mode()] : by_register[y()]);
}

u32 VectorCase::next_instruction() const {
    // TRAPV has 6 where other opcodes have their mode, but no operand, hence the exclusion.
    const bool has_extension = mode() >= 5 && !is("0100 1110 01 kkkkkk");
    const bool has_long_address = is("kkkk kkkk kk 111001");
    // An absolute long address takes two extension words, so the next instruction is at PC + 6.
    return before.pc + 2 * (1 + has_extension + has_long_address);
}

std::optional<VectorCase> parse_vector_case(std::string_view line) {
    VectorCase result;
    result.name = take_until(line, '|');
    const std::vector<u32> clocks = numbers_of(take_until(line, '|'));
    if (clocks.size() != 1) return std::nullopt;
    result.clocks = clocks.front();
    // Each call takes its two fields off the line, so the order must be that of the line.
    if (!parse_snapshot(line, result.before) || !parse_snapshot(line, result.after)) {
        return std::nullopt;
    }
    return result;
}
