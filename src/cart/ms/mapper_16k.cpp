// The mappers with three 16 KB areas: Sega's own, and those that differ from it in where their
// registers are.
#include "cart/backup.h"
#include "cart/eeprom_93c46.h"
#include "cart/ms/mapper.h"

namespace {

constexpr u32 AREA_SIZE = 16 * KB;

enum MapperRegister : u8 { REG_CONTROL, REG_AREA_0, REG_AREA_1, REG_AREA_2 };

// Sega's mapper has its registers at the top of the RAM, which keeps a copy of what is written.
constexpr u16 SEGA_REGISTERS = 0xFFFC;

constexpr u8 CONTROL_BANK_SHIFT = 0x03;
constexpr u8 CONTROL_SECOND_RAM_PAGE = 0x04;
constexpr u8 CONTROL_RAM_AT_8000 = 0x08;
constexpr u8 CONTROL_RAM_AT_C000 = 0x10;

// In area 1's register of MSMAPPER_0000_4000_8000.
constexpr u8 AREA_1_RAM_AT_A000 = 0x80;

// MSMAPPER_3FFE_7FFF_BFFF holds several games: area 0's page says which, for area 2 as well.
constexpr u8 AREA_0_GAME_BITS = 0x30;

constexpr u16 EEPROM_LINES = 0x8000;
constexpr u8 EEPROM_CONTROL_ENABLE = 0x08;
constexpr u8 EEPROM_CONTROL_RESET = 0x80;

constexpr MsWindow AREA_0{0x0000, AREA_SIZE};
constexpr MsWindow AREA_0_AFTER_VECTORS{0x0400, AREA_SIZE - 1 * KB};
constexpr MsWindow AREA_1{0x4000, AREA_SIZE};
constexpr MsWindow AREA_2{0x8000, AREA_SIZE};
constexpr MsWindow AREA_2_LOWER{0x8000, 8 * KB};
constexpr MsWindow AREA_2_UPPER{0xA000, 8 * KB};

u8 reg(MapperRegister index) { return (*mscart_active.regs)[index]; }
bool mapper_is(MsMapperKind kind) { return mscart_active.mapper == kind; }

bool ram_at_a000() {
    return mapper_is(MSMAPPER_0000_4000_8000) && (reg(REG_AREA_1) & AREA_1_RAM_AT_A000);
}

// A bank shift of 1, 2 or 3 adds 24, 16 or 8 pages.
std::span<u8> selected_page(MapperRegister area) {
    u32 page = reg(area);
    const u32 shift = reg(REG_CONTROL) & CONTROL_BANK_SHIFT;
    if (shift != 0 && mapper_is(MSMAPPER_SEGA)) page += (4 - shift) * 8;
    return mscart_active.rom.subspan(page % mscart_active.pages * AREA_SIZE, AREA_SIZE);
}

// A new bank shift reaches areas 0 and 1 only with their next page.
void apply_control() {
    const u8 control = reg(REG_CONTROL);
    const std::span<u8> battery_ram = backup_buffer();
    if (control & CONTROL_RAM_AT_8000) {
        mscart_map_ram(AREA_2,
                       battery_ram.subspan(control & CONTROL_SECOND_RAM_PAGE ? AREA_SIZE : 0));
    } else {
        mscart_map_reads(AREA_2, selected_page(REG_AREA_2));
        mscart_drop_writes(AREA_2);
    }
    mscart_map_ram(MSCART_RAM_WINDOW,
                   control & CONTROL_RAM_AT_C000 ? battery_ram : mscart_console_ram);
}

// Most mappers leave the first KB alone, so that the interrupt vectors cannot be paged out.
void apply_area_0() {
    const std::span<u8> page = selected_page(REG_AREA_0);
    if (mapper_is(MSMAPPER_0000_4000_8000) || mapper_is(MSMAPPER_3FFE_7FFF_BFFF)) {
        mscart_map_reads(AREA_0, page);
    } else {
        mscart_map_reads(AREA_0_AFTER_VECTORS, page.subspan(AREA_0_AFTER_VECTORS.start));
    }
}

void apply_area_1() {
    mscart_map_reads(AREA_1, selected_page(REG_AREA_1));
    if (ram_at_a000()) {
        mscart_map_ram(AREA_2_UPPER, backup_buffer().subspan(8 * KB));
    } else if (mapper_is(MSMAPPER_0000_4000_8000)) {
        mscart_map_reads(AREA_2_UPPER, selected_page(REG_AREA_2).subspan(8 * KB));
        mscart_drop_writes(AREA_2_UPPER);
    }
}

void apply_area_2() {
    if (reg(REG_CONTROL) & CONTROL_RAM_AT_8000) return;
    const std::span<u8> page = selected_page(REG_AREA_2);
    mscart_map_reads(AREA_2_LOWER, page);
    if (!ram_at_a000()) mscart_map_reads(AREA_2_UPPER, page.subspan(8 * KB));
}

constexpr std::array APPLY_REGISTER = {apply_control, apply_area_0, apply_area_1, apply_area_2};

void mscart_write_mapper_reg(u32 index, u8 data) {
    (*mscart_active.regs)[index] = data;
    APPLY_REGISTER[index]();
}

// Apart, so that the hook needs no stack frame for an ordinary write.
[[gnu::noinline]] void write_sega_register(u16 address, u8 data) {
    mscart_write_mapper_reg(address - SEGA_REGISTERS, data);
    mscart_write_plain(address, data);
}

void mscart_write_sega(u16 address, u8 data) {
    if (address >= SEGA_REGISTERS) return write_sega_register(address, data);
    mscart_write_plain(address, data);
}

void mscart_write_0000_4000_8000(u16 address, u8 data) {
    switch (address) {
        case 0x0000: return mscart_write_mapper_reg(REG_AREA_0, data);
        case 0x4000: return mscart_write_mapper_reg(REG_AREA_1, data);
        case 0x8000: return mscart_write_mapper_reg(REG_AREA_2, data);
        default: return mscart_write_plain(address, data);
    }
}

void mscart_write_3ffe_7fff_bfff(u16 address, u8 data) {
    switch (address) {
        case 0x3FFE: return mscart_write_mapper_reg(REG_AREA_0, data);
        case 0x7FFF: return mscart_write_mapper_reg(REG_AREA_1, data);
        case 0xBFFF:
            return mscart_write_mapper_reg(REG_AREA_2, data + (reg(REG_AREA_0) & AREA_0_GAME_BITS));
        default: return mscart_write_plain(address, data);
    }
}

void mscart_write_a000(u16 address, u8 data) {
    if (address == 0xA000) return mscart_write_mapper_reg(REG_AREA_2, data);
    mscart_write_plain(address, data);
}

void mscart_write_4000_8000(u16 address, u8 data) {
    switch (address) {
        case 0x4000: return mscart_write_mapper_reg(REG_AREA_1, data);
        case 0x8000: return mscart_write_mapper_reg(REG_AREA_2, data);
        default: return mscart_write_sega(address, data);
    }
}

// On this board the control register belongs to the EEPROM.
void mscart_write_eeprom(u16 address, u8 data) {
    if (address == EEPROM_LINES && eeprom_93c.enabled) return eeprom_93c_write_lines(data);
    if (address != SEGA_REGISTERS) return mscart_write_sega(address, data);
    eeprom_93c.enabled = data & EEPROM_CONTROL_ENABLE;
    if (data & EEPROM_CONTROL_RESET) eeprom_93c = {};
    mscart_write_plain(address, data);
}

u8 mscart_read_eeprom(u16 address) {
    if (address != EEPROM_LINES || !eeprom_93c.enabled) return mscart_read_plain(address);
    return (eeprom_93c.cs ? EEPROM_93C_LINE_CS : 0) | EEPROM_93C_LINE_CLK | eeprom_93c.data_out;
}

}  // namespace

void mscart_install_16k_mapper() {
    for (const auto apply : APPLY_REGISTER) apply();
    switch (mscart_active.mapper) {
        case MSMAPPER_SEGA_EEPROM:
            cpuz80_hook_reads(mscart_read_eeprom);
            cpuz80_hook_writes(mscart_write_eeprom);
            break;
        case MSMAPPER_0000_4000_8000: cpuz80_hook_writes(mscart_write_0000_4000_8000); break;
        case MSMAPPER_3FFE_7FFF_BFFF: cpuz80_hook_writes(mscart_write_3ffe_7fff_bfff); break;
        case MSMAPPER_A000: cpuz80_hook_writes(mscart_write_a000); break;
        case MSMAPPER_4000_8000: cpuz80_hook_writes(mscart_write_4000_8000); break;
        default: cpuz80_hook_writes(mscart_write_sega, SEGA_REGISTERS); break;
    }
}
