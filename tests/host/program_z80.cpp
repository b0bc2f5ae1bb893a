// The assembler of short Z80 guests.
#include "host/program_z80.h"

#include <algorithm>

namespace {

using namespace opcodes_z80;

// Turns chained calls into Z80 machine code that performs them in the same order. The bus and wait
// methods append to code_, reads end in report_a(), and the handler, loop and RAM settings are
// only stored until image() uses them. image() then builds a separate program around code_:
// vectors, wrapped handlers, start-up, the body and an ending. The start-up must run before the
// body, because report_a() relies on the IX and IY it sets.
constexpr u16 INTERRUPT_VECTOR = 0x38, NMI_VECTOR = 0x66, FIRST_FREE_ADDRESS = 0x70;
constexpr u16 RAM_CODE_ADDRESS = 0xD000;
constexpr u16 STACK_ABOVE_REPORT = 0x3F0;  // within even the SG-1000's 1 KB
constexpr u16 BANK_REGISTER = 0x6000;

}  // namespace

ProgramZ80& ProgramZ80::opcodes(std::initializer_list<u8> bytes) {
    for (const u8 byte : bytes) code_.push_back(byte);
    return *this;
}

ProgramZ80& ProgramZ80::opcode_with_word(std::initializer_list<u8> opcode, u16 word) {
    return opcodes(opcode).opcodes({low_byte(word), high_byte(word)});
}

// The offset counts from the end of the two-byte jump. With start at 3 and the code now 6 bytes
// long it is 3 - 8 = -5, or 0xFB. A relative jump reaches back 128 bytes, so the loop before it
// may be 126 bytes at most.
ProgramZ80& ProgramZ80::loop_back_if(u8 jump_opcode, std::size_t start) {
    return opcodes({jump_opcode, static_cast<u8>(start - (code_.size() + 2))});
}

ProgramZ80& ProgramZ80::write(u16 address, u8 value) {
    return opcodes({LD_A_N, value}).opcode_with_word({LD_MEMORY_A}, address);
}

ProgramZ80& ProgramZ80::read(u16 address) {
    return opcode_with_word({LD_A_MEMORY}, address).report_a();
}

ProgramZ80& ProgramZ80::out(u8 port, u8 value) { return opcodes({LD_A_N, value, OUT_N_A, port}); }

ProgramZ80& ProgramZ80::out(u8 port, std::span<const u8> values) {
    for (const u8 value : values) out(port, value);
    return *this;
}

ProgramZ80& ProgramZ80::in(u8 port) { return in_unreported(port).report_a(); }

ProgramZ80& ProgramZ80::in_unreported(u8 port) { return opcodes({IN_A_N, port}); }

// Stores A as a word with a zero high byte, and raises the count last, so the count never covers
// an unwritten entry. A itself is kept.
ProgramZ80& ProgramZ80::report_a() {
    opcodes({USE_IX, LD_INDEXED_A, 0, USE_IX, LD_INDEXED_N, 1, 0});
    opcodes({USE_IX, INC_HL, USE_IX, INC_HL, USE_IY, INC_HL});
    return opcode_with_word({USE_IY, LD_MEMORY_HL}, report_address_ + REPORT_COUNT);
}

ProgramZ80& ProgramZ80::call(u16 address) { return opcode_with_word({CALL}, address); }

ProgramZ80& ProgramZ80::wait_t_states(u32 count) {
    // DEC BC takes 6, LD A,B and OR C take 4 each, and the taken JR takes 12. A count below 26
    // adds no code.
    constexpr u32 T_STATES_PER_TURN = 26;
    for (u32 turns = count / T_STATES_PER_TURN; turns > 0;) {
        // BC holds 16 bits, so longer waits become several loops: 76,923 turns are split into
        // 65,535 and 11,388.
        const u16 now = std::min<u32>(turns, 0xFFFF);
        turns -= now;
        // The start lies after the load of BC; jumping to the load would refill the counter for
        // ever.
        const std::size_t start = opcode_with_word({LD_BC_NN}, now).code_.size();
        opcodes({DEC_BC, LD_A_B, OR_C}).loop_back_if(JR_NZ, start);
    }
    return *this;
}

// The value may only have bits that the mask keeps, or the loop never ends.
ProgramZ80& ProgramZ80::wait_until_port(u8 port, u8 mask, u8 value) {
    const std::size_t start = code_.size();
    return opcodes({IN_A_N, port, AND_N, mask, CP_N, value}).loop_back_if(JR_NZ, start);
}

ProgramZ80& ProgramZ80::wait_line(u8 v_counter) {
    const std::size_t start = code_.size();
    // Leaves the line first if the beam is already on it, so two waits for one line are a frame
    // apart.
    opcodes({IN_A_N, MS_V_COUNTER, CP_N, v_counter}).loop_back_if(JR_Z, start);
    return wait_until_port(MS_V_COUNTER, 0xFF, v_counter);
}

ProgramZ80& ProgramZ80::wait_frames(int count) {
    for (int frame = 0; frame < count; ++frame) wait_line(UNAMBIGUOUS_LINE);
    return *this;
}

ProgramZ80& ProgramZ80::loop_from_here() {
    loop_start_ = code_.size();
    return *this;
}

ProgramZ80& ProgramZ80::vdp_register(u8 index, u8 value) {
    return out(MS_VDP_CONTROL, value).out(MS_VDP_CONTROL, 0x80 | index);
}

ProgramZ80& ProgramZ80::vdp_address(u8 code, u16 address) {
    out(MS_VDP_CONTROL, low_byte(address));
    // The address must stay below 0x4000 to keep out of the code's two bits. Code 1 and address
    // 0x1234 send 0x34, then 0x52.
    return out(MS_VDP_CONTROL, code << 6 | high_byte(address));
}

ProgramZ80& ProgramZ80::select_bank(u32 address) {
    // The register takes one bit per write, lowest first: 0xFF0000 sends a 0 and then eight 1s.
    for (int bit = 15; bit <= 23; ++bit) write(BANK_REGISTER, address >> bit & 1);
    return *this;
}

ProgramZ80& ProgramZ80::on_interrupt(const ProgramZ80& handler) {
    // Only the handler's code is taken, so a handler that reports needs the same report address as
    // this program.
    interrupt_handler_ = handler.code_;
    return *this;
}

ProgramZ80& ProgramZ80::on_nmi(const ProgramZ80& handler) {
    nmi_handler_ = handler.code_;
    return *this;
}

ProgramZ80& ProgramZ80::enable_interrupts() { return opcodes({EXTENDED, IM_1, EI}); }

ProgramZ80& ProgramZ80::run_from_ram() {
    from_ram_ = true;
    return *this;
}

Bytes ProgramZ80::image() const {
    ProgramZ80 all{report_address_};
    Bytes& image = all.code_;
    image.resize(FIRST_FREE_ADDRESS);
    const auto point_here = [&](u16 vector) {
        image[vector] = JP;
        store_word(&image[vector + 1], image.size());
    };
    const auto append = [&](const Bytes& code) {
        image.insert(image.end(), code.begin(), code.end());
    };

    point_here(INTERRUPT_VECTOR);
    all.opcodes({PUSH_AF});
    append(interrupt_handler_);
    // EI takes effect after the instruction that follows it, so RET is done before another
    // interrupt can nest.
    all.opcodes({POP_AF, EI, RET});

    point_here(NMI_VECTOR);
    all.opcodes({PUSH_AF});
    append(nmi_handler_);
    all.opcodes({POP_AF, EXTENDED, RETN});

    point_here(0);
    // The stack grows down towards the entries, which would meet its top after 502 words.
    all.opcode_with_word({LD_SP_NN}, report_address_ + STACK_ABOVE_REPORT);
    all.opcode_with_word({USE_IX, LD_HL_NN}, report_address_ + REPORT_ENTRIES);
    all.opcode_with_word({USE_IY, LD_HL_NN}, 0);
    all.opcode_with_word({USE_IY, LD_MEMORY_HL}, report_address_ + REPORT_COUNT);
    if (from_ram_) {
        // The copier is three loads of 3 bytes, LDIR with 2 and JP with 3. The longest ending is
        // two 3-byte instructions and a 2-byte JR.
        constexpr u16 COPIER_SIZE = 14, LONGEST_ENDING = 8;
        all.opcode_with_word({LD_HL_NN}, image.size() + COPIER_SIZE);
        all.opcode_with_word({LD_DE_NN}, RAM_CODE_ADDRESS);
        all.opcode_with_word({LD_BC_NN}, code_.size() + LONGEST_ENDING);
        all.opcodes({EXTENDED, LDIR}).opcode_with_word({JP}, RAM_CODE_ADDRESS);
    }

    // Taken before the body is appended, as loop_start_ counts from the body's first byte.
    const u16 origin = from_ram_ ? RAM_CODE_ADDRESS : image.size();
    append(code_);
    if (loop_start_) return all.opcode_with_word({JP}, origin + *loop_start_).code_;
    all.opcode_with_word({LD_HL_NN}, REPORT_FINISHED);
    all.opcode_with_word({LD_MEMORY_HL}, report_address_ + REPORT_MARK);
    // The start is the jump's own address, so the offset is -2 and the guest spins here, in ROM or
    // RAM.
    return all.loop_back_if(JR, image.size()).code_;
}

Game ProgramZ80::game(const std::string& name, std::size_t size) const {
    Game game{name, image()};
    game.image.resize(std::max(size, game.image.size()));
    return game;
}
