// The headers of Mega Drive and of Master System cartridges.
#include "common/rom_header.h"

#include <algorithm>
#include <cstdio>

#include "system/rom.h"

namespace {

// Fills the shared rom_header from the text and numbers that a cartridge carries about itself.
// rom_parse_header clears it and then goes by the current hardware type, which must therefore be
// set first. The Mega Drive family has its fields at fixed offsets, given as pairs of this type,
// while a Master System header is searched for by its signature. What a branch does not fill in
// keeps its cleared value. The memory passed in must reach past the header even if the image is
// shorter, since the size only limits the checksum.
struct Field {
    std::size_t offset, size;
};

constexpr Field MD_CONSOLE{0x100, 16};
constexpr Field MD_TITLE_DOMESTIC{0x120, 48};
constexpr Field MD_TITLE_OVERSEAS{0x150, 48};
constexpr Field MD_TYPE{0x180, 2};
constexpr Field MD_SERIAL{0x182, 12};
constexpr std::size_t MD_CHECKSUM = 0x18E;
constexpr Field MD_PERIPHERALS{0x190, 14};
constexpr Field MD_REGION{0x1F0, 16};
constexpr std::size_t MD_HEADER_END = 0x200;

// The letter that stands for each bit of RomHeaderInfo::peripherals.
constexpr std::string_view PERIPHERAL_CODES = "J6KPBFL40RTVCM";

constexpr std::size_t MS_HEADER_PLACES[] = {0x1FF0, 0x3FF0, 0x7FF0};
constexpr std::size_t MS_CHECKSUM = 0x0A;
constexpr std::size_t MS_PRODUCT_CODE = 0x0C;  // five digits and the version, lowest pair first
constexpr std::size_t MS_REGION = 0x0F;

std::string_view bytes_of(std::span<const u8> image, Field field) {
    return as_text(image.subspan(field.offset, field.size));
}

std::string text_of(std::span<const u8> image, Field field) {
    // The text ends at the first zero byte, so zero padding does not become part of it.
    return std::string{up_to_zero(bytes_of(image, field))};
}

std::string title_of(std::span<const u8> image, Field field) {
    std::string title = text_of(image, field);
    const auto both_spaces = [](char a, char b) { return a == ' ' && b == ' '; };
    // Only a space that follows a space is dropped: "A    B" becomes "A B", while double letters
    // stay. Titles can then be searched for without regard to their padding.
    title.erase(std::unique(title.begin(), title.end(), both_spaces), title.end());
    return title;
}

// The sum of the big-endian words. A last odd byte is the high half of one.
u16 rom_compute_checksum(std::span<const u8> data) {
    // The bytes 12 34 56 give 0x5600 + 0x1234 = 0x6834. The sum wraps at 16 bits.
    u16 sum = is_odd(data.size()) ? make_word(data.back(), 0) : 0;
    // Comparing i + 1 with the size, rather than i with the size less one, also holds for empty
    // data.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) sum += make_word(data[i], data[i + 1]);
    return sum;
}

void parse_mega_drive_header(std::span<const u8> memory, std::size_t size) {
    rom_header.console = text_of(memory, MD_CONSOLE);
    rom_header.title_domestic = title_of(memory, MD_TITLE_DOMESTIC);
    rom_header.title_overseas = title_of(memory, MD_TITLE_OVERSEAS);
    rom_header.type = text_of(memory, MD_TYPE);
    rom_header.serial = text_of(memory, MD_SERIAL);
    rom_header.checksum = make_word(memory[MD_CHECKSUM], memory[MD_CHECKSUM + 1]);
    // The header is not part of the sum. An image that ends with it, or a disc with its nominal
    // size of 1, leaves computed_checksum at zero.
    if (size > MD_HEADER_END) {
        rom_header.computed_checksum =
            rom_compute_checksum(memory.first(size).subspan(MD_HEADER_END));
    }

    // A zero among the country codes is a code too, so these bytes stay as they are.
    rom_header.region = bytes_of(memory, MD_REGION);

    for (const char code : bytes_of(memory, MD_PERIPHERALS)) {
        // The position of the letter is the number of the bit: J sets bit 0, 6 sets bit 1 and K
        // sets bit 2. Padding and unknown letters are passed over.
        const std::size_t bit = PERIPHERAL_CODES.find(code);
        if (bit != std::string_view::npos) rom_header.peripherals |= 1 << bit;
    }
}

std::string master_system_region(int code) {
    switch (code) {
        case 3: return "SMS Japan";
        case 4: return "SMS Export";
        case 5: return "GG Japan";
        case 6: return "GG Export";
        case 7: return "GG International";
        default: return "Unknown (" + std::to_string(code) + ")";
    }
}

void parse_master_system_header(std::span<const u8> header) {
    const auto code = header.subspan(MS_PRODUCT_CODE);
    char serial[16];
    // The leading digits come from a nibble printed in decimal, the rest from two bytes printed in
    // hexadecimal. Bytes 34 12 51 give "051234-1".
    std::snprintf(serial, sizeof serial, "%02d%02x%02x-%d", high_nibble(code[2]), code[1], code[0],
                  low_nibble(code[2]));
    rom_header.serial = serial;
    rom_header.checksum = load_word(&header[MS_CHECKSUM]);
    rom_header.region = master_system_region(high_nibble(header[MS_REGION]));
}

}  // namespace

void rom_parse_header(std::span<const u8> memory, std::size_t size) {
    rom_header = {};
    if (sys_is_mega_drive_family()) return parse_mega_drive_header(memory, size);
    // The first place with the signature wins. Without one, the header stays blank.
    for (const std::size_t place : MS_HEADER_PLACES) {
        if (rom_has_text(memory, place, "TMR SEGA")) {
            return parse_master_system_header(memory.subspan(place));
        }
    }
}
