// A guest that pokes at its cartridge, with what each of its reads should give.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/console.h"
#include "host/program_68k.h"
#include "host/state_layout.h"

constexpr u32 BACKUP_CONTROL = 0xA130F1;

// Above its first 16 KB, every word of a stamped image says where in the image it is.
constexpr u16 stamp(u32 offset) { return static_cast<u16>(offset >> 8); }
Bytes stamped_bytes(std::size_t size, u32 first_offset = 0);

struct DeclaredRam {
    u32 start, end;
    u8 chip_type = 0xF8;
};

// What the core goes by when it chooses a board.
struct Cart {
    std::size_t size = 2 * MB;
    std::string title = "QUENLOW TEST";
    std::string type = "GM";
    std::string serial = " QUENLOW-00";
    u16 checksum = 0x1234;
    u16 computed_checksum = 0x5678;
    std::optional<DeclaredRam> ram{};
    void (*finish)(Bytes& image) = [](Bytes&) {};  // runs before the checksum is forged
};

// It runs from the console's RAM, so it may switch any bank.
class Probe {
public:
    Probe& write8(u32 address, u8 value);
    Probe& write16(u32 address, u16 value);
    Probe& expect8(u32 address, u8 value);
    Probe& expect16(u32 address, u16 value);
    Probe& expect_open8(u32 address);
    Probe& expect_open16(u32 address);

    // The bank shows this 64 KB page of a stamped image.
    Probe& expect_page(u32 bank, u32 page);

    // Running code in the 32 KB at `address` runs that of the image's 32 KB at `offset`.
    Probe& expect_code(u32 address, u32 offset);

    // Through the Z80's window.
    Probe& z80_write8(u32 address, u8 value);
    Probe& z80_expect8(u32 address, u8 value);

    // Waits long enough for the test to step in.
    Probe& pause();

    Game game(const Cart& cart = {}) const;

    // Runs the guest to its end, and fails the test for each read that gave something else.
    void check(Console& console) const;
    void check(const Cart& cart = {}, const ConsoleSetup& setup = {}) const;

    // Runs the guest up to its pause, and returns the state there.
    Bytes state_at_pause(Console& console) const;

    // The same checks, but from the pause on in another instance of the core.
    void check_resumed(const Cart& cart, const ConsoleSetup& setup = {}) const;

private:
    struct Expectation {
        u32 address;
        u16 value;
    };

    Probe& expect_d0(u32 address, u16 value);
    void run_z80(const ProgramZ80& program);

    Program68k program_;
    std::vector<Expectation> expected_;
    std::size_t reports_before_pause_ = 0;
};
