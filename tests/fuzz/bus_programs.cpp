// Turns a fuzzer's choices into guests that poke at the hardware.
#include "fuzz/bus_programs.h"

#include "fuzz/boards.h"
#include "host/program_68k.h"
#include "host/program_z80.h"

namespace {

using namespace opcodes_68k;
using namespace opcodes_z80;

// The addresses that differ from `base` only in `bits`.
struct Area {
    u32 base, bits;
};

// The first entry is what a spent input picks, so it must stay plain. Several bases come twice,
// with a narrow and a wide mask, which aims more often at the registers that matter. The last
// entry reaches the whole 24-bit space.
constexpr Area CONSOLE_AREAS[] = {
    {VDP_DATA_PORT, 0x07}, {VDP_DATA_PORT, 0x1F}, {VDP_CONTROL_PORT, 0}, {VDP_HV_PORT, 1},
    {PSG_PORT, 0},         {YM2612_PORTS, 0x03},  {Z80_AREA, 0x7FFF},    {0xA10000, 0x1F},
    {0xA10003, 0x0E},      {0xA11000, 0x300},     {0xA10000, 0x7301},    {0x800000, 0x1F},
    {0xFF0000, 0x7FFF},    {0x000000, 0xFFFFFF},
};

// A mask with gaps picks out separate places: {0x300000, 0x80001} gives 0x300000, 0x300001,
// 0x380000 and 0x380001, and nothing between.
constexpr Area CARTRIDGE_AREAS[] = {
    {0xA13000, 0x0F},     {0xA13000, 0xFF},     {0xA130F1, 0},       {0xA13009, 0},
    {0xA15000, 0x07},     {0x000000, 0x01003F}, {0x000C00, 0x300},   {0x100078, 0},
    {0x200000, 0x01},     {0x200040, 0x201F},   {0x300000, 0x80001}, {0x300000, 0xFFFFF},
    {0x30FE00, 0x0F},     {0x400000, 0x0F},     {0x400000, 0x6000},  {0x400000, 0x3F000F},
    {0x600000, 0x17000F}, {0x600000, 0x70002},  {0x390000, 0x3FFFF}, {0x380000, 0x70000},
    {0x010000, 0x1E},     {0x000000, 0x7FFFFF},
};

// Bit 22 is set where a cartridge has pushed the Mega CD up.
constexpr Area MEGA_CD_MAIN_AREAS[] = {
    {0xA12000, 0x03}, {0xA12002, 0x01},     {0xA12000, 0x0F},     {0xA12008, 0},
    {0xA12000, 0x3F}, {0x020000, 0x41FFFF}, {0x200000, 0x43FFFF}, {0x400000, 0x3FFFFF},
};

constexpr u32 SUB_REGISTERS = 0xFF8000;
// {0xFF0001, 0x1E} yields odd addresses only, as bit 0 is set in the base and missing from the
// mask.
constexpr Area MEGA_CD_SUB_AREAS[] = {
    {SUB_REGISTERS + 2, 0x01},
    {SUB_REGISTERS + 4, 0x03},
    {SUB_REGISTERS + 8, 0x07},
    {SUB_REGISTERS + 0x10, 0x0F},
    {SUB_REGISTERS + 0x20, 0x0F},
    {SUB_REGISTERS + 0x30, 0x07},
    {SUB_REGISTERS + 0x40, 0x1F},
    {SUB_REGISTERS + 0x58, 0x07},
    {SUB_REGISTERS + 0x60, 0x07},
    {SUB_REGISTERS, 0x3FF},
    {0xFF0001, 0x1E},
    {0xFF0000, 0x3FFF},
    {0x080000, 0x7FFFF},
    {0xFE0000, 0x3FFF},
    {0x000000, 0xFFFFFF},
};

constexpr Area SOUND_CPU_AREAS[] = {{0x4000, 3}, {0x6000, 0xFF}, {0x7F00, 0x1F}, {0x8000, 0x7FFF}};

// These masks follow the Z80's pages: {0x0000, 0xE000} gives the eight starts of 8 KB pages, and
// {0x3FFE, 0xC001} the last two bytes of each 16 KB one.
constexpr Area MAPPER_AREAS[] = {
    {0xFFFC, 3}, {0xFFFC, 0},      {0x0000, 3}, {0x0000, 0xE000},
    {0x8000, 0}, {0x3FFE, 0xC001}, {0xFFFB, 0}, {0, 0xBFFF},
};

// No mask here is wider than a byte, so address_in takes one byte for the address and the result
// fits a port number.
constexpr Area PORTS[] = {{0xBE, 1}, {0xBE, 0}, {0x7E, 1}, {0x3F, 0}, {0x3E, 1},
                          {0xDC, 1}, {0xF0, 3}, {0x00, 7}, {0, 0xFF}};

// Takes a byte to pick the area, then one byte for a mask of up to 0xFF or four for a wider one,
// even where the mask is 0. A spent input gives the first area's base.
u32 address_in(std::span<const Area> areas, Choices& choices) {
    const auto [base, bits] = choices.one_of(areas);
    // A bit set in both base and mask stays set, because of the OR: {0xA10003, 0x0E} reaches only
    // the addresses ending in 3, 7, B and F.
    return base | ((bits > 0xFF ? choices.edgy(24) : choices.byte()) & bits);
}

// Clocks two bytes into a serial EEPROM. The first is most often small, as their commands are.
Bytes serial_lines(Choices& choices) {
    struct Wiring {
        u8 data, clock, selected;
    };
    // `selected` is a line held at the same level through the whole transfer; the second wiring
    // has none.
    const auto [data, clock, selected] = choices.one_of<Wiring>({{1, 2, 4}, {0x80, 0x40, 0}});
    const u8 command = choices.edgy(8);
    const u16 bits = make_word(command, choices.byte());
    Bytes lines;
    // Highest bit first, and two writes for each: data with the clock low, then the same data with
    // it high, so that the data line is steady at the rising edge. With the first wiring a 1
    // becomes 5, 7 and a 0 becomes 4, 6, which makes 32 bytes in all.
    for (int bit = 15; bit >= 0; --bit) {
        const u8 level = selected | (bits >> bit & 1 ? data : 0);
        lines.insert(lines.end(), {level, low_byte(level | clock)});
    }
    return lines;
}

// A program starts over from one of its steps.
template <class Program>
Program program_of(Program program, Choices choices, void (*add_step)(Program&, Choices&)) {
    // Steps up to this one run once, as a set-up for the loop behind them. With 0, or a number
    // past the last step, the loop keeps the start set before the first step.
    const u32 first_looping_step = choices.one_in(2) ? choices.byte() : 0;
    program.loop_from_here();
    // Ends when the input is spent, so `add_step` must take at least one byte each time. The last
    // step may run dry halfway and is completed with zeros.
    for (u32 step = 1; !choices.empty(); ++step) {
        add_step(program, choices);
        if (step == first_looping_step) program.loop_from_here();
    }
    return program;
}

// The 68000s. D2 rolls on with every use, so that no two turns of a loop write the same.

Program68k roll(Choices& choices) {
    // The added word is drawn once and is part of the program. It is D2 that changes as the guest
    // runs.
    return Program68k{}.opcodes({ADDI_W_D2, choices.word(), ROL_W_3_D2});
}

// For opcodes with a long absolute operand, whose high word comes first: 0xC00004 is stored as
// 0x00C0, 0x0004.
Program68k with_address(u16 opcode, u32 address) {
    return Program68k{}.opcodes(
        {opcode, static_cast<u16>(address >> 16), static_cast<u16>(address)});
}

void access(Program68k& program, u32 address, Choices& choices) {
    // A word or long access to an odd address raises an address error on a 68000, which would end
    // the steps there. Byte accesses keep the odd address.
    const u32 even = address & ~1u;
    // A power of two from 1 to 256. It is drawn for single accesses too.
    const u16 count = 1 << choices.below(9);
    switch (choices.below(13)) {
        case 12:
            for (const u8 lines : serial_lines(choices)) program.write8(address, lines);
            break;
        case 0: program.read8_unreported(address); break;
        case 1: program.read16_unreported(even); break;
        case 2: program.repeat(count, Program68k{}.read8_unreported(address)); break;
        case 3: program.repeat(count, Program68k{}.read16_unreported(even)); break;
        case 4:
            // Writes and reads back in the same turn, so that each read follows a fresh value.
            program.repeat(count, roll(choices)
                                      .append(with_address(MOVE_B_D2_ABS, address))
                                      .read8_unreported(address));
            break;
        case 5:
            program.repeat(count, roll(choices).append(with_address(MOVE_W_D2_ABS, even)));
            break;
        case 6:
            // A2 is loaded outside the loop and moves on by two with each write. A burst of 256
            // thus fills 512 bytes, where the other bursts stay on one address.
            program.append(with_address(LEA_ABS_A2, even));
            program.repeat(count, roll(choices).opcodes({MOVE_W_D2_A2_INC}));
            break;
        case 7: program.write32(even, choices.long_word()); break;
        case 8:
        case 9: program.write16(even, choices.edgy(16)); break;
        default: program.write8(address, choices.edgy(8));
    }
}

void wait_or_unmask(Program68k& program, Choices& choices) {
    // Bit 13 keeps the CPU in supervisor mode, and bits 8 to 10 are the interrupt mask: a 6 gives
    // 0x2600, which lets only level 7 through. Without bit 13 the next STOP or write to SR would
    // be a privilege violation.
    const u16 supervisor_with_mask = 0x2000 | choices.below(8) << 8;
    // Seldom chosen, since under a high mask a STOP can hold the CPU for the rest of the run.
    if (choices.one_in(64)) {
        program.opcodes({STOP, supervisor_with_mask});
    } else if (choices.one_in(4)) {
        program.set_sr(supervisor_with_mask);
    } else {
        // At most 255 << 5 = 8160 clocks, about 16 lines of the picture.
        program.wait_clocks(choices.byte() << choices.below(6));
    }
}

// Mostly with the display on and in mode 5, where there is the most to go wrong.
void write_vdp_register(Program68k& program, Choices& choices) {
    constexpr u8 DISPLAY_DMA_MODE5 = 0x54;
    const u8 index = choices.one_in(4) ? choices.one_of({0, 1, 11, 12}) : choices.below(24);
    // One write in four to register 1 goes without these bits, so that a dark display and the
    // older mode turn up too.
    const u8 forced = index == 1 && !choices.one_in(4) ? DISPLAY_DMA_MODE5 : 0;
    program.vdp_register(index, choices.byte() | forced);
}

void start_vdp_transfer(Program68k& program, Choices& choices) {
    // The byte in the list is drawn whether or not it is picked, and before the pick. The
    // remainder keeps the code below BY_DMA, which may be added only once a length and a source
    // have been set.
    u8 code = choices.one_of<u8>({1, 1, 3, 5, 0, 4, 8, 12, 16, choices.byte()}) % BY_DMA;
    if (choices.one_in(3)) {
        const u32 length = choices.one_in(16) ? choices.word() : choices.byte() + 1;
        // The VDP holds the source as a word address, hence the half: 0xFF0000 becomes 0x7F8000,
        // and registers 21 to 23 get 0x00, 0x80 and 0x7F. A halved address never sets the top bit
        // of register 23, so it is a transfer from memory. The free 24 bits can set it and ask for
        // a fill or a copy.
        const u32 source =
            choices.one_in(2) ? address_in(CONSOLE_AREAS, choices) / 2 : choices.edgy(24);
        program.vdp_register(19, low_byte(length)).vdp_register(20, high_byte(length));
        for (int i = 0; i < 3; ++i) program.vdp_register(21 + i, low_byte(source >> 8 * i));
        code |= BY_DMA;
    }
    // Must follow the registers, as this command starts a transfer from memory with whatever they
    // hold.
    program.vdp_address(code, choices.edgy(16));
    // A fill waits for a write to the data port, which this access may bring.
    access(program, VDP_DATA_PORT, choices);
}

void write_fm_register(Program68k& program, Choices& choices) {
    const bool global = choices.one_in(3);
    // The registers shared by all channels, 0x22 to 0x2B here, are reached through the first pair
    // of ports. The others, 0x30 to 0xB7, exist behind both pairs.
    const u32 port = YM2612_PORTS + (global ? 0 : 2 * choices.below(2));
    // The FM chip sits on the Z80's bus, so the 68000 takes that bus first. Half the time it is
    // not given back, and later steps meet a Z80 that stands still.
    program.hold_z80().write8(port, global ? 0x22 + choices.below(10) : 0x30 + choices.below(0x88));
    program.write8(port + 1, choices.byte());
    if (choices.one_in(2)) program.release_z80();
}

// The cartridge steps hand a quarter of their turns to this one, and so, by way of them, do the
// Mega CD's main steps. That keeps the VDP busy beside the other hardware.
void console_step(Program68k& program, Choices& choices) {
    switch (choices.below(8)) {
        case 0: return wait_or_unmask(program, choices);
        case 1:
        case 2: return write_vdp_register(program, choices);
        case 3: return start_vdp_transfer(program, choices);
        case 4:
        case 5: return write_fm_register(program, choices);
        default: return access(program, address_in(CONSOLE_AREAS, choices), choices);
    }
}

void cartridge_step(Program68k& program, Choices& choices) {
    if (choices.one_in(4)) return console_step(program, choices);
    // The area is picked once and kept for the run of accesses, since page registers and save
    // chips answer to sequences. The span points into the table itself, because `one_of` returns a
    // reference.
    const std::span area{&choices.one_of(CARTRIDGE_AREAS), 1};
    do access(program, address_in(area, choices), choices);
    while (choices.one_in(2));
}

void mega_cd_main_step(Program68k& program, Choices& choices) {
    constexpr u32 SUB_CONTROL = 0xA12001;
    if (choices.one_in(4)) return cartridge_step(program, choices);
    access(program, address_in(MEGA_CD_MAIN_AREAS, choices), choices);
    // The access may have reset the sub-CPU or taken its bus. Writing the value it was started
    // with lets it run again.
    if (choices.one_in(2)) program.write8(SUB_CONTROL, 1);
}

void command_drive(Program68k& program, Choices& choices) {
    // One digit in 16 is any byte, and the others stay below `usual`; digit(1) is therefore 0
    // apart from those.
    const auto digit = [&](u32 usual) {
        return choices.one_in(16) ? choices.byte() : choices.below(usual);
    };
    // The command goes into the high byte and leaves the low one 0. The plus turns the byte into
    // an int, as the elements of the list must share one type.
    program.write16(SUB_REGISTERS + 0x42, choices.one_of({2, 3, 4, 7, 8, 9, +choices.byte()}) << 8);
    program.write8(SUB_REGISTERS + 0x44, digit(1));
    program.write8(SUB_REGISTERS + 0x45, choices.one_in(2) ? digit(6) : 0);
    // Two pairs of digits with tens of 0 or 1 and units of 0 to 9, so that each pair usually reads
    // 00 to 19.
    for (u32 place = 0; place < 4; ++place) {
        program.write8(SUB_REGISTERS + 0x46 + place, digit(place % 2 ? 10 : 2));
    }
    program.write16(SUB_REGISTERS + 0x4A, 0);
}

// The register address moves on by itself, so a run of writes sets up a whole transfer.
void write_data_controller(Program68k& program, Choices& choices) {
    program.write8(SUB_REGISTERS + 4, choices.below(8))
        .write8(SUB_REGISTERS + 5, choices.below(16));
    for (u32 count = 1 + choices.below(8); count > 0; --count) {
        program.write8(SUB_REGISTERS + 7, choices.edgy(8));
    }
}

// A reset or a change of the word RAM's mode moves whole memories, and a burst of them would spend
// the run on nothing else.
void access_from_sub_cpu(Program68k& program, Choices& choices) {
    const u32 address = address_in(MEGA_CD_SUB_AREAS, choices);
    // The registers are taken to repeat every 0x200 bytes, so 0xFF8202 counts as 0xFF8002.
    // Everything but the first four bytes of each repeat may be accessed in bursts.
    if (address < SUB_REGISTERS || address % 0x200 >= 4) return access(program, address, choices);
    const u16 value = choices.word();
    choices.one_in(2) ? program.write8(address, value) : program.write16(address & ~1u, value);
    // At 12.5 MHz the wait leaves room for about 26 such writes in a sixtieth of a second, even
    // when the program loops over this step alone.
    program.read16_unreported(address & ~1u).read8_unreported(address).wait_clocks(8000);
}

void mega_cd_sub_step(Program68k& program, Choices& choices) {
    switch (choices.below(8)) {
        case 0: return wait_or_unmask(program, choices);
        case 1: return command_drive(program, choices);
        case 2: return write_data_controller(program, choices);
        default: return access_from_sub_cpu(program, choices);
    }
}

void drive_step(Program68k& program, Choices& choices) {
    command_drive(program, choices);
    write_data_controller(program, choices);
    // Up to 2,040,000 clocks, about 12 sectors at 75 a second, so that a command can take effect
    // before the next one replaces it.
    program.wait_clocks(choices.byte() * 8000);
}

// The Z80s. B counts a burst, and D rolls on.

void burst(ProgramZ80& program, std::initializer_list<u8> access, Choices& choices) {
    // The bytes of the loop without the access: five to roll D by way of A, and two for DJNZ.
    constexpr std::size_t LOOP_SIZE = 7;
    // A count of 256 becomes 0 in B, which DJNZ counts as 256.
    program.opcodes({LD_B_N, low_byte(1 << choices.below(9))});
    // A is loaded from D in each turn, so the access may overwrite A but must leave B and D alone.
    program.opcodes({LD_A_D, ADD_A_N, choices.byte(), RLCA, LD_D_A}).opcodes(access);
    // The jump counts from the byte after DJNZ back to LD A,D, not to the load of B, which would
    // never let the loop end. A three-byte access makes it -10, or 0xF6.
    program.opcodes({DJNZ, low_byte(-(LOOP_SIZE + access.size()))});
}

void access(ProgramZ80& program, u16 address, Choices& choices) {
    if (choices.one_in(16)) {
        for (const u8 lines : serial_lines(choices)) program.write(address, lines);
    } else if (choices.one_in(2)) {
        const u8 opcode = choices.one_of({LD_MEMORY_A, LD_A_MEMORY});
        burst(program, {opcode, low_byte(address), high_byte(address)}, choices);
    } else {
        program.write(address, choices.edgy(8));
    }
}

void wait_or_unmask(ProgramZ80& program, Choices& choices) {
    // At most 255 << 4 = 4080 T-states, about 18 lines.
    program.wait_t_states(choices.byte() << choices.below(5));
    if (choices.one_in(8)) program.enable_interrupts();
    if (choices.one_in(64)) program.opcodes({HALT});
}

void sound_cpu_step(ProgramZ80& program, Choices& choices) {
    if (choices.one_in(4)) return wait_or_unmask(program, choices);
    if (choices.one_in(2)) return access(program, address_in(SOUND_CPU_AREAS, choices), choices);
    const u32 address = address_in(
        choices.one_of<std::span<const Area>>({CONSOLE_AREAS, CARTRIDGE_AREAS, MEGA_CD_MAIN_AREAS}),
        choices);
    // The Z80 sees the 68000's memory through a 32 KB window at 0x8000. 0xC00011 is reached by
    // selecting its bank and accessing 0x8011.
    access(program.select_bank(address), 0x8000 | (address & 0x7FFF), choices);
}

void eight_bit_step(ProgramZ80& program, Choices& choices) {
    // Both are drawn before the case is chosen, so each step takes them even where it uses
    // neither.
    const u8 port = address_in(PORTS, choices), value = choices.byte();
    switch (choices.below(12)) {
        case 0: return wait_or_unmask(program, choices);
        case 1: program.vdp_register(port % 2, value); break;
        case 2: program.vdp_register(choices.below(32), value); break;
        case 3:
            // The burst then writes to the address set here, which the VDP moves on by itself.
            program.vdp_address(value % 4, choices.edgy(14));
            return burst(program, {OUT_N_A, MS_VDP_DATA}, choices);
        case 4: program.out(MS_FM_ENABLE, 1); [[fallthrough]];
        case 5: program.out(MS_FM_ADDRESS, choices.below(0x40)).out(MS_FM_DATA, value); break;
        case 6: program.out(port, value); break;
        case 7: return burst(program, {OUT_N_A, port}, choices);
        case 8: return burst(program, {IN_A_N, port}, choices);
        default: return access(program, address_in(MAPPER_AREAS, choices), choices);
    }
}

// The machines.

constexpr u32 SUB_STACK = 0x10000;

void start_sub_cpu(Program68k& main, const Bytes& image, u32 mega_cd_area) {
    constexpr u32 PRG_RAM_WINDOW = 0x020000, SUB_CONTROL = 0xA12001;
    // The image has to be in place before the sub-CPU is let go, for it takes its stack and start
    // address from the first bytes of that RAM. Only the window moves with `mega_cd_area`: the
    // control register stays where it is.
    main.copy(mega_cd_area + PRG_RAM_WINDOW, image).write8(SUB_CONTROL, 1);
}

Program68k sub_cpu_start() {
    constexpr u32 REPORT = 0x70000;
    // Bits 1 to 6 stand for the interrupt levels 1 to 6.
    constexpr u8 ALL_INTERRUPTS = 0x7E, DRIVE_ON = 0x04;
    return Program68k{REPORT}
        .write8(SUB_REGISTERS + 0x33, ALL_INTERRUPTS)
        .write8(SUB_REGISTERS + 0x37, DRIVE_ON);
}

Program68k console_start(Choices& choices) {
    Program68k program;
    // Display, vertical interrupt, DMA and mode 5 are on, and the VDP's address moves on by 2, so
    // that a run of word writes fills consecutive words.
    program.vdp_register(1, 0x74).vdp_register(15, 2);
    if (Choices steps = choices.part(160); steps.one_in(2)) {
        program.start_z80(program_of(ProgramZ80{REPORT_ADDRESS_SOUND_CPU}, steps, sound_cpu_step));
    }
    return program;
}

Program68k mega_cd_program(Choices choices, u32 mega_cd_area) {
    Program68k main = console_start(choices);
    Choices sub = choices.part(900);
    // Comes before program_of sets the start of the loop, so the main CPU copies the sub-CPU's
    // program once and not in every turn.
    start_sub_cpu(main,
                  sub.one_in(8)
                      ? noise_program(4 * KB, sub)
                      : program_of(sub_cpu_start(), sub, mega_cd_sub_step).image(SUB_STACK),
                  mega_cd_area);
    return program_of(main, choices.part(600), mega_cd_main_step);
}

Game game_of(const Program68k& program, const std::string& title = "FUZZ") {
    return program.game({.size = 64 * KB, .title = title});
}

std::filesystem::path put_console_program(FrontEnd& front_end, Choices choices) {
    Program68k start = console_start(choices);
    const bool is_pico = choices.one_in(8);
    Bytes image = game_of(program_of(start, choices, console_step)).image;
    // Replaces the console's name in the header, so it has to come after the image is built.
    if (is_pico) put_text(image, 0x100, "SEGA PICO");
    return front_end.put("bus.gen", image);
}

std::filesystem::path put_cartridge_program(FrontEnd& front_end, Choices choices) {
    Choices board = choices.part(32), lock_on = choices.part(16);
    Program68k start = console_start(choices);
    Bytes image =
        game_of(program_of(start, choices.part(900), cartridge_step).run_from_ram()).image;
    // Before the board is chosen, so that the device's ROM is made from the plain image.
    if (lock_on.one_in(3)) attach_lock_on(front_end, image, lock_on);
    choose_68000_board(image, board);
    return front_end.put("bus.gen", image);
}

// The DSP's program is all of the cartridge that the 68000's leaves.
std::filesystem::path put_dsp_program(FrontEnd& front_end, Choices choices) {
    constexpr std::size_t DSP_PROGRAM = 0x800;
    Bytes image = choices.noise(128 * KB);
    choices.part(64).patch(std::span{image}.subspan(DSP_PROGRAM));
    const Game game =
        game_of(program_of(Program68k{}, choices.part(200), cartridge_step), "Virtua Racing");
    // Only the first 0x800 bytes of the 68000's program are kept. A longer one would run on into
    // the DSP's noise.
    std::copy_n(game.image.begin(), DSP_PROGRAM, image.begin());
    return front_end.put("bus.gen", image);
}

std::filesystem::path put_disc_program(FrontEnd& front_end, Choices choices) {
    const Choices files = choices.part(16);
    // The guest is in the BIOS, and the disc is the same each time.
    put_mega_cd_files(front_end, bios_program(choices), files);
    return guest_path("scene_mcd.cue");
}

std::filesystem::path put_mega_cd_cartridge_program(FrontEnd& front_end, Choices choices) {
    constexpr u32 BEHIND_CARTRIDGE = 0x400000;
    const Choices files = choices.part(16), board = choices.part(32);
    Bytes image = game_of(mega_cd_program(choices, BEHIND_CARTRIDGE), "FLUX").image;
    // The same image serves as the BIOS. It is put there before the board is chosen, which changes
    // the image for the cartridge alone.
    put_mega_cd_files(front_end, image, files);
    choose_68000_board(image, board);
    return front_end.put("bus.gen", image);
}

std::filesystem::path put_eight_bit_program(FrontEnd& front_end, Choices choices) {
    constexpr std::size_t FITS_IN_RAM = 900;
    Console& console = front_end.console;
    const char* name = choices.one_of({"bus.sms", "bus.gg", "bus.sg"});
    console.set_option("system_hw",
                       choices.one_of({"auto", "auto", "auto", "sg-1000 II", "mark-III",
                                       "master system", "game gear", "mega drive / genesis"}));
    if (choices.one_in(2)) console.set_option("ym2413", "enabled");

    const Choices board = choices.part(16);
    ProgramZ80 start;
    start.vdp_register(0, 0x06).vdp_register(1, 0x60);
    ProgramZ80 program = program_of(start, choices.part(FITS_IN_RAM), eight_bit_step);
    Bytes image = program.game().image;
    // Code in ROM would lose its footing when pages switch, and above 48 KB the Z80's address
    // space belongs to RAM. In both cases the image is built again to run from RAM. `board` is
    // passed by value, so the second call makes the same choices as the first.
    if (choose_z80_board(image, board) || image.size() > 48 * KB) {
        image = program.run_from_ram().game().image;
        choose_z80_board(image, board);
    }
    return front_end.put(name, image);
}

}  // namespace

// A 68000 soon loses its way in noise. So every exception, and an interrupt every few lines, sends
// it to another place in there.
Bytes noise_program(std::size_t size, Choices& choices) {
    constexpr u16 INTERRUPTS_ON = 0x2000, STRIDE = 0x1236;
    constexpr u8 TIMER_INTERRUPT = 0x08;
    Program68k start = with_address(LEA_ABS_SP, 0xFFF000);
    // Either CPU runs both set-ups: the VDP's line interrupt is for the main one and the timer for
    // the other. On the main CPU the second pair of writes just lands in work RAM.
    start.vdp_register(0, 0x14).vdp_register(10, 1);
    start.write8(SUB_REGISTERS + 0x31, 4).write8(SUB_REGISTERS + 0x33, TIMER_INTERRUPT);
    // USP holds the place between exceptions, since the noise runs in supervisor mode and seldom
    // touches it. Half the stride is odd, so the steps pass through every even address before they
    // repeat.
    start.opcodes({MOVE_USP_A0, ADDA_W_A0, STRIDE, MOVE_A0_USP, MOVE_L_A0_D0});
    // As the size is a power of two, the mask leaves an even address within the image: for 4 KB,
    // 0x1236 becomes 0x236, and the next, 0x246C, becomes 0x46C. RTE takes the status first and
    // then the address, so they are pushed the other way round.
    start.opcodes(
        {ANDI_L_D0, 0, static_cast<u16>(size - 2), PUSH_L_D0, PUSH_W_IMM, INTERRUPTS_ON, RTE});

    Bytes image = start.image();
    // Vectors 2 to 63 get the start address that the reset vector holds at 4. Each exception so
    // runs the whole start again, which also resets the stack pointer and drops the frame just
    // pushed.
    for (std::size_t vector = 8; vector < 0x100; vector += 4) {
        std::copy_n(&image[4], 4, &image[vector]);
    }
    // `size` must not be less than the start takes, or the difference would wrap to a huge number.
    const Bytes noise = choices.noise(size - image.size());
    image.insert(image.end(), noise.begin(), noise.end());
    return image;
}

Bytes bios_program(Choices choices) { return game_of(mega_cd_program(choices, 0)).image; }

Bytes drive_program(Choices choices) {
    constexpr u16 MASKED = 0x2700;
    Program68k main;
    start_sub_cpu(main, program_of(sub_cpu_start(), choices, drive_step).image(SUB_STACK), 0);
    // The main CPU sleeps with interrupts masked, which leaves the run to the sub-CPU and the
    // drive.
    return game_of(main.opcodes({STOP, MASKED})).image;
}

std::filesystem::path put_bus_program(FrontEnd& front_end, Choices choices) {
    // Repeated entries are weights: of twelve, three each go to cartridges and 8-bit machines, two
    // each to bare consoles and discs, and one each to the DSP and to a Mega CD with a cartridge.
    const auto put =
        choices.one_of({put_console_program, put_console_program, put_cartridge_program,
                        put_cartridge_program, put_cartridge_program, put_dsp_program,
                        put_disc_program, put_disc_program, put_mega_cd_cartridge_program,
                        put_eight_bit_program, put_eight_bit_program, put_eight_bit_program});
    return put(front_end, choices);
}
