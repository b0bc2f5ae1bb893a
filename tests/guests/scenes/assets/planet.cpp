// The tables from which the SVP's DSP renders a turning planet under a moving sun.
#include "../layout.h"
#include "canvas.h"

namespace {

// The map holds a turn and a half of each latitude, so that adding the spin needs no wrap.
constexpr int MAP_ROWS = 64, MAP_TURN = 256, MAP_WIDTH = 384;
// The DSP's shade table has an entry for every brightness from -SHADES to SHADES.
constexpr int SHADES = 256, OUTSIDE = SHADES - 1;

constexpr u16 PALETTE[] = {0x000, 0x002, 0x204, 0x224, 0x426, 0x646, 0x846, 0xA66,
                           0xC66, 0xC86, 0xEA6, 0xEA8, 0xEC8, 0xECA, 0xEEC, 0xEEE};

// Belts of cloud, with a storm in each hemisphere.
double albedo(double longitude, double latitude) {
    double belt = latitude + 0.035 * std::sin(5 * longitude + 9 * latitude) +
                  0.02 * std::sin(11 * longitude - 14 * latitude);
    double storms = 0;
    for (const auto& [east, north] : {std::pair{1.0, 0.35}, {4.2, -0.3}}) {
        const double away =
            std::hypot(std::remainder(longitude - east, TURN) / 2, latitude - north);
        storms += std::exp(-away * away * 50) * std::cos(away * 24);
        belt += (north - latitude) * std::exp(-away * away * 14);
    }
    return std::clamp(0.74 + 0.14 * std::sin(11 * belt) + 0.09 * std::sin(27 * belt) - 0.4 * storms,
                      0.2, 0.99);
}

Bytes surface_map() {
    Bytes map;
    for (int row = 0; row < MAP_ROWS; ++row) {
        for (int column = 0; column < MAP_WIDTH; ++column) {
            const double latitude = ((row + 0.5) / MAP_ROWS - 0.5) * 2;
            append_word(map, int(albedo(TURN * column / MAP_TURN, latitude) * 16 * 8));
        }
    }
    return map;
}

// For each nibble of a word, the colour of every brightness, in eighths of a colour.
Bytes shade_tables() {
    Bytes tables;
    for (int shift : {12, 8, 4, 0}) {
        for (int shade = -SHADES; shade < SHADES; ++shade) {
            append_word(tables, shade == OUTSIDE ? 0 : std::clamp(1 + shade / 8, 1, 15) << shift);
        }
    }
    return tables;
}

// A pixel: its normal and its share of the ambient light, its place on the map and its dither.
void append_pixel(Bytes& rays, int x, int y) {
    constexpr double RADIUS = PICTURE_SIZE / 2, TILT = 0.35;
    const double right = (x + 0.5) / RADIUS - 1, down = (y + 0.5) / RADIUS - 1;
    if (std::hypot(right, down) >= 1) {
        for (int word : {0, 0, 0, 0, 0, OUTSIDE}) append_word(rays, word);
        return;
    }
    const double near = std::sqrt(1 - right * right - down * down);
    const double east = right * std::cos(TILT) + down * std::sin(TILT);
    const double south = down * std::cos(TILT) - right * std::sin(TILT);
    for (double part : {right, down, near, 1 - near * 0.6}) append_word(rays, int(part * 32767));
    const int column = int((std::atan2(east, near) / TURN + 0.25) * MAP_TURN);
    append_word(rays, int((south + 1) / 2 * MAP_ROWS) * MAP_WIDTH + column);
    append_word(rays, int(dither(x, y) * 8));
}

Bytes ray_table() {
    Bytes rays;
    for (int strip = 0; strip < PICTURE_SIZE; strip += PICTURE_STRIP_LINES) {
        for (int left = 0; left < PICTURE_SIZE; left += 8) {
            for (int i = 0; i < PICTURE_STRIP_LINES * 8; ++i)
                append_pixel(rays, left + i % 8, strip + i / 8);
        }
    }
    return rays;
}

}  // namespace

std::span<const u16> write_planet() {
    write_file("planet_map.bin", surface_map());
    write_file("planet_shades.bin", shade_tables());
    write_file("planet_rays.bin", ray_table());
    return PALETTE;
}
