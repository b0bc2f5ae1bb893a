// A reader of the PNG files that RetroArch writes.
#include <zlib.h>

#include <array>
#include <cstdlib>
#include <stdexcept>

#include "host/files.h"
#include "host/media.h"

namespace {

// Decodes an 8-bit RGB PNG into 16-bit pixels. The header gives the size, the IDAT chunks are
// joined and inflated as one stream, and each line is then unfiltered with the help of the line
// above it. Numbers are read high byte first, and reading past the end of the file throws.
u32 big_endian(const Bytes& bytes, std::size_t at) {
    return u32(bytes.at(at)) << 24 | bytes.at(at + 1) << 16 | bytes.at(at + 2) << 8 |
           bytes.at(at + 3);
}

int prediction(int filter, int left, int up, int corner) {
    // For left 10, up 20 and corner 14 the guess is 16, and the corner is nearest. Ties go to
    // left, then up, because the comparison is strict. A filter above 4 throws in at().
    const int guess = left + up - corner;
    int nearest = left;
    for (int other : {up, corner}) {
        if (std::abs(guess - other) < std::abs(guess - nearest)) nearest = other;
    }
    return std::array{0, left, up, (left + up) / 2, nearest}.at(std::size_t(filter));
}

}  // namespace

Picture read_png(const std::filesystem::path& path) {
    constexpr u32 IDAT = 0x49444154, EIGHT_BIT_RGB = 0x08020000;
    const Bytes file = read_file(path);
    if (big_endian(file, 24) != EIGHT_BIT_RGB) throw std::runtime_error{"not an RGB picture"};
    Picture picture{int(big_endian(file, 16)), int(big_endian(file, 20)), {}};

    Bytes packed;
    // A chunk's length leaves out its own 4 bytes, the type's 4 and the checksum's 4.
    for (std::size_t chunk = 8; chunk < file.size(); chunk += 12 + big_endian(file, chunk)) {
        if (big_endian(file, chunk + 4) != IDAT) continue;
        for (u32 i = 0; i < big_endian(file, chunk); ++i) packed.push_back(file.at(chunk + 8 + i));
    }
    const std::size_t stride = std::size_t(picture.width) * 3;
    Bytes lines((1 + stride) * std::size_t(picture.height));
    uLongf size = lines.size();
    if (uncompress(lines.data(), &size, packed.data(), packed.size()) != Z_OK) {
        throw std::runtime_error{"a damaged picture"};
    }

    // Both rows have a black pixel on their left.
    Bytes above(3 + stride), row(3 + stride);
    for (auto line = lines.begin(); line != lines.end(); above = row) {
        const int filter = *line++;
        for (std::size_t i = 3; i < row.size(); ++i) {
            row[i] = u8(*line++ + prediction(filter, row[i - 3], above[i], above[i - 3]));
        }
        for (std::size_t i = 3; i < row.size(); i += 3) {
            picture.pixels.push_back(
                u16(row[i] >> 3 << 11 | row[i + 1] >> 2 << 5 | row[i + 2] >> 3));
        }
    }
    return picture;
}
