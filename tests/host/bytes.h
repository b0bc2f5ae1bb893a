// Making and reading runs of bytes.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "common/types.h"

using Bytes = std::vector<u8>;

inline Bytes text_bytes(std::string_view text) { return {text.begin(), text.end()}; }

template <class T>
std::vector<T> operator+(std::vector<T> first, const std::vector<T>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// In the 68000's byte order, as a game's file has them.
inline void put_word(Bytes& image, std::size_t offset, u32 word) {
    image.at(offset) = high_byte(word);
    image.at(offset + 1) = low_byte(word);
}

inline void put_long(Bytes& image, std::size_t offset, u32 value) {
    put_word(image, offset, value >> 16);
    put_word(image, offset + 2, value);
}

// Lowest byte first, as a save state and a WAV file have them.
inline u32 load_long(const u8* bytes) { return load_word(bytes) | u32{load_word(bytes + 2)} << 16; }

inline void append_little_endian(Bytes& bytes, u32 value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(low_byte(value >> 8 * i));
}
