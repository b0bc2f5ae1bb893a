// The assembler of short 68000 guests.
#include "host/program_68k.h"

#include <algorithm>
#include <stdexcept>

#include "host/header_layout.h"
#include "host/program_z80.h"

namespace {

using namespace opcodes_68k;

// Assembles 68000 test programs by appending machine code to a buffer, with calls that chain.
// Helpers use D0, D1, A0 and A1 as scratch, while A6 points at the next free report entry and must
// be left alone by guest code. Branches are relative, so a piece can be appended anywhere. At the
// end, image() adds the start, the ending, the vectors and the handlers, and game() pads that and
// fills in the cartridge header.
constexpr u16 INDEX_D1_LONG = 0x1800;
// Both lists name D0, D1, A0 and A1, as the push reads its mask in reverse.
constexpr u16 SCRATCH_PUSH_LIST = 0xC0C0, SCRATCH_POP_LIST = 0x0303;

constexpr u32 CODE_ADDRESS = HEADER_END, RAM_CODE_ADDRESS = 0xFF8000;
constexpr int VECTOR_COUNT = 64, FIRST_AUTOVECTOR = 24;

// Pads with spaces or cuts to the width. The image must already reach past the field.
void put_text(Bytes& image, std::size_t offset, std::size_t width, std::string text) {
    text.resize(width, ' ');
    std::ranges::copy(text, &image[offset]);
}

}  // namespace

Program68k& Program68k::opcodes(std::initializer_list<u16> words) {
    for (const u16 word : words) {
        code_.push_back(high_byte(word));
        code_.push_back(low_byte(word));
    }
    return *this;
}

Program68k& Program68k::long_word(u32 value) {
    return opcodes({static_cast<u16>(value >> 16), static_cast<u16>(value)});
}

// The displacement counts from the word after the opcode. If a loop starts at 10 and the code ends
// at 12, the distance is 12 + 2 - 10 = 4, stored as 0xFFFC. The limit is the lowest 16-bit
// displacement.
Program68k& Program68k::branch_back(u16 opcode, std::size_t start) {
    const std::size_t distance = code_.size() + 2 - start;
    if (distance > 0x8000) throw std::length_error("the loop is too long for a branch");
    return opcodes({opcode, static_cast<u16>(-distance)});
}

// Takes only the code: the other program's handlers, loop start and choice of RAM stay behind.
Program68k& Program68k::append(const Program68k& other) {
    code_.insert(code_.end(), other.code_.begin(), other.code_.end());
    return *this;
}

Program68k& Program68k::write8(u32 address, u8 value) {
    return opcodes({MOVE_B_IMM_ABS, value}).long_word(address);
}

Program68k& Program68k::write16(u32 address, u16 value) {
    return opcodes({MOVE_W_IMM_ABS, value}).long_word(address);
}

Program68k& Program68k::write32(u32 address, u32 value) {
    return opcodes({MOVE_L_IMM_ABS}).long_word(value).long_word(address);
}

Program68k& Program68k::increment8(u32 address) {
    return opcodes({ADDQ_B_1_ABS}).long_word(address);
}

Program68k& Program68k::increment16(u32 address) {
    return opcodes({ADDQ_W_1_ABS}).long_word(address);
}

// A byte move leaves the rest of D0 alone, and a report stores a whole word, so D0 is cleared
// first.
Program68k& Program68k::read8_unreported(u32 address) {
    return opcodes({CLEAR_D0, MOVE_B_ABS_D0}).long_word(address);
}

Program68k& Program68k::read16_unreported(u32 address) {
    return opcodes({MOVE_W_ABS_D0}).long_word(address);
}

Program68k& Program68k::read8(u32 address) { return read8_unreported(address).report_d0(); }

Program68k& Program68k::read16(u32 address) { return read16_unreported(address).report_d0(); }

Program68k& Program68k::report(u16 value) { return opcodes({MOVE_W_IMM_D0, value}).report_d0(); }

// Stores the entry before raising the count, so the count does not cover an entry that is still
// unwritten.
Program68k& Program68k::report_d0() {
    return opcodes({MOVE_W_D0_A6_INC}).increment16(report_address_ + REPORT_COUNT);
}

// Lays the data into the code and jumps over it.
Program68k& Program68k::point_a0_at(std::span<const u8> data) {
    constexpr u16 DISTANCE_TO_DATA = 6;
    // Instructions must lie at even addresses, so 5 bytes of data take up 6.
    const u32 padded_size = (data.size() + 1) & ~1u;
    opcodes({MOVE_L_IMM_D1}).long_word(padded_size);
    // The displacement counts from its own word: that word, the jump and its extension make 6
    // bytes. The jump then goes to A0 + D1, just past the data.
    opcodes({LEA_PC_A0, DISTANCE_TO_DATA, JMP_A0_D1, INDEX_D1_LONG});
    code_.insert(code_.end(), data.begin(), data.end());
    code_.resize(code_.size() + padded_size - data.size());
    return *this;
}

Program68k& Program68k::move_in_a_loop(u16 move_opcode, u32 address, u32 count) {
    // A count of 0 would wrap at the first subtraction and run 2^32 times.
    if (count == 0) return *this;
    opcodes({LEA_ABS_A1}).long_word(address).opcodes({MOVE_L_IMM_D1}).long_word(count);
    const std::size_t start = code_.size();
    return opcodes({move_opcode, SUBQ_L_1_D1}).branch_back(BNE, start);
}

Program68k& Program68k::copy(u32 address, std::span<const u8> bytes) {
    return point_a0_at(bytes).move_in_a_loop(MOVE_B_A0_INC_A1_INC, address, bytes.size());
}

// Unlike copy, this leaves A1 where it is, so every word goes to the same port.
Program68k& Program68k::stream(u32 port, std::span<const u16> words) {
    Program68k data;
    for (const u16 word : words) data.opcodes({word});
    return point_a0_at(data.code_).move_in_a_loop(MOVE_W_A0_INC_A1, port, words.size());
}

Program68k& Program68k::call(u32 address) { return opcodes({JSR_ABS}).long_word(address); }

Program68k& Program68k::set_sr(u16 value) { return opcodes({MOVE_IMM_SR, value}); }

// The counter lives on the stack, so the body may use any scratch register and repeats can nest.
// The body must leave the stack as it found it.
Program68k& Program68k::repeat(u16 count, const Program68k& body) {
    if (count == 0) return *this;
    const std::size_t start = opcodes({PUSH_W_IMM, count}).code_.size();
    return append(body).opcodes({SUBQ_W_1_STACK}).branch_back(BNE, start).opcodes({ADDQ_L_2_SP});
}

// A later call moves the mark. A program with a mark runs forever and never reports that it has
// finished.
Program68k& Program68k::loop_from_here() {
    loop_start_ = code_.size();
    return *this;
}

Program68k& Program68k::wait_clocks(u32 count) {
    // The subtraction takes 8 clocks and a taken branch 10. Asking for 180 clocks gives 10 turns,
    // and for fewer than 18 still one. D1 is lost.
    constexpr u32 CLOCKS_PER_TURN = 18;
    opcodes({MOVE_L_IMM_D1}).long_word(std::max(1u, count / CLOCKS_PER_TURN));
    const std::size_t start = code_.size();
    return opcodes({SUBQ_L_1_D1}).branch_back(BNE, start);
}

// A value with bits outside the mask can never match, and the guest would hang.
Program68k& Program68k::wait_until8(u32 address, u8 mask, u8 value) {
    const std::size_t start = code_.size();
    opcodes({MOVE_B_ABS_D0}).long_word(address);
    return opcodes({ANDI_B_D0, mask, CMPI_B_D0, value}).branch_back(BNE, start);
}

Program68k& Program68k::wait_until16(u32 address, u16 mask, u16 value) {
    const std::size_t start = code_.size();
    read16_unreported(address);
    return opcodes({ANDI_W_D0, mask, CMPI_W_D0, value}).branch_back(BNE, start);
}

// First waits to leave the line if it is already there, then to reach it. Otherwise a second call
// could return at once, on the same line.
Program68k& Program68k::wait_line(u8 v_counter) {
    const std::size_t start = code_.size();
    read8_unreported(VDP_HV_PORT).opcodes({CMPI_B_D0, v_counter}).branch_back(BEQ, start);
    return wait_until8(VDP_HV_PORT, 0xFF, v_counter);
}

Program68k& Program68k::wait_frames(int count) {
    // The first turn ends when the line next comes round, so it may be shorter than a frame.
    return repeat(count, Program68k{}.wait_line(UNAMBIGUOUS_LINE));
}

Program68k& Program68k::vdp_register(u8 index, u8 value) {
    return write16(VDP_CONTROL_PORT, make_word(0x80 | index, value));
}

Program68k& Program68k::vdp_address(u8 code, u16 address) {
    // The low two bits of the code go on top of the first word, and the address's top two bits end
    // the second. Code 1 with address 0xC000 gives 0x40000003.
    const u32 first = (code & 3) << 14 | (address & 0x3FFF);
    const u32 second = (code >> 2) << 4 | address >> 14;
    return write32(VDP_CONTROL_PORT, first << 16 | second);
}

// The bus is granted only while the Z80 is out of reset. Requesting it first keeps the Z80 from
// running when the reset is lifted.
Program68k& Program68k::hold_z80() { return write8(Z80_BUS_REQUEST, 1).write8(Z80_RESET_LINE, 1); }

Program68k& Program68k::release_z80() { return write8(Z80_BUS_REQUEST, 0); }

Program68k& Program68k::start_z80(const ProgramZ80& program) {
    hold_z80().copy(Z80_AREA, program.image());
    // The reset makes the Z80 start afresh at address 0. The bus is given back during it, so the
    // program runs once the line rises.
    return write8(Z80_RESET_LINE, 0).release_z80().write8(Z80_RESET_LINE, 1);
}

// The handler must run off its end, not return, so that the registers are restored before RTE. A
// second handler for a vector replaces the first.
Program68k& Program68k::on_exception(int vector, const Program68k& handler) {
    Program68k whole;
    whole.opcodes({MOVEM_PUSH, SCRATCH_PUSH_LIST}).append(handler);
    handlers_[vector] = whole.opcodes({MOVEM_POP, SCRATCH_POP_LIST, RTE}).code_;
    return *this;
}

Program68k& Program68k::on_interrupt(int level, const Program68k& handler) {
    // Level 6 is vector 30, whose address lies at 0x78.
    return on_exception(FIRST_AUTOVECTOR + level, handler);
}

Program68k& Program68k::run_from_ram() {
    from_ram_ = true;
    return *this;
}

Program68k Program68k::with_start_and_ending() const {
    Program68k whole;
    whole.opcodes({LEA_ABS_A6}).long_word(report_address_ + REPORT_ENTRIES);
    whole.opcodes({CLR_W_ABS}).long_word(report_address_ + REPORT_COUNT);
    // The mark was measured without the start code, so it has to move by that code's length.
    const std::size_t origin = whole.code_.size();
    whole.append(*this);
    if (loop_start_) return whole.branch_back(BRA, origin + *loop_start_);
    whole.write16(report_address_ + REPORT_MARK, REPORT_FINISHED);
    // A branch to itself, so the guest stays here once it has finished.
    return whole.branch_back(BRA, whole.code_.size());
}

Bytes Program68k::image(u32 stack_pointer) const {
    const u32 origin = from_ram_ ? RAM_CODE_ADDRESS : CODE_ADDRESS;
    Bytes image(CODE_ADDRESS);
    put_long(image, 0, stack_pointer);
    // Execution starts in the cartridge even for a RAM program, because the code that copies it
    // runs from there.
    put_long(image, 4, CODE_ADDRESS);

    Program68k whole = with_start_and_ending();
    // Vectors 0 and 1 are the stack and the start. The others point at the RTE that is appended
    // next, and handlers then replace theirs.
    for (int vector = 2; vector < VECTOR_COUNT; ++vector) {
        put_long(image, 4 * vector, origin + whole.code_.size());
    }
    whole.opcodes({RTE});
    for (const auto& [vector, handler] : handlers_) {
        put_long(image, 4 * vector, origin + whole.code_.size());
        whole.code_.insert(whole.code_.end(), handler.begin(), handler.end());
    }
    if (from_ram_) {
        // The addresses above were already worked out for RAM. What goes into the cartridge is a
        // copy loop with the program as its data, then a jump to it.
        whole = Program68k{}.copy(origin, whole.code_).opcodes({JMP_ABS}).long_word(origin);
    }
    image.insert(image.end(), whole.code_.begin(), whole.code_.end());
    return image;
}

Game Program68k::game(const CartridgeLabel& label) const {
    Bytes rom = image();
    // Rounds up to whole 16 KB: 20000 bytes become 32768. The label can ask for more, but a
    // smaller size cuts nothing off.
    rom.resize(std::max(label.size, (rom.size() + 16 * KB - 1) / (16 * KB) * (16 * KB)));
    // This fills the whole header with spaces, so it must come before the other fields.
    put_text(rom, HEADER_CONSOLE, HEADER_END - HEADER_CONSOLE, label.console);
    put_text(rom, HEADER_DOMESTIC_TITLE, 48, label.title);
    put_text(rom, HEADER_OVERSEAS_TITLE, 48, label.title);
    put_text(rom, HEADER_TYPE, 2, label.type);
    put_text(rom, HEADER_SERIAL, 12, label.serial);
    put_word(rom, HEADER_CHECKSUM, label.checksum);
    put_text(rom, HEADER_PERIPHERALS, 16, label.peripherals);
    put_text(rom, HEADER_REGION, 16, label.region);
    return {label.name, rom};
}
