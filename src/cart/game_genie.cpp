// The Game Genie. Its menu runs from bank 0, where its 32 registers lie under the ROM.
#include <algorithm>

#include "cart/banks.h"
#include "cart/lock_on.h"
#include "common/file.h"
#include "common/paths.h"

namespace {

constexpr u32 ROM_SIZE = 32 * KB;
constexpr u32 ROM_PAGE = cart_page_of(LOCKON_ROM_AREA);

constexpr u32 REGISTER_COUNT = 32;
enum Register : u32 { REG_MODE, REG_STATUS, REG_FIRST_CODE };
enum CodeRegister : u32 { CODE_ADDRESS_HIGH, CODE_ADDRESS_LOW, CODE_DATA, REGISTERS_PER_CODE };
constexpr u32 CODE_COUNT = 6;
static_assert(CODE_COUNT <= RomPatches::MAX_CODES);

// The mode's low bits enable a code each.
constexpr u16 MODE_LOCK = 0x0100;
constexpr u16 MODE_READ_REGISTERS = 0x0200;
constexpr u16 MODE_SHOW_GAME = 0x0400;
constexpr u16 STATUS_WRITTEN = 0x0001;

struct GameGenieState {
    bool enabled = false;
    std::array<u16, REGISTER_COUNT> regs{};
    RomPatches codes;
};

GameGenieState gamegenie;

// The device is invisible to the Z80, whose window keeps its handlers.
MemoryMapEntry& bank0() { return cpu_main.memory_map[0]; }

constexpr u32 register_at(u32 address) { return (address >> 1) % REGISTER_COUNT; }

u32 gamegenie_read_reg16(u32 address) { return gamegenie.regs[register_at(address)]; }

u32 gamegenie_read_reg8(u32 address) {
    return byte_of_word(gamegenie_read_reg16(address), address);
}

void lock_registers() {
    bank0().write_byte = bus_ignore_access;
    bank0().write_word = bus_ignore_access;
}

void apply_codes() {
    gamegenie.codes.undo();
    for (u32 i = 0; i < CODE_COUNT; ++i) {
        if (!(gamegenie.regs[REG_MODE] >> i & 1)) continue;
        const auto code =
            std::span{gamegenie.regs}.subspan(REG_FIRST_CODE + i * REGISTERS_PER_CODE);
        const u32 address = lock_on_code_address(code[CODE_ADDRESS_HIGH], code[CODE_ADDRESS_LOW]);
        gamegenie.codes.apply(address, code[CODE_DATA]);
    }
}

void set_mode(u16 mode) {
    const bool show_game = mode & MODE_SHOW_GAME;
    const bool show_registers = !show_game && mode & MODE_READ_REGISTERS;
    cart_show_page(0, show_game ? 0 : ROM_PAGE);
    bank0().read_byte = show_registers ? gamegenie_read_reg8 : nullptr;
    bank0().read_word = show_registers ? gamegenie_read_reg16 : nullptr;
    if (mode & MODE_LOCK) {
        lock_registers();
        apply_codes();
    }
}

void gamegenie_write_reg(u32 index, u16 value) {
    gamegenie.regs[index] = value;
    if (index == REG_MODE) set_mode(value);
    if (index == REG_STATUS) gamegenie.regs[REG_STATUS] |= STATUS_WRITTEN;
}

void gamegenie_write_reg16(u32 address, u32 data) {
    gamegenie_write_reg(register_at(address), static_cast<u16>(data));
}

void gamegenie_write_reg8(u32 address, u32 data) {
    const u32 old = gamegenie_read_reg16(address);
    gamegenie_write_reg16(address,
                          is_odd(address) ? make_word(high_byte(old), data) : make_word(data, old));
}

}  // namespace

void gamegenie_init() {
    InputFile file{host_path_ggenie};
    if (file.size() == 0) return;
    const auto rom = cart_area(LOCKON_ROM_AREA, ROM_SIZE);
    lock_on_read_rom(file, rom);
    std::ranges::copy(rom, &cartridge.rom[LOCKON_ROM_AREA + ROM_SIZE]);
    gamegenie.enabled = true;
}

void gamegenie_shutdown() {
    gamegenie.codes.undo();
    gamegenie = {};
}

void gamegenie_reset() {
    if (!gamegenie.enabled) return;
    gamegenie.codes.undo();
    gamegenie.regs = {};
    set_mode(0);
    bank0().write_byte = gamegenie_write_reg8;
    bank0().write_word = gamegenie_write_reg16;
}

// Otherwise a stray write to its ROM would take bank 0 away from the running game.
void gamegenie_follow_loaded_state() {
    if (gamegenie.enabled && cart_page_at(0) != ROM_PAGE) lock_registers();
}
