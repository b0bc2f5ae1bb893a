// The Mega CD scene's data track: a header, the stamps of an astrolabe, and a waveform.
#include "../layout.h"
#include "canvas.h"

namespace {

enum Metal { SHADOW = 9, ENAMEL, BRONZE, BRASS, GOLD, SHINE, RUBY };
constexpr u16 PALETTE[] = {0x000, 0x004, 0x026, 0x048, 0x26A, 0x28C, 0x4AC, 0x8CE,
                           0xCEE, 0x202, 0x426, 0x842, 0xC82, 0xEC4, 0xEEC, 0xE44};

// How far an angle is from the nearest of `count` spokes, in turns.
double off_spoke(double turns, int count) { return std::remainder(turns, 1.0 / count); }

// Works inwards from both edges of the band, so the lines after the early returns see radii from
// 34 to 44 alone.
int ring_at(double radius, double turns) {
    if (radius > 47 || radius < 31) return 0;
    if (radius > 46 || radius < 32) return SHADOW;
    if (radius > 44) return radius > 45 ? BRASS : SHINE;
    if (radius < 34) return radius > 33 ? BRASS : GOLD;
    // Both distances are in pixels: along the arc to the nearest of twelve spokes, and from the
    // middle of the band. Limiting their sum makes a diamond; at radius 39, a hundredth of a turn
    // is about 2.45 pixels, which is gold.
    const double along = std::abs(off_spoke(turns, 12)) * TURN * radius,
                 across = std::abs(radius - 39);
    if (along + across < 2) return SHINE;
    if (along + across < 4.5) return GOLD;
    // Half a spoke's spacing further round, for round studs between the diamonds.
    const double between = std::abs(off_spoke(turns + 1 / 24.0, 12)) * TURN * radius;
    return std::hypot(between, across) < 1.7 ? RUBY : ENAMEL;
}

int star_at(double radius, double turns) {
    if (radius < 5.5) return radius < 3.5 ? RUBY : SHADOW;
    // The long points come first and so hide the short ones, which are an eighth of a turn away.
    for (const auto& [offset, length] : {std::pair{0.0, 36}, {0.125, 23}}) {
        const double angle = off_spoke(turns + offset, 4) * TURN;
        const double side = radius * std::sin(angle);
        // The half-width shrinks by 0.19 pixels for each pixel towards the tip: 10 pixels along a
        // point of 36 it is 26 * 0.19, or 4.94.
        const double margin = (length - radius * std::cos(angle)) * 0.19 - std::abs(side);
        if (margin > 0)
            return offset == 0 ? (side > 0 ? SHINE : BRASS) : (side > 0 ? GOLD : BRONZE);
        if (margin > -0.9 && radius < length + 1) return SHADOW;
    }
    return 0;
}

struct WordRam {
    Bytes bytes = Bytes(ASTROLABE_PLASMA + ASTROLABE_STAMP_BYTES);

    // Eight entries of two bytes make a row, high byte first: column 1 of row 1 is 18 bytes into
    // its layer's map.
    void map(int layer, int column, int row, int entry) {
        const size_t at =
            size_t(ASTROLABE_MAPS + layer * ASTROLABE_MAP_BYTES + (row * 8 + column) * 2);
        bytes[at] = u8(entry >> 8);
        bytes[at + 1] = u8(entry);
    }

    // Four mirror images of the plasma.
    void add_kaleidoscope(int layer) {
        constexpr int STAMP = ASTROLABE_PLASMA / 128, FLIP = 0x8000, HALF_TURN = 0x4000;
        map(layer, 1, 1, STAMP);
        map(layer, 0, 1, STAMP | FLIP);
        map(layer, 0, 0, STAMP | HALF_TURN);
        map(layer, 1, 0, STAMP | HALF_TURN | FLIP);
    }

    void add_layer(int layer, auto colour_at) {
        for (int i = 0; i < 9; ++i) {
            const int column = i % 3, row = i / 3;
            Canvas stamp{32, 32};
            stamp.paint([&](int x, int y) {
                // The centre is between pixels 47 and 48 of the 96 that three stamps span.
                const double right = column * 32 + x - 47.5, down = row * 32 + y - 47.5;
                return colour_at(std::hypot(right, down), std::atan2(down, right) / TURN);
            });
            // Stamps are numbered in steps of 128 bytes and these take 512, so each number is four
            // more than the last. It must be read before the append moves the end.
            map(layer, column, row, int(bytes.size() / 128));
            append(bytes, packed(stamp.tiles_by_column()));
        }
    }
};

}  // namespace

std::span<const u16> write_disc() {
    WordRam art;
    art.add_kaleidoscope(0);
    art.add_layer(1, ring_at);
    art.add_layer(2, star_at);
    require(art.bytes.size() <= ASTROLABE_SECTORS * SECTOR_BYTES, "the astrolabe is too large");

    Bytes track(SECTOR_ASTROLABE * SECTOR_BYTES);
    const auto put = [&](int offset, std::string_view text) {
        std::ranges::copy(text, track.begin() + offset);
    };
    put(0, "SEGADISCSYSTEM  ");
    put(0x100, "SEGA MEGA DRIVE ");
    put(0x150, "QUENLOW");
    put(0x20B, "z");  // marks an American disc
    append(track, art.bytes);
    // Zeros fill the gap so that the waveform begins right at SECTOR_WAVE.
    track.resize(SECTOR_WAVE * SECTOR_BYTES);
    append(track, music_box_wave());
    track.resize(300 * SECTOR_BYTES);  // the shortest that a track may be
    write_file("data_track.bin", track);
    return PALETTE;
}
