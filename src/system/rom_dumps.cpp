// The forms in which cartridges have been dumped.
#include <algorithm>
#include <array>

#include "common/file.h"
#include "system/rom.h"

namespace {

// Turns a dump in memory into a plain cartridge image, in place, and returns its new length.
// rom_decode_dump undoes the formats in a fixed order: the MDX wrapping, then swapped byte pairs,
// then a copier header with its interleaved blocks. A step may shorten the image, but what is left
// is moved back to the start of memory, so the text checks keep using the same offset.
constexpr std::size_t CONSOLE_NAME_OFFSET = 0x100;

constexpr std::size_t MDX_HEADER_SIZE = 4;
constexpr std::size_t MDX_TRAILER_SIZE = 1;
constexpr u8 MDX_KEY = 0x40;

constexpr std::size_t COPIER_HEADER_SIZE = 512;
constexpr std::size_t SMD_BLOCK_SIZE = 16 * KB;

// Moves what lies between a header and a trailer to the start, and clears what it leaves.
std::span<u8> strip(std::span<u8> image, std::size_t header_size, std::size_t trailer_size) {
    // The minimum keeps the subtraction from wrapping: 3 bytes of MDX give 3 - min(3, 5) = 0, an
    // empty image.
    const std::size_t size = image.size() - std::min(image.size(), header_size + trailer_size);
    std::shift_left(image.begin(), image.end(), static_cast<std::ptrdiff_t>(header_size));
    std::ranges::fill(image.subspan(size), 0);
    return image.first(size);
}

std::span<u8> decode_mdx(std::span<u8> image) {
    image = strip(image, MDX_HEADER_SIZE, MDX_TRAILER_SIZE);
    for (u8& byte : image) byte ^= MDX_KEY;
    return image;
}

bool is_byte_swapped(std::span<const u8> memory) {
    return rom_has_text(memory, CONSOLE_NAME_OFFSET, "ESAGM GE ARDVI E") ||
           rom_has_text(memory, CONSOLE_NAME_OFFSET, "ESAGG NESESI");
}

bool has_copier_header(std::span<const u8> memory, std::size_t size) {
    // A bare image is taken to fill whole kilobytes, so 524800 bytes (512 * 1024 + 512) suggest a
    // header. Text already in its proper place rules one out.
    return size % (2 * COPIER_HEADER_SIZE) == COPIER_HEADER_SIZE &&
           !rom_has_text(memory, CONSOLE_NAME_OFFSET, "SEGA");
}

// A copier stores a block's odd bytes, then its even ones.
void rom_deinterleave_smd_block(std::span<u8> block) {
    constexpr std::size_t HALF = SMD_BLOCK_SIZE / 2;
    std::array<u8, SMD_BLOCK_SIZE> stored;
    // The copy is needed because the loop writes over bytes that it has yet to read.
    std::ranges::copy(block, stored.begin());
    for (std::size_t i = 0; i < HALF; ++i) {
        // For i = 0, stored[8192] becomes byte 0 and stored[0] becomes byte 1.
        block[2 * i] = stored[HALF + i];
        block[2 * i + 1] = stored[i];
    }
}

}  // namespace

std::size_t rom_decode_dump(std::span<u8> memory, std::size_t size, bool is_mdx) {
    const bool mega_drive = sys_hardware == HW_MEGA_DRIVE;
    std::span<u8> image = memory.first(size);
    if (is_mdx) image = decode_mdx(image);
    if (mega_drive && is_byte_swapped(memory)) swap_byte_pairs(image);
    if (!has_copier_header(memory, image.size())) return image.size();

    // A file of exactly 512 bytes ends up empty here, and load_cartridge rejects the resulting 0.
    image = strip(image, COPIER_HEADER_SIZE, 0);
    // A last part shorter than 16 KB stays in its stored order. Other consoles lose only the
    // header.
    for (auto rest = image; mega_drive && rest.size() >= SMD_BLOCK_SIZE;
         rest = rest.subspan(SMD_BLOCK_SIZE)) {
        rom_deinterleave_smd_block(rest.first(SMD_BLOCK_SIZE));
    }
    return image.size();
}
