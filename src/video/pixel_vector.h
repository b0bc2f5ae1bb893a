// Sixteen pixels at a time.
#pragma once

#include <cstring>
#include <span>

#include "common/vectors.h"

// Signed, so that a comparison gives the same type: all ones in each lane where it holds.
using Pixels [[gnu::vector_size(16)]] = s8;

constexpr int PIXELS_PER_VECTOR = sizeof(Pixels);

template <class Value>
Value load_from(std::span<const u8> memory, std::size_t offset) {
    Value value;
    std::memcpy(&value, memory.subspan(offset, sizeof value).data(), sizeof value);
    return value;
}

template <class Value>
void store_to(std::span<u8> memory, std::size_t offset, Value value) {
    std::memcpy(memory.subspan(offset, sizeof value).data(), &value, sizeof value);
}

// A cell's row is eight pixels in a u64, the leftmost in the lowest byte.
constexpr u64 repeat_pixel(u8 code) { return code * u64{0x0101010101010101}; }
inline Pixels join_rows(u64 left, u64 right) { return Pixels(u64x2{left, right}); }

inline Pixels choose(Pixels condition, Pixels when_set, Pixels when_clear) {
    return (condition & when_set) | (~condition & when_clear);
}

// A comparison's result as a bit for each lane. The product adds up the bytes of each half.
inline u16 lane_bits(Pixels condition) {
    const u64x2 bits = u64x2(condition) & 0x8040201008040201;
    return make_word(bits[1] * repeat_pixel(1) >> 56, bits[0] * repeat_pixel(1) >> 56);
}

// Lanes taken from `a` and `b` in turn: those of their first halves, or of their second halves.
inline Pixels zip_low(Pixels a, Pixels b) {
    return __builtin_shufflevector(a, b, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
}
inline Pixels zip_high(Pixels a, Pixels b) {
    return __builtin_shufflevector(a, b, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15,
                                   31);
}
inline u16x8 zip_low(u16x8 a, u16x8 b) {
    return __builtin_shufflevector(a, b, 0, 8, 1, 9, 2, 10, 3, 11);
}
inline u16x8 zip_high(u16x8 a, u16x8 b) {
    return __builtin_shufflevector(a, b, 4, 12, 5, 13, 6, 14, 7, 15);
}
inline u32x4 zip_low(u32x4 a, u32x4 b) { return __builtin_shufflevector(a, b, 0, 4, 1, 5); }
inline u32x4 zip_high(u32x4 a, u32x4 b) { return __builtin_shufflevector(a, b, 2, 6, 3, 7); }
