// The place that every scene shows: a mountain lake, at some hour of the day.
#pragma once

#include "../layout.h"
#include "canvas.h"

enum Ink : u8 {
    INK_NONE,
    INK_SKY,  // the first of SKY_STEPS, from the zenith down
    INK_STAR = INK_SKY + 10,
    INK_SUN_HIGH,
    INK_SUN_LOW,
    INK_FAR_RANGE,
    INK_FAR_LIT,
    INK_CLOUD,
    INK_CLOUD_SIDE,
    INK_CLOUD_LIT,
    INK_RANGE,
    INK_RANGE_LIT,
    INK_PINE,
    INK_REED,
    INK_REED_LIT,
    INK_COUNT,
};
constexpr int SKY_STEPS = INK_STAR - INK_SKY;

// Colours are 0xRGB, except for the SG-1000, whose chip has them numbered.
struct Mood {
    std::array<u16, SKY_STEPS> sky;
    std::array<u16, INK_COUNT - INK_STAR> rest;
    bool sun;

    u16 colour(int ink) const { return ink < INK_STAR ? sky[ink - INK_SKY] : rest[ink - INK_STAR]; }
};
extern const Mood DUSK, NIGHT, TWILIGHT, MORNING, DUSK_64_COLOURS, DUSK_4096_COLOURS, DUSK_TMS;

// Lines of the screen, in multiples of 8, and how the landscape fits a machine.
struct View {
    int plane_width, screen_width;
    int top, clouds, range, horizon, reeds, bottom;
    int sun_radius;
    bool one_plane;  // the sky scrolls with the rest, so it is shaded by whole lines
};

Canvas draw_distance(const View& view, const Mood& mood);
Canvas draw_foreground(const View& view);
Bytes distance_bands(const View& view);
Bytes foreground_bands(const View& view);
