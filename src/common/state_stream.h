// The two ends of a save state. Both have the same calls, so that one list of fields, written as a
// template over the stream, serves for saving and for loading.
//
// A call names the width of the field in the state; the variable may be of any integer or enum
// type. Neither stream leaves its buffer: past the end, writes are dropped and reads give zero.
#pragma once

#include <algorithm>
#include <span>
#include <string_view>

#include "common/text.h"
#include "common/types.h"

template <class Stream>
class StateFields {
public:
    void u8(auto& field) { self().template number<::u8>(field); }
    void u16(auto& field) { self().template number<::u16>(field); }
    void u32(auto& field) { self().template number<::u32>(field); }
    void s8(auto& field) { self().template number<::s8>(field); }
    void s16(auto& field) { self().template number<::s16>(field); }
    void s32(auto& field) { self().template number<::s32>(field); }

    // The host is little-endian, so words lie in memory as they do in the state.
    void words(std::span<::u16> memory) {
        self().bytes({reinterpret_cast<::u8*>(memory.data()), memory.size_bytes()});
    }

    std::size_t position() const { return position_; }

protected:
    template <class Byte>
    std::span<Byte> take(std::span<Byte> buffer, std::size_t count) {
        const auto taken = buffer.subspan(position_, std::min(count, buffer.size() - position_));
        position_ += taken.size();
        return taken;
    }

private:
    Stream& self() { return static_cast<Stream&>(*this); }

    std::size_t position_ = 0;
};

class StateWriter : public StateFields<StateWriter> {
public:
    static constexpr bool LOADING = false;

    explicit StateWriter(std::span<::u8> buffer) : buffer_(buffer) {}

    void bytes(std::span<const ::u8> memory) {
        const auto room = take(buffer_, memory.size());
        if (room.size() == memory.size()) std::ranges::copy(memory, room.begin());
    }

    void reserved(std::size_t count) { std::ranges::fill(take(buffer_, count), 0); }

    // Unlike reserved bytes, these keep what the buffer held.
    void skip(std::size_t count) { take(buffer_, count); }

    bool tag(std::string_view text) {
        bytes({reinterpret_cast<const ::u8*>(text.data()), text.size()});
        return true;
    }

    template <class Stored>
    void number(const auto& field) {
        const auto value = static_cast<Stored>(field);
        bytes({reinterpret_cast<const ::u8*>(&value), sizeof value});
    }

private:
    std::span<::u8> buffer_;
};

class StateReader : public StateFields<StateReader> {
public:
    static constexpr bool LOADING = true;

    explicit StateReader(std::span<const ::u8> buffer) : buffer_(buffer) {}

    void bytes(std::span<::u8> memory) {
        const auto found = take(buffer_, memory.size());
        if (found.size() == memory.size()) {
            std::ranges::copy(found, memory.begin());
        } else {
            std::ranges::fill(memory, 0);
        }
    }

    void reserved(std::size_t count) { skip(count); }
    void skip(std::size_t count) { take(buffer_, count); }

    // Steps over the text if it comes next, and says whether it did.
    bool tag(std::string_view text) {
        if (!as_text(buffer_.subspan(position())).starts_with(text)) return false;
        skip(text.size());
        return true;
    }

    template <class Stored, class Field>
    void number(Field& field) {
        Stored value;
        bytes({reinterpret_cast<::u8*>(&value), sizeof value});
        field = static_cast<Field>(value);
    }

private:
    std::span<const ::u8> buffer_;
};
