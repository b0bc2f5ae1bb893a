// A fuzzer's input, read as a row of choices. Every input is a valid one: past its end all choices
// are 0, which is always the plainest.
#pragma once

#include <algorithm>
#include <iterator>
#include <random>
#include <span>

#include "host/files.h"

class Choices {
public:
    explicit Choices(std::span<const u8> input) : rest_(input) {}

    bool empty() const { return rest_.empty(); }

    std::span<const u8> bytes(std::size_t count) {
        const auto taken = rest_.first(std::min(count, rest_.size()));
        rest_ = rest_.subspan(taken.size());
        return taken;
    }

    // A part of a fixed size, so that a change within it does not shift the choices after it.
    Choices part(std::size_t size) { return Choices{bytes(size)}; }

    u8 byte() { return empty() ? 0 : bytes(1).front(); }
    u16 word() { return static_cast<u16>(number(2)); }
    u32 long_word() { return number(4); }

    u32 below(std::size_t limit) {
        return number(limit <= 256 ? 1 : limit <= 4096 ? 2 : 4) % limit;
    }
    bool one_in(u32 odds) { return below(odds) == odds - 1; }

    const auto& one_of(const auto& list) { return std::begin(list)[below(std::size(list))]; }
    template <class T>
    T one_of(std::initializer_list<T> list) {
        return list.begin()[below(list.size())];
    }

    // Up to `bits` wide, and as often small or near the top as anywhere else.
    u32 edgy(int bits) {
        const u32 all = ~0u >> (32 - bits);
        const u8 shape = byte();
        const u32 value = number((bits + 7) / 8) & all;
        const u32 small = value >> shape / 4 % bits;
        switch (shape % 4) {
            case 0: return small;
            case 1: return all - small;
            case 2: return (all / 2 + value % 3) >> shape / 4 % bits;
            default: return value;
        }
    }

    // Many bytes for the price of two.
    Bytes noise(std::size_t size) {
        std::minstd_rand generator{word()};
        Bytes result(size);
        for (u8& byte : result) byte = high_byte(generator());
        return result;
    }

    // Overwrites a few short runs, about as often near the start as anywhere else.
    void patch(std::span<u8> file) {
        while (!empty() && !file.empty()) {
            const std::size_t reach = one_of<std::size_t>({0x40, 0x220, 0x2000, file.size()});
            const auto place = file.subspan(below(std::min(reach, file.size())));
            std::ranges::copy(bytes(std::min<std::size_t>(1 + below(8), place.size())),
                              place.begin());
        }
    }

private:
    u32 number(int size) {
        u32 value = 0;
        for (const u8 byte : bytes(size)) value = value << 8 | byte;
        return value;
    }

    std::span<const u8> rest_;
};
