// The 93C46's protocol: a start bit, an opcode, then data, all taken on rising clock edges.
#include "cart/eeprom_93c46.h"

#include "cart/backup.h"

namespace {

constexpr u32 WORD_COUNT = 64;
constexpr u16 ERASED = 0xFFFF;

// The opcode's top two bits.
enum Command : u8 { COMMAND_EXTENDED, COMMAND_WRITE, COMMAND_READ, COMMAND_ERASE };

// An extended command has no address, and is named by the next two bits.
enum ExtendedCommand : u8 { WRITE_DISABLE, WRITE_ALL, ERASE_ALL, WRITE_ENABLE };

constexpr auto& chip = eeprom_93c;

Command command() { return static_cast<Command>(chip.opcode >> 6); }
u32 word_address() { return chip.opcode % WORD_COUNT; }

void write_word(u32 address, u16 word) {
    if (!chip.write_enabled) return;
    backup_write8(2 * address, low_byte(word));
    backup_write8(2 * address + 1, high_byte(word));
}

void write_all_words(u16 word) {
    for (u32 address = 0; address < WORD_COUNT; ++address) write_word(address, word);
}

void begin_word(Eeprom93cPhase phase, u16 word) {
    chip.phase = phase;
    chip.shift = word;
    chip.bit_count = 0;
}

void begin_reading() {
    begin_word(EEPROM_93C_READ_DATA, swap_bytes(backup_read16(2 * word_address())));
}

void run_extended_command() {
    switch (static_cast<ExtendedCommand>(chip.opcode >> 4)) {
        case WRITE_DISABLE: chip.write_enabled = false; break;
        case WRITE_ALL: begin_word(EEPROM_93C_WRITE_DATA, 0); break;
        case ERASE_ALL: write_all_words(ERASED); break;
        case WRITE_ENABLE: chip.write_enabled = true; break;
    }
}

void run_command() {
    chip.phase = EEPROM_93C_STANDBY;
    switch (command()) {
        case COMMAND_EXTENDED: run_extended_command(); break;
        case COMMAND_WRITE: begin_word(EEPROM_93C_WRITE_DATA, 0); break;
        case COMMAND_READ:
            chip.data_out = false;  // a dummy zero comes before the data
            begin_reading();
            break;
        case COMMAND_ERASE: write_word(word_address(), ERASED); break;
    }
}

void finish_write() {
    if (command() == COMMAND_WRITE) {
        write_word(word_address(), chip.shift);
    } else {
        write_all_words(chip.shift);
    }
    chip.phase = EEPROM_93C_STANDBY;
}

void clock_bit(bool data_in) {
    switch (chip.phase) {
        case EEPROM_93C_STANDBY: break;
        case EEPROM_93C_START:
            if (!data_in) break;
            chip.opcode = 0;
            chip.bit_count = 0;
            chip.phase = EEPROM_93C_OPCODE;
            break;
        case EEPROM_93C_OPCODE:
            chip.opcode |= data_in << (7 - chip.bit_count);
            if (++chip.bit_count == 8) run_command();
            break;
        case EEPROM_93C_WRITE_DATA:
            chip.shift |= data_in << (15 - chip.bit_count);
            if (++chip.bit_count == 16) finish_write();
            break;
        case EEPROM_93C_READ_DATA:
            chip.data_out = chip.shift >> (15 - chip.bit_count) & 1;
            if (++chip.bit_count < 16) break;
            ++chip.opcode;  // reading goes on with the next word
            begin_reading();
            break;
    }
}

}  // namespace

void eeprom_93c_write_lines(u8 lines) {
    const bool cs = lines & EEPROM_93C_LINE_CS;
    const bool clk = lines & EEPROM_93C_LINE_CLK;
    if (cs) {
        if (clk && !chip.clk) clock_bit(lines & EEPROM_93C_LINE_DI);
    } else if (chip.cs) {
        chip.data_out = true;  // ready: a write takes no time
        chip.phase = EEPROM_93C_START;
    }
    chip.cs = cs;
    chip.clk = clk;
}
