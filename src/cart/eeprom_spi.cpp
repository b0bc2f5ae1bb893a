// The SPI protocol: an opcode, an address, then data, all taken on rising clock edges.
#include "cart/eeprom_spi.h"

#include <array>

#include "cart/backup.h"

namespace {

constexpr u8 LINE_SI = 0x01;
constexpr u8 LINE_SCK = 0x02;
constexpr u8 LINE_NOT_HELD = 0x04;
constexpr u8 LINE_DESELECTED = 0x08;

constexpr u8 STATUS_WRITE_ENABLED = 0x02;
constexpr u8 STATUS_BLOCK_PROTECT = 0x0C;

constexpr u16 PAGE_OFFSET_MASK = 0x7F;

enum Opcode : u8 {
    OPCODE_WRITE_STATUS = 1,
    OPCODE_WRITE,
    OPCODE_READ,
    OPCODE_WRITE_DISABLE,
    OPCODE_READ_STATUS,
    OPCODE_WRITE_ENABLE,
};

enum EepromSpiPhase : u8 {
    EEPROM_SPI_STANDBY,
    EEPROM_SPI_OPCODE,
    EEPROM_SPI_ADDRESS,
    EEPROM_SPI_WRITE_DATA,
    EEPROM_SPI_READ_DATA,
};

struct EepromSpiState {
    bool sck = false;
    bool out_bit = true;
    u8 status = 0;
    u8 opcode = 0;
    u8 shift = 0;
    u16 address = 0;
    u32 bit_count = 0;
    EepromSpiPhase phase = EEPROM_SPI_OPCODE;
};

EepromSpiState eeprom_spi;
constexpr auto& chip = eeprom_spi;

// Counts one bit of a field, and says whether it was the last.
bool count_bit(u32 field_bits) {
    chip.bit_count = (chip.bit_count + 1) % field_bits;
    return chip.bit_count == 0;
}

template <class Field>
bool shift_in(Field& field, bool bit) {
    field = static_cast<Field>(field << 1 | bit);
    return count_bit(8 * sizeof field);
}

bool address_is_writable() {
    constexpr std::array<u32, 4> FIRST_PROTECTED = {0x10000, 0xC000, 0x8000, 0x0000};
    return chip.status & STATUS_WRITE_ENABLED &&
           chip.address < FIRST_PROTECTED[field_of(chip.status, STATUS_BLOCK_PROTECT)];
}

void begin_reading(u32 byte) {
    chip.shift = low_byte(byte);
    chip.phase = EEPROM_SPI_READ_DATA;
}

void take_opcode() {
    chip.phase = EEPROM_SPI_STANDBY;
    switch (chip.opcode) {
        case OPCODE_WRITE_STATUS: chip.phase = EEPROM_SPI_WRITE_DATA; break;
        case OPCODE_WRITE:
        case OPCODE_READ: chip.phase = EEPROM_SPI_ADDRESS; break;
        case OPCODE_WRITE_DISABLE: chip.status &= ~STATUS_WRITE_ENABLED; break;
        case OPCODE_READ_STATUS: begin_reading(chip.status); break;
        case OPCODE_WRITE_ENABLE: chip.status |= STATUS_WRITE_ENABLED; break;
    }
}

void take_address() {
    if (chip.opcode == OPCODE_READ) {
        begin_reading(backup_read8(chip.address));
    } else {
        chip.phase = EEPROM_SPI_WRITE_DATA;
    }
}

// The write-enable latch stays set after a write.
void take_data() {
    if (chip.opcode == OPCODE_WRITE_STATUS) {
        chip.status = (chip.status & STATUS_WRITE_ENABLED) | (chip.shift & STATUS_BLOCK_PROTECT);
        chip.phase = EEPROM_SPI_STANDBY;
        return;
    }
    if (address_is_writable()) backup_write8(chip.address, chip.shift);
    chip.address = (chip.address & ~PAGE_OFFSET_MASK) | ((chip.address + 1) & PAGE_OFFSET_MASK);
}

// Memory is read on across pages; the status is repeated.
void shift_out() {
    chip.out_bit = chip.shift >> (7 - chip.bit_count) & 1;
    if (count_bit(8) && chip.opcode == OPCODE_READ) begin_reading(backup_read8(++chip.address));
}

void clock_bit(bool bit) {
    switch (chip.phase) {
        case EEPROM_SPI_STANDBY: break;
        case EEPROM_SPI_OPCODE:
            if (shift_in(chip.opcode, bit)) take_opcode();
            break;
        case EEPROM_SPI_ADDRESS:
            if (shift_in(chip.address, bit)) take_address();
            break;
        case EEPROM_SPI_WRITE_DATA:
            if (shift_in(chip.shift, bit)) take_data();
            break;
        case EEPROM_SPI_READ_DATA: shift_out(); break;
    }
}

void deselect() {
    chip.bit_count = 0;
    chip.out_bit = true;
    chip.phase = EEPROM_SPI_OPCODE;
}

}  // namespace

void eeprom_spi_init() { eeprom_spi = {}; }

void eeprom_spi_write_lines(u8 lines) {
    const bool sck = lines & LINE_SCK;
    if (lines & LINE_NOT_HELD) {
        if (lines & LINE_DESELECTED) {
            deselect();
        } else if (sck && !chip.sck) {
            clock_bit(lines & LINE_SI);
        }
    }
    chip.sck = sck;
}

u32 eeprom_spi_read_out(u32) { return chip.out_bit; }
