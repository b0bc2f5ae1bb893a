// Makes data tracks and audio files.
#include "megacd/discs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <stdexcept>

#include "host/header_layout.h"

namespace {

constexpr double RADIANS_PER_HZ = 2 * std::numbers::pi / SAMPLES_PER_SECOND;

}  // namespace

// The result wraps at 16 bits. The factor is odd, so no two words of a sector are equal. Sector 87
// has 87 at offset 0 and 87 + 2 * 387 = 861 at offset 2.
u16 disc_word(int sector, u32 offset) { return sector + offset * 0x0183; }

Bytes data_track(int sectors, u32 sector_size, std::string_view serial) {
    Bytes track(sectors * sector_size);
    // In a raw sector the data follows 16 other bytes, which stay zero here.
    u8* const data = &track[sector_size == 2352 ? 16 : 0];
    for (int sector = 1; sector < sectors; ++sector) {
        for (u32 offset = 0; offset < 2048; offset += 2) {
            // The bytes are swapped for the big-endian CPUs, which then read disc_word()'s value.
            store_word(data + sector * sector_size + offset, swap_bytes(disc_word(sector, offset)));
        }
    }
    std::ranges::copy(text_bytes("SEGADISCSYSTEM  "), data);
    std::ranges::copy(text_bytes("GM ") + text_bytes(serial), data + HEADER_TYPE);
    data[0x20B] = 'z';
    return track;
}

Bytes raw_tones(int sectors, double left_hz, double right_hz) {
    Bytes raw;
    // 588 pairs of 16-bit samples make the 2352 bytes of a sector.
    for (int i = 0; i < sectors * 588; ++i) {
        for (const double hz : {left_hz, right_hz}) {
            append_little_endian(
                raw, std::lround(TONE_AMPLITUDE * std::cos(RADIANS_PER_HZ * hz * i)), 2);
        }
    }
    return raw;
}

// The rate only labels the samples and does not resample them. The result is read before the
// temporary folder goes.
Bytes as_ogg(const Bytes& raw, int rate) {
    const DiscFolder folder;
    const std::string path = folder.put("track", raw).string();
    const std::string command = std::string{QUENLOW_OGGENC} + " -Q -q8 -r -R" +
                                std::to_string(rate) + " '" + path + "' -o '" + path + ".ogg'";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("the encoder failed");
    return read_file(path + ".ogg");
}

std::filesystem::path DiscFolder::put(const std::string& name, const Bytes& contents) const {
    write_file(path() / name, contents);
    return path() / name;
}
