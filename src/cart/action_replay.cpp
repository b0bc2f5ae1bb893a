// The Action Replay and the Pro Action Replay, whose menus run from bank 0.
#include <algorithm>

#include "cart/banks.h"
#include "cart/lock_on.h"
#include "common/file.h"
#include "common/paths.h"

namespace {

// Loads the device's ROM into the cartridge buffer, tells its model by the file, and lets its menu
// start the game. Init puts write handlers on the banks that the model uses, and reset shows the
// device's ROM in bank 0, clears the registers and refills the RAM area. The menu then writes a
// command register or a switch, which brings the game's own first page back to bank 0; the models
// with registers patch their codes into the ROM just before. Codes are undone before they are
// applied anew, at reset and at shutdown.
enum ActionReplayKind : u8 {
    ACTIONREPLAY_KIND_NONE = 0x00,
    ACTIONREPLAY_KIND_AR = 0x02,    // code registers
    ACTIONREPLAY_KIND_PRO = 0x12,   // code registers and RAM
    ACTIONREPLAY_KIND_PRO2 = 0x22,  // RAM, and a switch that shows the game
};

// A Pro model's stack is in its RAM, so the second byte of its ROM is the RAM's bank.
constexpr u8 PRO_RAM_BANK = 0x42;
constexpr u8 PRO2_RAM_BANK = 0x60;
constexpr u32 RAM_PAGE = cart_page_of(ACTIONREPLAY_RAM_AREA);

constexpr u32 REGISTER_BANK = 0x01;
constexpr u32 REGISTER_COUNT = 13;
constexpr u32 REG_COMMAND = 3;
constexpr u16 COMMAND_START_GAME = 0xFFFF;

// Register 3 is the command, so the second code starts at 4, not 3. The last code takes 10 to 12,
// the end of the 13 registers.
constexpr std::array<u32, 4> FIRST_REGISTER_OF_CODE = {0, 4, 7, 10};
enum CodeRegister : u32 { CODE_DATA, CODE_ADDRESS_LOW, CODE_ADDRESS_HIGH };
static_assert(FIRST_REGISTER_OF_CODE.size() <= RomPatches::MAX_CODES);

constexpr u32 SWITCH_BANK = 0x10;
constexpr u8 SWITCH_PORT = 0x78;

struct ActionReplayState {
    ActionReplayKind kind = ACTIONREPLAY_KIND_NONE;
    std::array<u16, REGISTER_COUNT> regs{};
    RomPatches codes;
};

ActionReplayState actionreplay;

// Codes cannot be disabled: one that was never entered clears the ROM's first word.
void apply_codes() {
    actionreplay.codes.undo();
    for (const u32 first : FIRST_REGISTER_OF_CODE) {
        const auto code = std::span{actionreplay.regs}.subspan(first);
        const u32 word =
            lock_on_code_address(high_byte(code[CODE_ADDRESS_HIGH]), code[CODE_ADDRESS_LOW]);
        // The helper gives the address in words: word 0x100 is byte 0x200.
        actionreplay.codes.apply(2 * word, code[CODE_DATA]);
    }
}

void actionreplay_write_reg16(u32 address, u32 data) {
    // Offset 6 is register 3, the command. Offsets from 0x1A on have no register and are dropped.
    const u32 index = bank_offset(address) / 2;
    if (index >= REGISTER_COUNT) return;
    actionreplay.regs[index] = static_cast<u16>(data);
    // The stored command is tested after a write to any register, so while it holds 0xFFFF each
    // further write applies the codes again.
    if (actionreplay.regs[REG_COMMAND] != COMMAND_START_GAME) return;
    apply_codes();
    cart_show_linear(0);
}

void actionreplay_write_switch(u32 address, u32 data) {
    // Only the low byte of the address counts, so the port repeats every 256 bytes of its bank.
    if (low_byte(address) == SWITCH_PORT && data == COMMAND_START_GAME) cart_show_linear(0);
}

// The RAM has no byte strobes.
void actionreplay_write_ram8(u32 address, u32 data) {
    // A byte lands in both halves of its word: 0x12 written to either address stores 0x1212.
    store_word(&cartridge.rom[ACTIONREPLAY_RAM_AREA + (bank_offset(address) & ~1u)],
               doubled_byte(data));
}

ActionReplayKind identify(InputFile& file) {
    if (file.size() == 32 * KB) return ACTIONREPLAY_KIND_AR;
    if (file.size() != 64 * KB && file.size() != 128 * KB) return ACTIONREPLAY_KIND_NONE;
    // Zeros match neither Pro model, should the read bring nothing.
    std::array<u8, 2> stack_bank{};
    file.read(stack_bank);
    // actionreplay_init goes on to read the whole ROM from this same file.
    file.seek(0);
    switch (stack_bank[1]) {
        case PRO_RAM_BANK: return ACTIONREPLAY_KIND_PRO;
        case PRO2_RAM_BANK: return ACTIONREPLAY_KIND_PRO2;
        default: return ACTIONREPLAY_KIND_NONE;
    }
}

// Only the 68000 reaches the RAM.
void connect_ram(u32 bank) {
    // This has to come first, as it wipes the whole entry. Empty handlers leave reads and word
    // writes to go straight to the base; only byte writes need help.
    cpu_main.memory_map[bank] = {};
    cpu_main.memory_map[bank].write_byte = actionreplay_write_ram8;
    cart_show_page(bank, RAM_PAGE);
}

}  // namespace

void actionreplay_init() {
    InputFile file{host_path_areplay};
    actionreplay.kind = identify(file);
    if (actionreplay.kind == ACTIONREPLAY_KIND_NONE) return;
    // The limit is 0x20000 bytes, just the largest size that identify accepts, so the ROM cannot
    // run into the RAM.
    lock_on_read_rom(file, cart_area(LOCKON_ROM_AREA, ACTIONREPLAY_RAM_AREA - LOCKON_ROM_AREA));

    if (actionreplay.kind == ACTIONREPLAY_KIND_PRO2) {
        cpu_main.memory_map[SWITCH_BANK].write_word = actionreplay_write_switch;
        connect_ram(PRO2_RAM_BANK);
    } else {
        cpu_main.memory_map[REGISTER_BANK].write_word = actionreplay_write_reg16;
        if (actionreplay.kind == ACTIONREPLAY_KIND_PRO) connect_ram(PRO_RAM_BANK);
    }
}

void actionreplay_shutdown() {
    // The next line forgets the codes, so they must be undone before it.
    actionreplay.codes.undo();
    actionreplay = {};
}

void actionreplay_reset() {
    if (actionreplay.kind == ACTIONREPLAY_KIND_NONE) return;
    actionreplay.codes.undo();
    actionreplay.regs = {};
    cart_show_page(0, cart_page_of(LOCKON_ROM_AREA));
    std::ranges::fill(cart_area(ACTIONREPLAY_RAM_AREA, BANK_SIZE), 0xFF);
}

bool actionreplay_ram_is_shown(u32 bank) {
    // Only connect_ram installs this handler, so it marks the bank.
    return cpu_main.memory_map[bank].write_byte == actionreplay_write_ram8;
}
