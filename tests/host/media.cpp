// Writers of PNG and WAV files.
#include "host/media.h"

#include <zlib.h>

#include <string_view>

#include "host/files.h"

namespace {

// Builds PNG and WAV files in memory and hands the finished bytes to write_file. A picture becomes
// rows of 8-bit colour, which are deflated and wrapped in chunks that carry their own length and
// checksum. Sound becomes interleaved 16-bit samples behind a fixed header. PNG numbers have their
// high byte first and WAV numbers their low byte, hence the two ways of appending.
void append(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

void append_big_endian(Bytes& out, u32 value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(low_byte(value >> shift));
}

void append_png_chunk(Bytes& out, std::string_view type, const Bytes& data) {
    append_big_endian(out, data.size());
    const std::size_t start = out.size();
    append(out, type);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum covers the type and the data but not the length, so it starts after the length.
    append_big_endian(out, crc32(0, &out[start], out.size() - start));
}

// Repeats a field's top bits below it, so that full scale stays full scale.
u8 widen(u32 field, int bits) {
    // The caller shifts but does not mask: green still has red's bits above it.
    field &= (1 << bits) - 1;
    // Five bits of 16 give 128 | 4 = 132, and 31 gives 248 | 7 = 255. Needs at least 4 bits, or
    // the right shift would be negative.
    return low_byte(field << (8 - bits) | field >> (2 * bits - 8));
}

Bytes deflated_rows(const Picture& picture) {
    constexpr u8 NO_FILTER = 0;
    Bytes rows;
    for (int y = 0; y < picture.height; ++y) {
        // Each PNG row starts with a byte that names its filter.
        rows.push_back(NO_FILTER);
        for (int x = 0; x < picture.width; ++x) {
            const u16 pixel = picture.at(x, y);
            rows.insert(rows.end(), {widen(pixel >> 11, 5), widen(pixel >> 5, 6), widen(pixel, 5)});
        }
    }
    // The bound is the worst case. compress2 replaces it with the real length, to which the buffer
    // is then cut.
    uLongf size = compressBound(rows.size());
    Bytes deflated(size);
    compress2(deflated.data(), &size, rows.data(), rows.size(), Z_BEST_COMPRESSION);
    deflated.resize(size);
    return deflated;
}

}  // namespace

void write_png(const std::filesystem::path& path, const Picture& picture) {
    constexpr u8 BIT_DEPTH = 8, TRUE_COLOUR = 2;
    Bytes header;
    append_big_endian(header, picture.width);
    append_big_endian(header, picture.height);
    header.insert(header.end(), {BIT_DEPTH, TRUE_COLOUR, 0, 0, 0});

    Bytes file = text_bytes("\x89PNG\r\n\x1A\n");
    append_png_chunk(file, "IHDR", header);
    append_png_chunk(file, "IDAT", deflated_rows(picture));
    append_png_chunk(file, "IEND", {});
    write_file(path, file);
}

Bytes as_wav(const Bytes& samples) {
    constexpr u32 FORMAT_SIZE = 16, PCM = 1, CHANNELS = 2, BITS = 16;
    Bytes header = text_bytes("RIFF");
    // Counts all that follows this field: 4 bytes of "WAVE", two chunk headers of 8, the format
    // and the samples. With no samples that is 36.
    append_little_endian(header, 20 + FORMAT_SIZE + samples.size(), 4);
    append(header, "WAVEfmt ");
    append_little_endian(header, FORMAT_SIZE, 4);
    append_little_endian(header, PCM, 2);
    append_little_endian(header, CHANNELS, 2);
    append_little_endian(header, SAMPLES_PER_SECOND, 4);
    append_little_endian(header, SAMPLES_PER_SECOND * sizeof(StereoSample), 4);
    append_little_endian(header, sizeof(StereoSample), 2);
    append_little_endian(header, BITS, 2);
    append(header, "data");
    append_little_endian(header, samples.size(), 4);
    return header + samples;
}

void write_wav(const std::filesystem::path& path, const Sound& sound) {
    Bytes samples;
    for (const auto [left, right] : sound) {
        append_little_endian(samples, left, 2);
        append_little_endian(samples, right, 2);
    }
    write_file(path, as_wav(samples));
}
