// Assembles a short Z80 guest from a list of bus accesses. Every read is reported to the test.
//
//     ProgramZ80 program;
//     program.out(MS_IO_CONTROL, 0xF5).in(MS_PORT_DD);
//     EXPECT_THAT(Console{program.game()}.run_to_end(), ElementsAre(0xFF));
//
// The code holds no address of its own, so it runs wherever it is put. IX and IY belong to the
// report; the other registers are scratch.
#pragma once

#include <initializer_list>
#include <optional>

#include "host/addresses.h"
#include "host/files.h"
#include "host/opcodes.h"
#include "host/report.h"

class ProgramZ80 {
public:
    // For the Mega Drive's Z80, pass REPORT_ADDRESS_SOUND_CPU.
    explicit ProgramZ80(u16 report_address = REPORT_ADDRESS_Z80_SYSTEM)
        : report_address_(report_address) {}

    ProgramZ80& write(u16 address, u8 value);
    ProgramZ80& read(u16 address);
    ProgramZ80& out(u8 port, u8 value);
    ProgramZ80& out(u8 port, std::span<const u8> values);
    ProgramZ80& in(u8 port);
    ProgramZ80& in_unreported(u8 port);
    ProgramZ80& report_a();
    ProgramZ80& call(u16 address);
    ProgramZ80& opcodes(std::initializer_list<u8> bytes);

    ProgramZ80& wait_t_states(u32 count);  // to within a few dozen
    ProgramZ80& wait_until_port(u8 port, u8 mask, u8 value);

    // These two watch the V counter, which the SG-1000 and the Mega Drive's Z80 have no port for.
    ProgramZ80& wait_line(u8 v_counter);
    ProgramZ80& wait_frames(int count);

    // From here on the program starts over instead of finishing.
    ProgramZ80& loop_from_here();

    ProgramZ80& vdp_register(u8 index, u8 value);
    ProgramZ80& vdp_address(u8 code, u16 address);

    // On a Mega Drive: points the window at $8000 at the 32 KB that hold this 68000 address.
    ProgramZ80& select_bank(u32 address);

    // Handlers keep AF. The program enables interrupts, in mode 1, with enable_interrupts().
    ProgramZ80& on_interrupt(const ProgramZ80& handler);
    ProgramZ80& on_nmi(const ProgramZ80& handler);
    ProgramZ80& enable_interrupts();

    // For mapper tests: the program moves to $D000 in an 8-bit console's 8 KB before it runs.
    ProgramZ80& run_from_ram();

    // Everything from address 0 on.
    Bytes image() const;

    // The image padded with zeros to at least `size`.
    Game game(const std::string& name = "program.sms", std::size_t size = 32 * KB) const;

private:
    ProgramZ80& opcode_with_word(std::initializer_list<u8> opcode, u16 word);
    ProgramZ80& loop_back_if(u8 jump_opcode, std::size_t start);

    u16 report_address_;
    Bytes code_, interrupt_handler_, nmi_handler_;
    std::optional<std::size_t> loop_start_;
    bool from_ram_ = false;
};
