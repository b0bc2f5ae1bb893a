// The I2C protocol. SDA changes while SCL is low, except to start or stop a transfer.
#include "cart/eeprom_i2c.h"

#include "cart/backup.h"
#include "cart/banks.h"
#include "cart/identity.h"

namespace {

constexpr u8 HEADER_CHIP_TYPE_EEPROM = 0xE8;

// A byte takes nine clocks. The first byte of a transfer ends in the R/W bit.
constexpr u8 CLOCK_FIRST_SELECT_BIT = 5;
constexpr u8 CLOCK_LAST_BIT = 8;
constexpr u8 CLOCK_ACKNOWLEDGE = 9;

enum EepromI2cPhase : u8 {
    EEPROM_I2C_IDLE,
    EEPROM_I2C_AWAIT_STOP,
    EEPROM_I2C_DEVICE_BYTE,
    EEPROM_I2C_ADDR7,
    EEPROM_I2C_ADDR_HIGH,
    EEPROM_I2C_ADDR_LOW,
    EEPROM_I2C_WRITING,
    EEPROM_I2C_READING,
};

struct EepromI2cState {
    bool sda = true, scl = true;
    bool old_sda = true, old_scl = true;  // before the latest write
    u8 bit_count = 0;                     // the clock within the byte; 0 until SCL first rises
    bool read_mode = false;
    u16 device_bits = 0;  // chip-select bits, which act as address bits above the chip's own
    u16 word_address = 0;
    EepromI2cPhase phase = EEPROM_I2C_IDLE;
    EepromI2cSpec model{};
};

EepromI2cState eeprom_i2c;
constexpr auto& chip = eeprom_i2c;

constexpr u32 with_bit(u32 value, u32 bit, bool set) {
    return (value & ~(1u << bit)) | u32{set} << bit;
}

u32 memory_offset() { return chip.device_bits | chip.word_address; }
u32 bit_in_byte() { return CLOCK_LAST_BIT - chip.bit_count; }
void advance_address() { chip.word_address = (chip.word_address + 1) & chip.model.size_mask; }

// Says whether the chip is large enough to have that bit.
bool take_address_bit(u32 bit, bool level) {
    if (!(chip.model.size_mask >> bit & 1)) return false;
    chip.word_address = static_cast<u16>(with_bit(chip.word_address, bit, level));
    return true;
}

// A chip with one address byte takes its higher address bits from the device byte's select bits.
// One with two answers whatever they are.
void take_select_bit(bool level) {
    if (chip.model.address_bits != 8) return;
    const u32 bit = 7 + bit_in_byte();
    if (!take_address_bit(bit, level)) chip.device_bits |= level << bit;
}

void take_first_byte_bit(bool level) {
    if (chip.bit_count == CLOCK_LAST_BIT) {
        chip.read_mode = level;
    } else if (chip.phase == EEPROM_I2C_ADDR7) {
        take_address_bit(bit_in_byte() - 1, level);
    } else if (chip.bit_count >= CLOCK_FIRST_SELECT_BIT) {
        take_select_bit(level);
    }
}

// Data is stored bit by bit as it arrives.
void take_data_bit(bool level) {
    backup_write8(memory_offset(), with_bit(backup_read8(memory_offset()), bit_in_byte(), level));
    if (chip.bit_count == CLOCK_LAST_BIT) advance_address();
}

void take_bit(bool level) {
    switch (chip.phase) {
        case EEPROM_I2C_DEVICE_BYTE:
        case EEPROM_I2C_ADDR7: take_first_byte_bit(level); break;
        case EEPROM_I2C_ADDR_HIGH: take_address_bit(8 + bit_in_byte(), level); break;
        case EEPROM_I2C_ADDR_LOW: take_address_bit(bit_in_byte(), level); break;
        case EEPROM_I2C_WRITING: take_data_bit(level); break;
        default: break;
    }
}

EepromI2cPhase phase_after_byte(bool acknowledged) {
    switch (chip.phase) {
        case EEPROM_I2C_DEVICE_BYTE:
            if (chip.read_mode) return EEPROM_I2C_READING;
            return chip.model.address_bits == 16 ? EEPROM_I2C_ADDR_HIGH : EEPROM_I2C_ADDR_LOW;
        case EEPROM_I2C_ADDR7: return chip.read_mode ? EEPROM_I2C_READING : EEPROM_I2C_WRITING;
        case EEPROM_I2C_ADDR_HIGH: return EEPROM_I2C_ADDR_LOW;
        case EEPROM_I2C_READING: return acknowledged ? EEPROM_I2C_READING : EEPROM_I2C_AWAIT_STOP;
        default: return EEPROM_I2C_WRITING;
    }
}

// `level` is what SDA was while SCL was high.
void finish_clock(bool level) {
    if (chip.bit_count == CLOCK_ACKNOWLEDGE) {
        chip.phase = phase_after_byte(!level);
        chip.bit_count = 1;
    } else {
        take_bit(level);
        ++chip.bit_count;
    }
}

void eeprom_i2c_check_start() {
    if (!chip.old_sda || chip.sda || chip.phase == EEPROM_I2C_AWAIT_STOP) return;
    chip.bit_count = 0;
    chip.device_bits = 0;
    chip.phase = EEPROM_I2C_DEVICE_BYTE;
    if (chip.model.address_bits == 7) {
        chip.word_address = 0;
        chip.phase = EEPROM_I2C_ADDR7;
    }
}

void eeprom_i2c_check_stop() {
    if (!chip.old_sda && chip.sda) chip.phase = EEPROM_I2C_IDLE;
}

bool in_transfer() { return chip.phase != EEPROM_I2C_IDLE && chip.phase != EEPROM_I2C_AWAIT_STOP; }

void eeprom_i2c_clock() {
    if (chip.old_scl && chip.scl) {
        eeprom_i2c_check_start();
        eeprom_i2c_check_stop();
    } else if (in_transfer()) {
        if (chip.scl && chip.bit_count == 0) chip.bit_count = 1;
        if (chip.old_scl && chip.bit_count != 0) finish_clock(chip.old_sda);
    }
    chip.old_scl = chip.scl;
    chip.old_sda = chip.sda;
}

// It is sampling a byte's last bit, not clocking it, that moves a read on to the next address.
bool sample_sda() {
    if (!in_transfer()) return chip.sda;
    const bool acknowledging = chip.bit_count == CLOCK_ACKNOWLEDGE;
    if (chip.phase != EEPROM_I2C_READING) return chip.sda && !acknowledging;
    if (acknowledging) return chip.sda;

    const bool level = backup_read8(memory_offset()) >> bit_in_byte() & 1;
    if (chip.bit_count == CLOCK_LAST_BIT) advance_address();
    return level;
}

u32 eeprom_i2c_out_bit() { return u32{sample_sda()} << chip.model.wiring.sda_out.bit; }

u32 eeprom_i2c_read8(u32 address) {
    if (address == chip.model.wiring.sda_out.address) return eeprom_i2c_out_bit();
    return cart_rom_byte(address);
}

u32 eeprom_i2c_read16(u32 address) {
    if (address == chip.model.wiring.sda_out.address) return eeprom_i2c_out_bit() << 8;
    if (address == (chip.model.wiring.sda_out.address ^ 1)) return eeprom_i2c_out_bit();
    return cart_rom_word(address);
}

void drive_lines(u32 address, u8 byte) {
    const auto& [sda_in, sda_out, scl] = chip.model.wiring;
    if (address == sda_in.address) chip.sda = byte >> sda_in.bit & 1;
    if (address == scl.address) chip.scl = byte >> scl.bit & 1;
}

void eeprom_i2c_write8(u32 address, u32 data) {
    drive_lines(address, low_byte(data));
    eeprom_i2c_clock();
}

// Both lines move at the same instant, even when they are in different bytes.
void eeprom_i2c_write16(u32 address, u32 data) {
    drive_lines(address, high_byte(data));
    drive_lines(address ^ 1, low_byte(data));
    eeprom_i2c_clock();
}

const EepromI2cSpec* listed_chip() {
    for (const auto& [game_id, checksum, model] : eeprom_i2c_game_table) {
        if (cart_serial_has(game_id) &&
            (checksum == EEPROM_I2C_ANY_CHECKSUM || checksum == rom_header.computed_checksum)) {
            return &model;
        }
    }
    return nullptr;
}

// A "RAM" of a single word can only be a serial chip's lines.
bool header_declares_eeprom() {
    return backup_mem.header_declared && (backup_header_chip_type() == HEADER_CHIP_TYPE_EEPROM ||
                                          backup_mem.end_address - backup_mem.start_address < 2);
}

void connect(const EepromI2cSpec& model) {
    chip.model = model;
    backup_mem.kind = BACKUP_KIND_EEPROM_I2C;

    constexpr BankReads READS{eeprom_i2c_read8, eeprom_i2c_read16, eeprom_i2c_read8};
    constexpr BankWrites WRITES{eeprom_i2c_write8, eeprom_i2c_write16, eeprom_i2c_write8};
    bus_map_reads(bank_of(model.wiring.sda_out.address), READS);
    bus_map_reads(bank_of(model.wiring.sda_in.address), READS);
    bus_map_writes(bank_of(model.wiring.scl.address), WRITES);
}

}  // namespace

void eeprom_i2c_setup() {
    eeprom_i2c = {};
    if (!backup_mem.buffer) return;
    if (const EepromI2cSpec* model = listed_chip()) {
        backup_mem.enabled = true;
        connect(*model);
    } else if (header_declares_eeprom()) {
        connect(eeprom_i2c_game_table[EEPROM_I2C_DEFAULT_ROW].model);
    }
}
