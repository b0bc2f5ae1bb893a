// The SPI EEPROM, driven bit by bit through the time area.
#include <gtest/gtest.h>

#include "cart/probe.h"

namespace {

// Sends commands to the chip one bit at a time through a single port, highest bit first. clock()
// makes one rising edge of SCK, send() shifts whole bytes in, and command() adds the reply and
// then deselects the chip, which ends the command. A test checks the replies, or what changed in
// the save memory, or both.
const Cart CART{.size = 3 * MB, .serial = " T-574023-00"};

constexpr u32 PORT = 0xA13009;
constexpr u8 SCK = 0x02, NOT_HELD = 0x04, DESELECTED = 0x08;
constexpr u8 WRSR = 1, WRITE = 2, READ = 3, WRDI = 4, RDSR = 5, WREN = 6;

void clock(Probe& probe, u8 lines) { probe.write8(PORT, lines).write8(PORT, lines | SCK); }

void send(Probe& probe, const Bytes& bytes) {
    for (const u8 byte : bytes) {
        for (int bit = 7; bit >= 0; --bit) clock(probe, NOT_HELD | (byte >> bit & 1));
    }
}

void command(Probe& probe, const Bytes& bytes, const Bytes& reply = {}) {
    send(probe, bytes);
    for (const u8 byte : reply) {
        for (int bit = 7; bit >= 0; --bit) {
            clock(probe, NOT_HELD);
            probe.expect8(PORT, byte >> bit & 1);
        }
    }
    probe.write8(PORT, NOT_HELD | DESELECTED).expect8(PORT, 1);
}

// Runs the guest, and returns the bytes of the save that are no longer erased.
std::map<u32, u8> written_by(const Probe& probe) {
    Console console{probe.game(CART)};
    probe.check(console);
    std::map<u32, u8> written;
    const auto memory = console.save_ram();
    for (u32 i = 0; i < memory.size(); ++i) {
        // A byte written as 0xFF cannot be told from an erased one.
        if (memory[i] != 0xFF) written[i] = memory[i];
    }
    return written;
}

TEST(EepromSpi, WritesWithinAPageOnlyWhileEnabled) {
    Probe probe;
    command(probe, {WRITE, 0x00, 0x10, 0x11});
    command(probe, {WREN});
    // Pages have 128 bytes: after 0x127F the second byte goes to 0x1200. One WREN serves this
    // write and the next.
    command(probe, {WRITE, 0x12, 0x7F, 0x22, 0x33});
    command(probe, {WRITE, 0xFF, 0xFF, 0x44});
    command(probe, {WRDI});
    command(probe, {WRITE, 0x00, 0x20, 0x55});
    EXPECT_EQ(written_by(probe),
              (std::map<u32, u8>{{0x127F, 0x22}, {0x1200, 0x33}, {0xFFFF, 0x44}}));
}

TEST(EepromSpi, ReadsASaveOnAcrossPages) {
    Probe probe;
    command(probe, {READ, 0xFF, 0xFF}, {0x53, 0xC6});
    Console console{probe.game(CART)};
    console.save_ram()[0xFFFF] = 0x53;
    console.save_ram()[0x0000] = 0xC6;
    probe.check(console);
}

TEST(EepromSpi, ProtectsTheBlocksThatItsStatusNames) {
    const std::map<u32, u8> writable[] = {
        {{0x7FFF, 0}, {0x8000, 0}, {0xBFFF, 0}, {0xC000, 0}},
        {{0x7FFF, 0}, {0x8000, 0}, {0xBFFF, 0}},
        {{0x7FFF, 0}},
        {},
    };
    // Blocks 1 protects from 0xC000, 2 from 0x8000 and 3 everything. Only those two bits of a
    // written status are kept: for 2, 0xF9 is written and 0x0A read, with the enabled bit still
    // set.
    for (u8 blocks = 0; blocks < 4; ++blocks) {
        const u8 status = blocks << 2 | 0x02;
        Probe probe;
        command(probe, {WREN});
        command(probe, {WRSR, low_byte(0xF1 | blocks << 2)});
        command(probe, {RDSR}, {status, status});
        for (const auto& [address, value] : writable[0]) {
            command(probe, {WRITE, high_byte(address), low_byte(address), value});
        }
        EXPECT_EQ(written_by(probe), writable[blocks]) << +blocks;
    }
}

TEST(EepromSpi, IgnoresItsLinesWhileHeldAndUnknownCommandsAltogether) {
    Probe probe;
    // The WREN is part of the unknown command, so it must not enable writing.
    command(probe, {0x86, WREN});
    command(probe, {RDSR}, {0x00});
    command(probe, {WREN});
    send(probe, {WRITE, 0x00});
    // Without NOT_HELD neither the clock edges nor the deselection count, so 0x05 completes the
    // address 0x0005.
    clock(probe, 1);
    clock(probe, DESELECTED);
    command(probe, {0x05, 0x66});
    EXPECT_EQ(written_by(probe), (std::map<u32, u8>{{0x0005, 0x66}}));
}

}  // namespace
