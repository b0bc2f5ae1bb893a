// The I2C EEPROMs, driven bit by bit as a game does.
#include <gtest/gtest.h>

#include "cart/probe.h"

namespace {

// Turns I2C bus conditions into port writes in a guest program, and has the chip's answers checked
// when that program runs. Calls on Master only append to its probe, so their order is the order on
// the bus. Only drive() and expect_sda() know the wiring; clock() and the start and stop
// conditions are made of drives, and send() and receive() are made of those. The tests run the
// finished probe on a console, and the first also compares the save memory.
struct Line {
    u32 address;
    int bit;
};

struct Wiring {
    Line sda_in, sda_out, scl;
};

constexpr Wiring LOW_BITS{{0x200001, 0}, {0x200001, 0}, {0x200001, 1}};
constexpr Wiring HIGH_BITS{{0x200001, 7}, {0x200001, 7}, {0x200001, 6}};
constexpr Wiring OUTPUT_ON_BIT_1{{0x200001, 0}, {0x200001, 1}, {0x200001, 1}};
constexpr Wiring SEPARATE_BYTES{{0x200001, 0}, {0x200001, 0}, {0x200000, 0}};
constexpr Wiring SEPARATE_BANKS{{0x300000, 0}, {0x380001, 7}, {0x300000, 1}};

enum class Width { BYTE, WORD };

// A game's side of the bus. Between calls SCL is low.
struct Master {
    Wiring wiring;
    Width width = Width::BYTE;
    Probe probe{};

    void drive(bool sda, bool scl) {
        // An even address is the high byte of its word, so its lines move up by eight: bit 1 of
        // 0x300000 becomes bit 9.
        const auto in_word = [](Line line, bool level) {
            return level << (line.bit + (line.address % 2 ? 0 : 8));
        };
        const u16 word = in_word(wiring.sda_in, sda) | in_word(wiring.scl, scl);
        const u32 clock = wiring.scl.address, data = wiring.sda_in.address;
        if (width == Width::WORD) {
            // One write can carry both lines because every wiring here has SDA in and SCL in the
            // same word.
            probe.write16(clock & ~1u, word);
            return;
        }
        probe.write8(clock, byte_of_word(word, clock));
        if (data != clock) probe.write8(data, byte_of_word(word, data));
    }

    void expect_sda(bool level) {
        const auto [address, bit] = wiring.sda_out;
        if (width == Width::WORD) {
            probe.expect16(address & ~1u, level << bit);
        } else {
            probe.expect8(address, level << bit);
        }
    }

    void clock(bool sda, std::initializer_list<bool> samples = {}) {
        drive(sda, false);
        drive(sda, true);
        for (const bool level : samples) expect_sda(level);
        drive(sda, false);
    }

    // Sets the opposite level while SCL is low, so that SDA changes just once under a high SCL:
    // falling it is a start, rising a stop.
    void change_sda_while_scl_is_high(bool to) {
        drive(!to, false);
        drive(!to, true);
        drive(to, true);
        drive(to, false);
    }

    Master& stop() {
        change_sda_while_scl_is_high(true);
        return *this;
    }

    // A start condition, and bytes that the chip acknowledges, or does not.
    Master& send(const Bytes& bytes, bool acknowledged = true) {
        change_sda_while_scl_is_high(false);
        for (const u8 byte : bytes) {
            for (int bit = 7; bit >= 0; --bit) clock(byte >> bit & 1);
            // SDA is released for the ninth clock, and the chip pulls it low to acknowledge.
            clock(true, {!acknowledged});
        }
        return *this;
    }

    // Acknowledges all but the last.
    Master& receive(const Bytes& bytes) {
        for (const u8& byte : bytes) {
            for (int bit = 7; bit >= 0; --bit) clock(true, {(byte >> bit & 1) != 0});
            // Low acknowledges. Addresses are compared because the last value may also occur
            // earlier.
            clock(&byte == &bytes.back());
        }
        return *this;
    }
};

const Cart CHIP_256_BYTES{.serial = " T-081326-00"};

TEST(EepromI2c, SavesAtTheAddressedOffsetsAndReadsThemInAnotherRun) {
    const struct {
        Cart cart;
        Wiring wiring;
        Width width;
        // The first byte can hold high address bits above its lowest bit: 0xAA holds 5, so that
        // 0xFF after it means 0x5FF.
        Bytes addressing;
        // Where the two data bytes must land, which tests how the address wraps: after 0x1FF comes
        // 0x100 on one chip and 0x000 on another.
        u32 first, second;
    } cases[] = {
        {{.serial = " MK-1215 -00"}, LOW_BITS, Width::BYTE, {0x7F << 1}, 0x7F, 0x00},
        {{.serial = " T-12046 -00", .computed_checksum = 0xAD23},
         LOW_BITS,
         Width::WORD,
         {0x25 << 1},
         0x25,
         0x26},
        {{.serial = " T-50176 -00"}, HIGH_BITS, Width::WORD, {0x01 << 1}, 0x01, 0x02},
        {{.ram = DeclaredRam{0x200001, 0x200001}}, HIGH_BITS, Width::BYTE, {0x40 << 1}, 0x40, 0x41},
        {{.ram = DeclaredRam{0x200001, 0x203FFF, 0xE8}}, HIGH_BITS, Width::BYTE, {0}, 0x00, 0x01},
        {CHIP_256_BYTES, OUTPUT_ON_BIT_1, Width::BYTE, {0xA0, 0x10}, 0x010, 0x011},
        {CHIP_256_BYTES, OUTPUT_ON_BIT_1, Width::BYTE, {0xA2, 0xFF}, 0x1FF, 0x100},
        {{.serial = " T-81406 -00"}, SEPARATE_BYTES, Width::WORD, {0xA2, 0xFF}, 0x1FF, 0x000},
        {{.serial = " T-081586-00"}, SEPARATE_BYTES, Width::BYTE, {0xAA, 0xFF}, 0x5FF, 0x600},
        {{.serial = " T-120106-00"}, SEPARATE_BANKS, Width::WORD, {0xAE, 0xFF}, 0x7FF, 0x400},
        {{.serial = " T-120096-50"}, SEPARATE_BANKS, Width::BYTE, {0xAC, 0x34}, 0x634, 0x635},
        {{.serial = " T-81576 -00"},
         SEPARATE_BYTES,
         Width::BYTE,
         {0xAE, 0xF2, 0x34},
         0x1234,
         0x1235},
        {{.serial = " T-120146-50"},
         SEPARATE_BANKS,
         Width::BYTE,
         {0xA0, 0x1F, 0xFF},
         0x1FFF,
         0x0000},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(&test - cases);
        Bytes write = test.addressing;
        write.insert(write.end(), {0x53, 0xC6});
        Master writer{test.wiring, test.width};
        writer.send(write).stop();
        Console first{writer.probe.game(test.cart)};
        writer.probe.check(first);

        Bytes expected(64 * KB, 0xFF);
        expected[test.first] = 0x53;
        expected[test.second] = 0xC6;
        ASSERT_TRUE(std::ranges::equal(first.save_ram(), expected));

        Master reader{test.wiring, test.width};
        // Longer addressing is a write without data or stop, and the next start turns to reading.
        // A single byte names the address in the read command itself.
        if (test.addressing.size() > 1) reader.send(test.addressing);
        reader.send({low_byte(test.addressing[0] | 1)}).receive({0x53, 0xC6}).stop();
        Console second{reader.probe.game(test.cart)};
        std::ranges::copy(expected, second.save_ram().begin());
        reader.probe.check(second);
    }
}

TEST(EepromI2c, IgnoresAStartBetweenTheEndOfAReadAndTheStop) {
    Master master{OUTPUT_ON_BIT_1};
    master.send({0xA0, 0x10, 0x11, 0x22}).send({0xA0, 0x10}).send({0xA1}).receive({0x11});
    // The chip takes none of these bytes: 0x11 still holds 0x22, and the last read, which names no
    // address, goes on from the first.
    master.send({0xA0, 0x11, 0x00}, false).stop().send({0xA1}).receive({0x22});
    master.probe.check(CHIP_256_BYTES);
}

TEST(EepromI2c, MovesOnEachTimeALastBitIsSampled) {
    Master master{OUTPUT_ON_BIT_1};
    master.send({0xA0, 0x00, 0x00, 0x01, 0x5A}).send({0xA0, 0x00}).send({0xA1});
    for (int bit = 0; bit < 7; ++bit) master.clock(true);
    // Within one pulse the first sample is bit 0 of the byte 0x00 and the second is bit 0 of 0x01,
    // which leaves 0x5A next.
    master.clock(true, {false, true});
    master.clock(false);
    master.receive({0x5A}).probe.check(CHIP_256_BYTES);
}

TEST(EepromI2c, LeavesTheRestOfItsBankToTheRom) {
    Probe probe;
    probe.write16(0x204100, 0).expect_page(0x20, 0x20).expect8(0x204101, 0x41);
    probe.z80_write8(0x200001, 0x02).z80_expect8(0x200001, 0);
    probe.write8(0x200001, 3).expect8(0x200001, 1);
    probe.check({.size = 3 * MB, .serial = " G-4060  -00"});
}

TEST(EepromI2c, IsNotFittedToAnotherGameWithTheSameSerial) {
    // Without the computed checksum 0xAD23 of the case above, the address keeps all of 0x5A like
    // plain memory.
    Probe{}.write8(0x200001, 0x5A).expect8(0x200001, 0x5A).check({.serial = " T-12046 -00"});
}

}  // namespace
