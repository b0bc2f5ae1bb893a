// Paints the sky, the mountains and the lake.
#include "landscape.h"

namespace {

// Straight slopes between `knots` random heights in [0, 1), repeating after one unit.
double zigzag(double x, int knots, int seed) {
    // Odd knots are raised by 1 before scaling, so they make peaks and even ones valleys. `knots`
    // must be even, or the last slope would not meet the first. Taking away the floor makes
    // negative x repeat too.
    const double position = (x - std::floor(x)) * knots;
    const int knot = int(position);
    const auto height = [&](int k) { return (k % 2 + chance(k % knots, seed) * 1.2) / 2.2; };
    return std::lerp(height(knot), height(knot + 1), position - knot);
}

// One mountain range, repeating every `width` pixels. It draws on `seed` and the two seeds after
// it.
struct Range {
    int width, peaks, seed;
    double height;

    double outline(double x) const { return zigzag(x / width, peaks, seed); }
    double height_at(double x) const {
        // The shares add up to 1, so the result lies between a tenth of `height` and all of it.
        // The second zigzag has seven times the knots and roughens the slopes.
        return height * (0.1 + 0.78 * outline(x) + 0.12 * zigzag(x / width, peaks * 7, seed + 1));
    }
    // The slopes that fall to the right catch the light, down to a ragged edge.
    bool lit(int x, double above_water) const {
        const double depth = height_at(x) - above_water;
        // Leans the ridge line with depth and shakes it by up to 2.5 pixels either way, so the
        // border between light and shade is not a straight drop from the peak.
        const double ridge = x + 5 * zigzag(above_water / 64, 10, seed + 2) - 2.5 - depth * 0.35;
        return outline(ridge + 1) < outline(ridge) &&
               depth < height_at(x) * 0.45 + 6 * dither(x, int(above_water));
    }
};

// The water mirrors the lower sky, two lines of it in one.
int sky_at(const View& view, int x, int y) {
    const int line = y < view.horizon ? y : view.horizon - 1 - (y - view.horizon) * 2 - 16;
    // On one plane the shading starts just above the clouds, as everything higher is painted over
    // in one colour.
    const int zenith = view.one_plane ? view.clouds - 4 : view.top;
    const double step = double(line - zenith) * (SKY_STEPS - 1) / (view.horizon - 8 - zenith);
    constexpr double line_order[] = {0.7, 0.1, 0.9, 0.3};
    const bool by_line = view.one_plane || y >= view.horizon;
    const double threshold = by_line ? line_order[y & 3] : dither(x, y);
    return INK_SKY + std::clamp(int(step + threshold), 0, SKY_STEPS - 1);
}

void draw_stars(Canvas& canvas, const View& view) {
    const int depth = view.one_plane ? view.clouds - view.top : view.range - view.top - 24;
    for (int star = 0; star < view.screen_width * depth / 500; ++star) {
        const int x = int(chance(star, 1) * view.screen_width) / 8 * 8 + 2 + star % 2 * 3;
        // The power crowds the stars towards the top.
        const int y = view.top + int(std::pow(chance(star, 2), 1.5) * depth) / 8 * 8 + 3;
        canvas.set(x, y, INK_STAR);
        if (star % 9 != 0) continue;
        for (int arm : {-1, 1}) {
            canvas.set(x + arm, y, INK_FAR_RANGE);
            canvas.set(x, y + arm, INK_FAR_RANGE);
        }
    }
}

void draw_sun(Canvas& canvas, const View& view) {
    const int radius = view.sun_radius;
    // On one plane the sun's top touches the range line; otherwise its foot rests on the horizon.
    const int centre = view.one_plane ? view.range + radius : view.horizon - radius;
    canvas.paint(0, view.horizon, [&](int x, int y) {
        if (std::hypot(x + 0.5 - view.screen_width / 2, y + 0.5 - centre) > radius) return INK_NONE;
        // Runs from -0.1 at the top to 1.1 at the centre, so the inks mix only in the upper half.
        const double depth = 1.1 + 1.2 * (y - centre) / radius;
        return depth > dither(view.one_plane ? 0 : x, y) ? INK_SUN_LOW : INK_SUN_HIGH;
    });
}

void draw_far_range(Canvas& canvas, const View& view) {
    const Range range{view.screen_width, 10, 40, (view.horizon - view.range) * 1.4};
    canvas.paint(0, view.horizon, [&](int x, int y) {
        if (x >= view.screen_width) return INK_NONE;
        // Lowers the middle to half height and raises the sides to 1.15, which opens a gap in
        // front of the sun.
        const double valley = 0.5 + 1.3 * std::abs(double(x) / view.screen_width - 0.5);
        const double above_water = (view.horizon - y) / valley;
        if (above_water > range.height_at(x)) return INK_NONE;
        return range.lit(x, above_water) ? INK_FAR_LIT : INK_FAR_RANGE;
    });
}

// The path of light under the sun or the moon.
void draw_glitter(Canvas& canvas, const View& view) {
    for (int y = view.horizon; y < (view.one_plane ? view.reeds : view.bottom); y += 2) {
        const double near = double(y - view.horizon) / (view.bottom - view.horizon);
        const int reach = int(view.sun_radius * (1 - 0.7 * near) * (0.45 + 0.55 * chance(y, 5)));
        for (int x = -reach; x < reach; ++x) {
            // Pixels are dropped in runs of up to seven, since the division gives them one chance.
            // Gaps grow from 15% at the horizon towards 55% at the bottom.
            if (chance((x + 64 + y) / 7, y) < 0.15 + 0.4 * near) continue;
            canvas.set(view.screen_width / 2 + x, y, y % 6 ? INK_SUN_LOW : INK_SUN_HIGH);
        }
    }
}

// A row of flat-bottomed clouds, lit from below.
void draw_clouds(Canvas& canvas, int base, int height, int period, int seed) {
    const auto thickness = [&](int x) {
        // A cloud fills five eighths of each period: at 128 it is 80 long with 7 puffs, and the
        // rest is open sky. The period must divide the plane's width for the row to wrap without a
        // seam.
        const int length = period * 5 / 8, along = (x + seed * 37) % period, puffs = length / 11;
        double thickest = 0;
        for (int puff = 0; puff < puffs; ++puff) {
            const double place = (puff + 0.5) / puffs;
            const double swell = std::pow(std::sin(place * TURN / 2), 1.5);
            const double radius = 2 + (height - 4) * swell * (0.45 + 0.55 * chance(puff, seed));
            const double away = (along - 12 - place * length) / (9 + radius * 0.5);
            // Each puff is half an ellipse, and the tallest at a column wins.
            if (std::abs(away) < 1)
                thickest = std::max(thickest, radius * std::sqrt(1 - away * away));
        }
        return thickest;
    };
    canvas.paint(base - height, base, [&](int x, int y) {
        const double thick = thickness(x), rise = base - 2 - y;
        if (thick < 0.8 || rise > thick || rise < -thick / 7) return INK_NONE;
        // Where a cloud is 10 thick, the lit foot reaches below 1.5 lines, the side shade below
        // 5.5, or 7.5 on odd lines, and the body goes on to 10.
        if (rise < 0.5 + thick / 10) return INK_CLOUD_LIT;
        return rise < 1.5 + thick * 0.4 + (y & 1) * 2 ? INK_CLOUD_SIDE : INK_CLOUD;
    });
}

void draw_range(Canvas& canvas, const View& view) {
    // At 0.85 the peaks stay below view.range, where the painting starts.
    const double height = (view.horizon - view.range) * 0.85;
    const Range range{view.plane_width, view.plane_width / 64 * 2, 11, height};
    canvas.paint(view.range, view.horizon, [&](int x, int y) {
        if (view.horizon - y > range.height_at(x)) return INK_NONE;
        return range.lit(x, view.horizon - y) ? INK_RANGE_LIT : INK_RANGE;
    });
    for (int x = 0; x < view.plane_width; x += 4) {
        // Trees repeat every 64 pixels, which lets tiles recur.
        const int pine = int(3 + height / 5 * chance(x % 64, 20));
        for (int down = 0; down < pine; ++down) {
            for (int side = -down / 3; side <= down / 3; ++side) {
                canvas.set(x + side, view.horizon - pine + down, INK_PINE);
            }
        }
    }
    // The reflection reads the range and pines back from the canvas, so it must come after them.
    // It squeezes two lines into one, widens pixels to blocks of four and skips lines as ripples.
    // Lit slopes lose their light.
    canvas.paint(view.horizon, view.reeds, [&](int x, int y) {
        const int depth = y - view.horizon;
        if (depth % (depth < 8 ? 4 : 2) == 1) return INK_NONE;
        const int mirrored = canvas.get(x / 4 * 4, view.horizon - 2 - depth * 2);
        return mirrored == INK_NONE ? INK_NONE : mirrored == INK_PINE ? INK_PINE : INK_RANGE;
    });
}

void draw_reeds(Canvas& canvas, const View& view) {
    const int period = view.plane_width / 4, room = view.bottom - view.reeds;
    for (int root = 0; root < view.plane_width; root += 2) {
        const int blade = root % period;
        const double clump = 0.6 + 0.4 * std::sin(TURN * blade / period);
        const int height = int(3 + (room - 4) * clump * std::pow(chance(blade, 30), 1.6));
        const double lean = (chance(blade, 31) - 0.4) * 0.5;
        for (int up = 0; up < height; ++up) {
            // The bend grows with the square of the height, so the foot stays upright and the tip
            // leans most.
            const int x = root + int(std::lround(lean * up * up / height)),
                      y = view.bottom - 1 - up;
            canvas.set(x, y, blade % 6 == 0 && up > 3 ? INK_REED_LIT : INK_REED);
            // Tall reeds carry a thicker head under the tip: at height 15 in a room of 24 it
            // covers steps 9 to 13, and the foot is doubled over 0 to 4.
            const bool head = height > room / 2 && up > height - 7 && up < height - 1;
            if (head || up < height / 3) canvas.set(x + 1, y, INK_REED);
        }
    }
}

// Half way from the clouds to the range, rounded down to a whole tile: 40 and 80 give 56.
int upper_cloud_base(const View& view) { return view.clouds + (view.range - view.clouds) / 16 * 8; }

Bytes band_list(std::initializer_list<std::array<int, 4>> bands) {
    Bytes list;
    for (const auto& band : bands) {
        // The list ends with a Band of zeros, so a band without lines is left out lest it look
        // like the end. Values are stored as bytes and must stay below 256.
        if (band[0] > 0) list.insert(list.end(), band.begin(), band.end());
    }
    list.resize(list.size() + sizeof(Band));
    return list;
}

}  // namespace

Canvas draw_distance(const View& view, const Mood& mood) {
    Canvas canvas{view.plane_width, view.bottom};
    canvas.paint([&](int x, int y) { return sky_at(view, x, y); });
    // The logo covers this part with a single colour behind its letters, so the sky around it must
    // be flat.
    if (view.one_plane) canvas.paint(0, view.clouds, [](int, int) { return INK_SKY; });
    // Painted from far to near: the sun and the far range must hide the stars behind them.
    draw_stars(canvas, view);
    if (mood.sun) draw_sun(canvas, view);
    if (!view.one_plane) draw_far_range(canvas, view);
    draw_glitter(canvas, view);
    return canvas;
}

Canvas draw_foreground(const View& view) {
    Canvas canvas{view.plane_width, view.bottom};
    const int upper = upper_cloud_base(view);
    // Each row of clouds is lower than the band it stands in, so it never crosses into the next:
    // 12 lines of 16 above and 18 of 24 below on a television.
    draw_clouds(canvas, upper, (upper - view.clouds) * 3 / 4, 128, 1);
    draw_clouds(canvas, view.range, (view.range - upper) * (view.one_plane ? 3 : 2) / 4,
                view.plane_width / 2, 4);
    draw_range(canvas, view);
    draw_reeds(canvas, view);
    return canvas;
}

Bytes distance_bands(const View& view) {
    const int lake = view.bottom - view.horizon;
    return band_list({{view.horizon, 0, 0, 0}, {lake / 2, 0, 2, 44}, {lake / 2, 0, 4, 28}});
}

Bytes foreground_bands(const View& view) {
    // The heights must add up to view.bottom. The reeds split evenly into four because the view's
    // lines are multiples of 8.
    const int upper = upper_cloud_base(view), reeds = (view.bottom - view.reeds) / 4;
    return band_list({{view.clouds, 0, 0, 0},
                      {upper - view.clouds, 20, 0, 0},
                      {view.range - upper, 32, 0, 0},
                      {view.horizon - view.range, 16, 0, 0},
                      {view.reeds - view.horizon, 16, 3, 36},
                      {reeds, 64, 3, 0},
                      {reeds, 64, 2, 0},
                      {reeds, 64, 1, 0},
                      {reeds, 64, 0, 0}});
}
