// Assembles a probe, and the stamped image round it.
#include "cart/probe.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "host/checksums.h"
#include "host/header_layout.h"
#include "host/program_z80.h"

namespace {

using namespace opcodes_68k;

// Builds a guest program step by step together with the list of values that its reads must report,
// then wraps it in an image whose other bytes tell where they came from. The write and expect
// methods append to the program, and each report adds one entry to the list, so report i answers
// entry i. game() copies the program, so one probe can be built into several cartridges. pause()
// marks a point in both, at which check_resumed() moves the run to another console.
constexpr u32 CODE_SIZE = 16 * KB;
// Lies past the code, so that the stamp of page 0 survives too.
constexpr u32 SAMPLED_WORD = 0x4100;
constexpr u32 ROUTINE = 0x7F00;  // in each 32 KB: returns its own stamp

void declare_ram(Bytes& image, const DeclaredRam& ram) {
    put_word(image, HEADER_RAM_RECORD, make_word('R', 'A'));
    put_word(image, HEADER_RAM_RECORD + 2, make_word(ram.chip_type, ' '));
    put_long(image, HEADER_RAM_RECORD + 4, ram.start);
    put_long(image, HEADER_RAM_RECORD + 8, ram.end);
}

ProgramZ80 z80_turned_to(u32 address) {
    return ProgramZ80{REPORT_ADDRESS_SOUND_CPU}.select_bank(address);
}

// The Z80 sees the selected 32 KB at 0x8000: 0x384100 becomes 0xC100.
u16 z80_window(u32 address) { return 0x8000 | (address & 0x7FFF); }

}  // namespace

Bytes stamped_bytes(std::size_t size, u32 first_offset) {
    Bytes image(size);
    for (u32 i = 0; i < size; ++i) image[i] = byte_of_word(stamp(first_offset + i), i);
    for (u32 i = ROUTINE; i + 6 <= size; i += 32 * KB) {
        // The operand at i + 2 is left alone: the stamp already there is what the routine returns
        // in D0.
        put_word(image, i, MOVE_W_IMM_D0);
        put_word(image, i + 4, RTS);
    }
    return image;
}

Probe& Probe::write8(u32 address, u8 value) {
    program_.write8(address, value);
    return *this;
}

Probe& Probe::write16(u32 address, u16 value) {
    program_.write16(address, value);
    return *this;
}

Probe& Probe::expect_d0(u32 address, u16 value) {
    program_.report_d0();
    expected_.push_back({address, value});
    return *this;
}

Probe& Probe::expect8(u32 address, u8 value) {
    program_.read8_unreported(address);
    return expect_d0(address, value);
}

Probe& Probe::expect16(u32 address, u16 value) {
    program_.read16_unreported(address);
    return expect_d0(address, value);
}

Probe& Probe::expect_open8(u32 address) {
    // The NOP must follow the read at once: it is the word already fetched, and so what an
    // undriven bus gives back.
    program_.read8_unreported(address).opcodes({NOP});
    return expect_d0(address, byte_of_word(NOP, address));
}

Probe& Probe::expect_open16(u32 address) {
    program_.read16_unreported(address).opcodes({NOP});
    return expect_d0(address, NOP);
}

Probe& Probe::expect_page(u32 bank, u32 page) {
    return expect16(bank << 16 | SAMPLED_WORD, stamp(page << 16 | SAMPLED_WORD));
}

Probe& Probe::expect_code(u32 address, u32 offset) {
    program_.call(address + ROUTINE);
    return expect_d0(address + ROUTINE, stamp(offset + ROUTINE));
}

void Probe::run_z80(const ProgramZ80& program) {
    // The wait gives the Z80 time to finish; it is then held before the 68000 goes on or reads the
    // result.
    program_.start_z80(program).wait_clocks(3000).hold_z80();
}

Probe& Probe::z80_write8(u32 address, u8 value) {
    run_z80(z80_turned_to(address).write(z80_window(address), value));
    return *this;
}

Probe& Probe::z80_expect8(u32 address, u8 value) {
    run_z80(z80_turned_to(address).read(z80_window(address)));
    program_.read8_unreported(Z80_AREA + REPORT_ADDRESS_SOUND_CPU + REPORT_ENTRIES);
    return expect_d0(address, value);
}

Probe& Probe::pause() {
    // The extra report makes the pause visible from outside: state_at_pause() looks once a frame
    // for this count, and the three idle frames leave it time.
    program_.opcodes({MOVE_W_IMM_D0, 0});
    expect_d0(0, 0);
    reports_before_pause_ = expected_.size();
    program_.wait_frames(3);
    return *this;
}

Game Probe::game(const Cart& cart) const {
    Game game = Program68k{program_}.run_from_ram().game({.size = CODE_SIZE,
                                                          .title = cart.title,
                                                          .type = cart.type,
                                                          .serial = cart.serial,
                                                          .checksum = cart.checksum});
    // Code beyond 16 KB would run into the sampled words and the routines.
    if (game.image.size() != CODE_SIZE) throw std::length_error("the probe is too long");
    Bytes image = stamped_bytes(cart.size);
    std::ranges::copy(game.image, image.begin());
    if (cart.ram) declare_ram(image, *cart.ram);
    cart.finish(image);
    // Comes last, because the RAM record and finish() change the sum that the word at 0x3FFE has
    // to make up.
    forge_checksum(image, cart.computed_checksum, CODE_SIZE - 2);
    return {game.name, image};
}

void Probe::check(Console& console) const {
    const Report report = console.run_to_end();
    // Stops on a wrong count, so that the loop cannot index past the list.
    ASSERT_EQ(report.size(), expected_.size());
    for (std::size_t i = 0; i < report.size(); ++i) {
        EXPECT_TRUE(report[i] == expected_[i].value)
            << "read " << i << std::hex << ", of " << expected_[i].address << ", gave " << report[i]
            << " and not " << expected_[i].value;
    }
}

void Probe::check(const Cart& cart, const ConsoleSetup& setup) const {
    Console console{game(cart), setup};
    check(console);
}

Bytes Probe::state_at_pause(Console& console) const {
    for (int frame = 0; frame < 60; ++frame) {
        console.run_frames(1);
        if (console.report().size() == reports_before_pause_) return console.save_state();
    }
    throw std::runtime_error("the probe did not pause");
}

void Probe::check_resumed(const Cart& cart, const ConsoleSetup& setup) const {
    Console first{game(cart), setup}, second{game(cart), setup};
    // The second console has run nothing; its reports from before the pause come with the state.
    ASSERT_TRUE(second.load_state(state_at_pause(first)));
    check(second);
}
