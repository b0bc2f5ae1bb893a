// Assembles a short 68000 guest from a list of bus accesses. Every read is reported to the test.
//
//     Program68k program;
//     program.write8(control_of(DATA_A), 0x40).read8(control_of(DATA_A));
//     EXPECT_THAT(Console{program.game()}.run_to_end(), ElementsAre(0x40));
//
// The code holds no address of its own, so it runs wherever it is put. A6 belongs to the report;
// D0, D1, A0 and A1 are scratch.
#pragma once

#include <initializer_list>
#include <map>
#include <optional>

#include "host/addresses.h"
#include "host/files.h"
#include "host/opcodes.h"
#include "host/report.h"

class ProgramZ80;

// Every reported read is followed by this opcode, so this is what an undriven bus holds.
constexpr u16 OPCODE_AFTER_READ = opcodes_68k::MOVE_W_D0_A6_INC;

// What goes round the code to make it a cartridge.
struct CartridgeLabel {
    std::string name = "program.gen";
    std::size_t size = 128 * KB;  // or as much more as the code needs
    std::string console = "SEGA MEGA DRIVE";
    std::string title = "QUENLOW TEST";  // both the domestic and the overseas one
    std::string type = "GM";
    std::string serial = " QUENLOW-00";
    u16 checksum = 0;
    std::string peripherals = "J";
    std::string region = "U";
};

class Program68k {
public:
    // A program for the Mega CD's sub-CPU needs a report address in that CPU's own memory.
    explicit Program68k(u32 report_address = REPORT_ADDRESS_68000)
        : report_address_(report_address) {}

    Program68k& write8(u32 address, u8 value);
    Program68k& write16(u32 address, u16 value);
    Program68k& write32(u32 address, u32 value);
    Program68k& increment8(u32 address);
    Program68k& increment16(u32 address);
    Program68k& read8(u32 address);
    Program68k& read16(u32 address);
    Program68k& read8_unreported(u32 address);
    Program68k& read16_unreported(u32 address);
    Program68k& report(u16 value);
    Program68k& report_d0();

    // Bytes to consecutive addresses, and words to one port.
    Program68k& copy(u32 address, std::span<const u8> bytes);
    Program68k& stream(u32 port, std::span<const u16> words);

    Program68k& call(u32 address);
    Program68k& set_sr(u16 value);
    Program68k& enable_interrupts() { return set_sr(0x2000); }
    Program68k& disable_interrupts() { return set_sr(0x2700); }
    Program68k& opcodes(std::initializer_list<u16> words);
    Program68k& append(const Program68k& other);
    Program68k& repeat(u16 count, const Program68k& body);

    // From here on the program starts over instead of finishing.
    Program68k& loop_from_here();

    Program68k& wait_clocks(u32 count);  // 68000 clocks, to within twenty
    Program68k& wait_until8(u32 address, u8 mask, u8 value);
    Program68k& wait_until16(u32 address, u16 mask, u16 value);
    Program68k& wait_line(u8 v_counter);  // until the V counter next becomes this
    Program68k& wait_frames(int count);   // each ends early in the active picture

    Program68k& vdp_register(u8 index, u8 value);
    Program68k& vdp_address(u8 code, u16 address);

    // Takes the Z80's bus, with its reset line released, and gives it back.
    Program68k& hold_z80();
    Program68k& release_z80();
    Program68k& start_z80(const ProgramZ80& program);

    // Handlers keep the scratch registers and end in RTE. Interrupts start disabled.
    Program68k& on_exception(int vector, const Program68k& handler);
    Program68k& on_interrupt(int level, const Program68k& handler);

    // For mapper tests: the program and its handlers move to $FF8000 before they run.
    Program68k& run_from_ram();

    // Everything from address 0 on: the vectors, a blank header and, from $200, the code.
    Bytes image(u32 stack_pointer = 0xFFFE00) const;

    // The image with a header, padded with zeros.
    Game game(const CartridgeLabel& label = {}) const;

private:
    Program68k& long_word(u32 value);
    Program68k& branch_back(u16 opcode, std::size_t start);
    Program68k& point_a0_at(std::span<const u8> data);
    Program68k& move_in_a_loop(u16 move_opcode, u32 address, u32 count);
    Program68k with_start_and_ending() const;

    u32 report_address_;
    Bytes code_;
    std::map<int, Bytes> handlers_;
    std::optional<std::size_t> loop_start_;
    bool from_ram_ = false;
};
