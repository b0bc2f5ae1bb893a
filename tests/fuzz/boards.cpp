// Headers, checksums and files that call for one board or another.
#include "fuzz/boards.h"

#include <map>

#include "cart/eeprom_i2c.h"
#include "cart/game_table.h"
#include "cart/ms/game_table.h"
#include "host/checksums.h"
#include "host/header_layout.h"
#include "system/light_gun_games.h"

namespace {

using namespace std::string_view_literals;

// A text to put at an offset in the header. If computed_checksum is not 0, the image is also to be
// forged to that checksum.
struct HeaderText {
    std::size_t offset;
    std::string_view text;
    u16 computed_checksum = 0;
};

// The last row needs its sv suffix: its second byte is zero, and a plain literal would end there
// when made into a string_view.
constexpr HeaderText TELLING_TEXTS[] = {
    {HEADER_CONSOLE, "SEGA PICO"},
    {HEADER_DOMESTIC_TITLE, "SUPER STREET FIGHTER2"},
    {HEADER_DOMESTIC_TITLE, "FLUX"},
    {HEADER_OVERSEAS_TITLE, "Virtua Racing"},
    {HEADER_OVERSEAS_TITLE, "SONIC & KNUCKLES"},
    {HEADER_OVERSEAS_TITLE, "SONIC THE HEDGEHOG 2"},
    {HEADER_TYPE, "BR"},
    {HEADER_TYPE, "SF001"},
    {HEADER_TYPE, "SF001-0000000 \x3E\x08"},
    {HEADER_TYPE, "SF002"},
    {HEADER_TYPE, "SF004"},
    {HEADER_SERIAL, "T-5740"},
    {HEADER_SERIAL, "T-26013"},
    {HEADER_SERIAL, "T-50086"},
    {HEADER_SERIAL, "T-120096"},
    {HEADER_SERIAL, "ACLD007"},
    {HEADER_SERIAL, "00004054-01"},
    {HEADER_SERIAL, "MK-1229"},
    {HEADER_CHECKSUM, "\x81\x04", 0xAEAA},
    {HEADER_PERIPHERALS, "6"},
    {HEADER_REGION, "E"},
    {HEADER_REGION, "J"},
    {HEADER_REGION, "2"},
    {0x08, "\x60\x00\x01\xF6"sv, 0xF894},
};

// The large ones reach one work area of the cartridge buffer after another, and are slow to load.
void choose_size(Bytes& image, Choices& choices) {
    if (choices.one_in(16)) {
        // The extra two bytes go one word past each size, so 10 * MB - 2 also gives exactly 10 MB.
        image.resize(choices.one_of<u32>({2 * MB, 4 * MB, 6 * MB, 8 * MB, 0x810000, 10 * MB - 2}) +
                     choices.one_of({0, 2}));
    } else if (choices.one_in(8)) {
        // A size from 64 KB to 512 KB, which never shortens the image.
        image.resize(std::max<std::size_t>(image.size(), 64 * KB << choices.below(4)));
    }
}

void declare_ram(Bytes& image, Choices& choices) {
    put_text(image, HEADER_RAM_RECORD, choices.one_of({"RA\xF8", "RA\xE8"}));
    const u32 start = choices.one_in(2) ? choices.edgy(24) : 0x200001;
    // Counted from the start, so the range is not just two unrelated addresses.
    const u32 end = start + choices.edgy(17);
    put_long(image, HEADER_RAM_RECORD + 4, start);
    put_long(image, HEADER_RAM_RECORD + 8, end);
}

}  // namespace

void put_text(Bytes& image, std::size_t offset, std::string_view text) {
    // A text that does not fit is left out whole. The image neither grows nor takes a part of it.
    if (offset + text.size() <= image.size()) std::ranges::copy(text, &image[offset]);
}

// Loads each guest once. The reference stays valid while others are added, because a std::map does
// not move its elements.
const Bytes& guest_image(const std::string& name) {
    static std::map<std::string, Bytes> images;
    if (!images.contains(name)) images[name] = guest(name).image;
    return images[name];
}

void choose_68000_board(Bytes& image, Choices choices) {
    // Leaves an image with little room after the header alone, and one in four of the others.
    if (image.size() < 2 * HEADER_END || choices.below(4) == 0) return;
    // The last choice below that sets this wins: the EEPROM table, then the cartridge table, then
    // the texts.
    u16 computed_checksum = 0;
    if (choices.one_in(4)) {
        const EepromI2cGameEntry& game = choices.one_of(eeprom_i2c_game_table);
        put_text(image, HEADER_SERIAL, game.game_id);
        computed_checksum = game.computed_checksum;
    }
    if (choices.one_in(2)) {
        const CartGameEntry& game = choices.one_of(cart_game_table);
        // Both checksums come from the same entry, one written in the header and the other left
        // for the forging at the end.
        put_word(image, HEADER_CHECKSUM, game.header_checksum);
        computed_checksum = game.computed_checksum;
    }
    for (u32 count = choices.below(4); count > 0; --count) {
        const HeaderText& text = choices.one_of(TELLING_TEXTS);
        put_text(image, text.offset, text.text);
        if (text.computed_checksum) computed_checksum = text.computed_checksum;
    }
    if (choices.one_in(16))
        put_text(image, HEADER_OVERSEAS_TITLE, choices.one_of(LIGHT_GUN_GAMES).title);
    if (choices.one_in(4)) declare_ram(image, choices);
    choose_size(image, choices);
    // Has to come last, since any later change to the contents or the size would alter the sum.
    // The offset is that of the last whole word: for 0x20001 bytes it is 0x1FFFE.
    forge_checksum(image, computed_checksum, (image.size() & ~std::size_t{1}) - 2);
}

// Most rows of the table have the same mapper, so the mapper is chosen first.
bool choose_z80_board(Bytes& image, Choices choices) {
    choose_size(image, choices);
    // The CRC takes four bytes to forge. In half of the remaining cases the image keeps its own
    // CRC.
    if (image.size() < 4 || !choices.one_in(2)) return false;

    std::map<MsMapperKind, std::vector<u32>> games;
    for (const MsGameEntry& game : mscart_game_table) games[game.mapper].push_back(game.rom_crc);
    // Each mapper is equally likely here, however many games it has.
    const auto& [mapper, crcs] = *std::next(games.begin(), choices.below(games.size()));
    forge_crc(image, choices.one_of(crcs));
    return mapper >= MSMAPPER_SEGA;
}

void attach_lock_on(FrontEnd& front_end, Bytes rom, Choices choices) {
    // The vector table of a 68000 starts with the initial stack pointer, high byte first, so the
    // byte at offset 1 holds its bits 16 to 23.
    constexpr std::size_t STACK_BANK = 1;
    front_end.console.set_option(
        "lock_on", choices.one_of({"game genie", "action replay (pro)", "sonic & knuckles"}));
    rom.resize(choices.one_in(8) ? choices.edgy(22) : 32 * KB << choices.below(3));
    // The size can be a small one from the line above, so the byte is set only where it is sure to
    // exist.
    if (rom.size() > 32 * KB) rom[STACK_BANK] = choices.one_of({0x42, 0x60, 0xFF});
    for (const char* name : {"ggenie.bin", "areplay.bin", "sk.bin", "s2k.bin"}) {
        // Each file is missing one time in 16, independently of the others.
        if (!choices.one_in(16)) front_end.put(name, rom);
    }
}

void put_mega_cd_files(FrontEnd& front_end, const Bytes& bios, Choices choices) {
    // The sv suffix keeps the zero bytes inside the text, which is 32 bytes long.
    constexpr auto FORMATTED = "SEGA_CD_ROM\0\1\0\0\0RAM_CARTRIDGE___"sv;
    for (const char* name : {"bios_CD_U.bin", "bios_CD_E.bin", "bios_CD_J.bin"}) {
        front_end.put(name, bios);
    }
    // Three times in four no backup file is added, and each one added gives the same chance of
    // another.
    while (choices.one_in(4)) {
        const u32 size = choices.one_of<u32>({8 * KB, 512 * KB, choices.edgy(20)});
        Bytes backup(size, choices.byte());
        // The comparison also keeps the offset below from wrapping when the file is shorter than
        // the text, which goes at its very end.
        if (size >= FORMATTED.size() && choices.one_in(2)) {
            put_text(backup, size - FORMATTED.size(), FORMATTED);
        }
        front_end.put(choices.one_of({"scd_U.brm", "scd_E.brm", "scd_J.brm", "cart.brm"}), backup);
    }
}
