// Integer types, and access to the 16-bit memories of the 68000 machines.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using s8 = std::int8_t;
using s16 = std::int16_t;
using s32 = std::int32_t;
using s64 = std::int64_t;

static_assert(std::endian::native == std::endian::little, "Quenlow needs a little-endian host");

constexpr u32 KB = 1024;
constexpr u32 MB = 1024 * KB;

constexpr u8 high_byte(u32 word) { return static_cast<u8>(word >> 8); }
constexpr u8 low_byte(u32 word) { return static_cast<u8>(word); }
constexpr u16 make_word(u32 high, u32 low) { return static_cast<u16>(high << 8 | low_byte(low)); }
constexpr u16 swap_bytes(u32 word) { return make_word(low_byte(word), high_byte(word)); }

constexpr u8 low_nibble(u32 byte) { return byte & 0x0F; }
constexpr u8 high_nibble(u32 byte) { return low_nibble(byte >> 4); }

// The number held in the bits of `mask`, which lie side by side.
constexpr u32 field_of(u32 value, u32 mask) { return (value & mask) >> std::countr_zero(mask); }

constexpr u8 reverse_bits(u8 byte) {
    u32 reversed = 0;
    for (int bit = 0; bit < 8; ++bit) reversed = reversed << 1 | (byte >> bit & 1);
    return low_byte(reversed);
}

constexpr bool is_odd(u32 address) { return address & 1; }
constexpr bool is_even(u32 address) { return !is_odd(address); }

// A byte on a 16-bit bus appears on both halves.
constexpr u16 doubled_byte(u32 byte) { return make_word(low_byte(byte), byte); }

// The half of a word that a 68000 byte access sees: even addresses are the high half.
constexpr u8 byte_of_word(u32 word, u32 address) {
    return is_odd(address) ? low_byte(word) : high_byte(word);
}

// A 16-bit memory holds host-order words, so the 68000's byte lies at the other end of its word.
constexpr u32 byte_lane(u32 offset) { return offset ^ 1; }

inline u16 load_word(const u8* memory) {
    u16 word;
    std::memcpy(&word, memory, sizeof word);
    return word;
}

inline void store_word(u8* memory, u16 word) { std::memcpy(memory, &word, sizeof word); }
