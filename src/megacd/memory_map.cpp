// The banks of the Mega CD's two CPUs.
#include "megacd/memory_map.h"

#include "megacd/gate_array.h"
#include "megacd/registers.h"

namespace {

constexpr u32 MCD_PRGRAM_PROTECT_UNIT = 512;
constexpr u32 PRGRAM_WINDOW_SIZE = 128 * KB;

// The main CPU's banks, counted from the start of the Mega CD's area. The BIOS and the PRG-RAM
// window repeat together up to the word RAM.
constexpr BankRange MAIN_BIOS{0x00, 0x01};
constexpr BankRange MAIN_PRGRAM_WINDOW{0x02, 0x03};
constexpr u32 MAIN_IMAGE_BANKS = 4;
constexpr BankRange MAIN_WORD_RAM_IMAGES{0x20, 0x3F};
constexpr BankRange MAIN_WORD_RAM_2M{0x20, 0x23};
constexpr BankRange MAIN_WORD_RAM_1M{0x20, 0x21};
constexpr BankRange MAIN_CELL_IMAGE{0x22, 0x23};

constexpr BankRange SUB_PRGRAM{0x00, 0x07};
// The protection register is one byte, so it covers at most 255 * 512 = 130560 bytes, just short
// of these two banks. The other PRG-RAM banks can therefore take writes directly, without a check.
constexpr BankRange SUB_PRGRAM_PROTECTABLE{0x00, 0x01};
constexpr BankRange SUB_WORD_RAM_2M{0x08, 0x0B};  // the dot image, in the 1M arrangement
constexpr BankRange SUB_WORD_RAM_1M{0x0C, 0x0D};
constexpr BankRange SUB_UNMAPPED{0x0C, 0xFC};
constexpr BankRange SUB_BACKUP_RAM{0xFD, 0xFE};
constexpr BankRange SUB_REGISTERS{0xFF};

u32 mcd_read16_open_bus(u32) { return cpu68k_open_bus_word(cpu_sub); }

void mcd_write8_prgram(u32 address, u32 value) {
    const u32 offset = address % MCD_PRGRAM_SIZE;
    if (!mcd_prgram_protected(offset)) mcd_state.prg_ram[byte_lane(offset)] = low_byte(value);
}

// Clearing the low bit keeps the access on a word boundary. The protected area ends on a multiple
// of 512, so both bytes of a word fall on the same side of it and one check is enough.
void mcd_write16_prgram(u32 address, u32 value) {
    const u32 offset = address % MCD_PRGRAM_SIZE & ~1u;
    if (!mcd_prgram_protected(offset)) store_word(&mcd_state.prg_ram[offset], value);
}

// The backup RAM is eight bits wide, on the low half of the bus.
u8& backup_byte(u32 address) { return mcd_state.backup_ram[address / 2 % MCD_BACKUP_RAM_SIZE]; }

// Both addresses of a word select the same byte of backup RAM, and the upper half of the bus reads
// as 0xFF.
u32 mcd_read16_backup_ram(u32 address) { return make_word(0xFF, backup_byte(address)); }

u32 mcd_read8_backup_ram(u32 address) {
    return byte_of_word(mcd_read16_backup_ram(address), address);
}

void mcd_write16_backup_ram(u32 address, u32 value) { backup_byte(address) = low_byte(value); }

// A byte written to an even address would land on the half of the bus without memory, so it is
// dropped.
void mcd_write8_backup_ram(u32 address, u32 value) {
    if (is_odd(address)) mcd_write16_backup_ram(address, value);
}

// A null handler leaves the access to the memory mapped at the bank; the tables below replace only
// the accesses that need code.
constexpr McdHandlers DIRECT{};
constexpr McdHandlers READ_ONLY{nullptr, nullptr, bus_ignore_access, bus_ignore_access};
constexpr McdHandlers PROTECTABLE{nullptr, nullptr, mcd_write8_prgram, mcd_write16_prgram};
constexpr McdHandlers OPEN_BUS{mcd_read8_open_bus, mcd_read16_open_bus, bus_ignore_access,
                               bus_ignore_access};
constexpr McdHandlers BACKUP_RAM{mcd_read8_backup_ram, mcd_read16_backup_ram, mcd_write8_backup_ram,
                                 mcd_write16_backup_ram};
constexpr McdHandlers REGISTERS{mcd_read8_sub_regs, mcd_read16_sub_regs, mcd_write8_sub_regs,
                                mcd_write16_sub_regs};

constexpr BankRange moved(BankRange banks, u32 distance) {
    return {banks.first + distance, banks.last + distance};
}

// The boot mode's value is added to the bank numbers: with MCD_BOOT_CART, bank 0x20 becomes 0x60.
// It has to be set before anything is mapped.
void map_main(BankRange banks, std::span<u8> memory, const McdHandlers& handlers = DIRECT) {
    mcd_map_main_banks(moved(banks, mcd_state.boot_mode), memory, handlers);
}

void map_sub(BankRange banks, std::span<u8> memory, const McdHandlers& handlers = DIRECT) {
    bus_map_memory(banks, memory, cpu_sub);
    for (u32 bank = banks.first; bank <= banks.last; ++bank) {
        // The entry is rebuilt around the base just stored, with null handlers written too.
        // Otherwise the dot image's handlers would outlive a return to the 2M arrangement.
        MemoryMapEntry& entry = cpu_sub.memory_map[bank];
        entry = {entry.base, handlers.read8, handlers.read16, handlers.write8, handlers.write16};
    }
}

void map_main_images(BankRange banks, std::span<u8> memory, const McdHandlers& handlers = DIRECT) {
    // The images start at banks 0x00, 0x04 and so on up to 0x1C, which makes eight copies.
    for (u32 image = 0; image < MAIN_WORD_RAM_IMAGES.first; image += MAIN_IMAGE_BANKS) {
        map_main(moved(banks, image), memory, handlers);
    }
}

// The bank must be below 4, as PRG-RAM holds four windows of 128 KB.
std::span<u8> prgram_bank(u32 bank) {
    return std::span{mcd_state.prg_ram}.subspan(bank * PRGRAM_WINDOW_SIZE, PRGRAM_WINDOW_SIZE);
}

// Both CPUs reach all of it at all times: RET and DMNA are only an agreement between programs.
void map_word_ram_2m() {
    map_main(MAIN_WORD_RAM_2M, mcd_state.word_ram_2m);
    map_sub(SUB_WORD_RAM_2M, mcd_state.word_ram_2m);
    // These banks exist only in the 1M arrangement, so they go back to open bus here.
    map_sub(SUB_WORD_RAM_1M, mcd_state.word_ram_2m, OPEN_BUS);
}

void map_word_ram_1m(u32 main_bank, u32 sub_bank) {
    // This is the part of the array that the same two banks show in the 2M arrangement, so their
    // base stays put while the handlers do the translating.
    const auto behind_cell_image = std::span{mcd_state.word_ram_2m}.last(WORDRAM_BANK_SIZE);
    map_main(MAIN_WORD_RAM_1M, mcd_state.word_ram_1m[main_bank]);
    map_main(MAIN_CELL_IMAGE, behind_cell_image, wordram_cell_image(main_bank));
    map_sub(SUB_WORD_RAM_2M, mcd_state.word_ram_2m, wordram_dot_image(sub_bank));
    map_sub(SUB_WORD_RAM_1M, mcd_state.word_ram_1m[sub_bank]);
}

}  // namespace

u32 mcd_read8_open_bus(u32 address) { return byte_of_word(mcd_read16_open_bus(address), address); }

bool mcd_prgram_protected(u32 offset) {
    // A register value of 1 protects offsets 0 to 511, and 0 protects nothing.
    return offset < mcd_byte(MCD_BYTE_WRITE_PROTECT) * MCD_PRGRAM_PROTECT_UNIT;
}

void mcd_map_main_banks(BankRange banks, std::span<u8> memory, const McdHandlers& handlers) {
    bus_map_memory(banks, memory);
    bus_map_handlers(banks, {handlers.read8, handlers.read16, handlers.read8},
                     {handlers.write8, handlers.write16, handlers.write8});
}

void mcd_map_memories() {
    map_main_images(MAIN_BIOS, mcd_state.bios, READ_ONLY);
    mcd_reset_prgram_windows();
    // Later changes of arrangement remap only the first four of these banks; the rest keep showing
    // the 2M array.
    map_main(MAIN_WORD_RAM_IMAGES, mcd_state.word_ram_2m);

    map_sub(SUB_PRGRAM, mcd_state.prg_ram);
    // This has to follow the mapping of the whole PRG-RAM, which would otherwise remove the
    // checked write handlers from the first two banks.
    map_sub(SUB_PRGRAM_PROTECTABLE, mcd_state.prg_ram, PROTECTABLE);
    map_sub(SUB_WORD_RAM_2M, mcd_state.word_ram_2m);
    map_sub(SUB_UNMAPPED, mcd_state.word_ram_2m, OPEN_BUS);
    map_sub(SUB_BACKUP_RAM, mcd_state.empty_bank, BACKUP_RAM);
    map_sub(SUB_REGISTERS, mcd_state.empty_bank, REGISTERS);
}

void mcd_reset_prgram_windows() { map_main_images(MAIN_PRGRAM_WINDOW, prgram_bank(0)); }

void mcd_map_prgram_window() {
    const u32 bank = field_of(mcd_byte(MCD_BYTE_MEMORY_MODE), MCD_MODE_PRGRAM_BANK);
    // Only the first window follows the register, while its repeats stay on bank 0. Bank 2, for
    // example, shows PRG-RAM from 0x40000 to 0x5FFFF.
    map_main(MAIN_PRGRAM_WINDOW, prgram_bank(bank));
}

void mcd_map_word_ram() {
    if (!mcd_mode_has(MCD_MODE_1M)) return map_word_ram_2m();
    // In the 1M arrangement RET chooses who gets which bank: when set, the main CPU has bank 1 and
    // the sub-CPU bank 0. The subtraction ensures that they never share one.
    const u32 main_bank = mcd_mode_has(MCD_MODE_RET);
    map_word_ram_1m(main_bank, 1 - main_bank);
}
