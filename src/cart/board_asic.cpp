// A board whose protection chip answers at $600000-$6FFFFF: two windows onto the second 512 KB of
// the ROM, and registers that decode data for the game.
#include "cart/backup.h"
#include "cart/banks.h"
#include "cart/boards.h"
#include "common/rom_header.h"

namespace {

// The chip sees three bits of the bank number, so all of it appears twice.
constexpr BankRange CHIP_BANKS{0x60, 0x6F};
constexpr u32 CHIP_BANK_COUNT = 8;
constexpr u32 POWER_ON_PAGE = 0x0F;
constexpr u32 FIRST_WINDOW_PAGE = 0x08;

constexpr BankRange MIRROR_BANKS{0x08, 0x0F};
constexpr CartBoardWindow UNUSED_WINDOW{{0x10, 0x3F}, CART_READS_FLOATING, BUS_WRITES_IGNORED};

// Each of its banks is a unit. Those before the operands' read as ROM.
enum Unit : u32 { UNIT_COMMAND, UNIT_ENABLE, UNIT_OPERANDS = 4, UNIT_RESULTS = 6, UNIT_LOGIC };

// The registers are the first bytes of the backup buffer.
enum Register : u32 {
    REG_COMMAND,
    REG_ARGUMENT,
    REG_ENABLE,
    REG_OPERAND,
    REG_OPERAND_MASK,
    REG_MODE,
    REG_RESULT_A,
    REG_RESULT_B,
    REG_RESULT_C,
};

enum Command : u32 { COMMAND_MIX_A = 0, COMMAND_LOAD_B = 1, COMMAND_SELECT_PAGE = 7 };

constexpr u32 COMMAND_BITS = 0x07;
constexpr u32 RESULT_BITS = 0xFE;       // of results A and B
constexpr u32 SECOND_WORD_BITS = 0x7F;  // of the logic's output

constexpr u32 ENABLE_ON = 0x80;
constexpr u32 MODE_LATCH_C = 0x20;
constexpr u32 MODE_AND = 0x40;
constexpr u32 MODE_LATCH = 0x80;

constexpr u32 unit_of(u32 address) { return bank_of(address) % CHIP_BANK_COUNT; }
constexpr bool is_second_word(u32 address) { return address & 2; }

// Each unit has two ports, a word apart.
constexpr u32 port(u32 unit, bool second_word) { return unit << 1 | second_word; }

u32 reg(Register index) { return backup_read8(index); }
void set_reg(Register index, u32 value) { backup_write8(index, value); }
bool enabled() { return reg(REG_ENABLE) & ENABLE_ON; }

void select_page(u32 window, u32 data) {
    for (u32 bank = CHIP_BANKS.first + window; bank <= CHIP_BANKS.last; bank += CHIP_BANK_COUNT) {
        cart_show_page(bank, FIRST_WINDOW_PAGE + (data >> 2) % PAGES_PER_512KB);
    }
}

void run_command(u32 argument) {
    switch (reg(REG_COMMAND) & COMMAND_BITS) {
        case COMMAND_MIX_A:
            set_reg(REG_RESULT_A, (reg(REG_ARGUMENT) ^ reg(REG_RESULT_A) ^ argument) & RESULT_BITS);
            break;
        case COMMAND_LOAD_B: set_reg(REG_RESULT_B, argument & RESULT_BITS); break;
        case COMMAND_SELECT_PAGE: select_page(1, argument); break;
    }
    set_reg(REG_ARGUMENT, argument);
}

void cart_asic_write(u32 address, u32 data) {
    switch (port(unit_of(address), is_second_word(address))) {
        case port(UNIT_COMMAND, false): set_reg(REG_COMMAND, data); break;
        case port(UNIT_COMMAND, true): run_command(data); break;
        case port(UNIT_ENABLE, true): set_reg(REG_ENABLE, data); break;
        case port(UNIT_OPERANDS, false): set_reg(REG_OPERAND, data); break;
        case port(UNIT_OPERANDS, true): set_reg(REG_OPERAND_MASK, data); break;
        case port(UNIT_LOGIC, false):
            set_reg(REG_MODE, data);
            if (enabled()) select_page(0, data);
            break;
    }
}

// Successive words count up from each result.
u32 read_result(u32 address) {
    const u32 word = address >> 1 & 7;
    if (word >= 4) return reg(REG_RESULT_C) + word % 4;
    return reg(word >= 2 ? REG_RESULT_B : REG_RESULT_A) + word % 2;
}

u32 logic_output() {
    if (!enabled()) return 0;
    return reg(REG_MODE) & MODE_AND ? reg(REG_OPERAND) & reg(REG_OPERAND_MASK)
                                    : low_byte(~reg(REG_OPERAND));
}

void latch_result() {
    if (reg(REG_MODE) & MODE_LATCH_C) {
        set_reg(REG_RESULT_C, reg(REG_OPERAND_MASK) << 2);
    } else {
        set_reg(REG_RESULT_A, (reg(REG_OPERAND) << 1 ^ reg(REG_ARGUMENT)) & RESULT_BITS);
    }
}

u32 read_logic(u32 address) {
    if (is_second_word(address)) return logic_output() & SECOND_WORD_BITS;
    if (reg(REG_MODE) & MODE_LATCH) latch_result();
    return logic_output();
}

u32 cart_asic_read(u32 address) {
    switch (unit_of(address)) {
        case UNIT_RESULTS: return read_result(address);
        case UNIT_LOGIC: return read_logic(address);
        default: return 0;
    }
}

}  // namespace

// The header says nothing of use, but the game has a branch in place of its bus error vector.
bool cart_has_asic() {
    return cart_rom_word(0x08) == 0x6000 && cart_rom_word(0x0A) == 0x01F6 &&
           rom_header.computed_checksum == 0xF894;
}

void cart_asic_init() {
    cart_show_pages(MIRROR_BANKS, 0);
    bus_map_handlers(UNUSED_WINDOW.banks, UNUSED_WINDOW.reads, UNUSED_WINDOW.writes);
    cart_board_window = UNUSED_WINDOW;

    cart_show_mirrored(CHIP_BANKS, POWER_ON_PAGE, 1);
    for (u32 bank = CHIP_BANKS.first; bank <= CHIP_BANKS.last; ++bank) {
        const bool readable = bank % CHIP_BANK_COUNT >= UNIT_OPERANDS;
        bus_map_handlers(bank, readable ? cart_all_reads(cart_asic_read) : BUS_READS_DIRECT,
                         cart_all_writes(cart_asic_write));
    }
}
