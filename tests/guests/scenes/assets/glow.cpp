// Draws the name, the lanterns and the panel's lettering.
#include "glow.h"

#include <complex>
#include <string_view>

namespace {

using Point = std::complex<double>;
using Stroke = std::vector<Point>;

// Part of the ellipse that fills a letter's unit box. Angles are turns, clockwise from the right.
Stroke arc(double from, double to, double centre_y = 0.5, double radius_y = 0.5) {
    // Lines count downwards, so a growing angle turns clockwise. The U's arc(0, 0.5, 0.6, 0.4)
    // runs from (1, 0.6) through (0.5, 1) to (0, 0.6), meeting its two uprights.
    Stroke stroke;
    for (int i = 0; i <= 32; ++i) {
        const double angle = TURN * std::lerp(from, to, i / 32.0);
        stroke.emplace_back(0.5 + 0.5 * std::cos(angle), centre_y + radius_y * std::sin(angle));
    }
    return stroke;
}

// Width is a multiple of the letter's height, and x in the strokes is stretched by it. Points may
// leave the unit box, as the tail of the Q does at 1.12.
struct Letter {
    double width;
    std::vector<Stroke> strokes;
};

const Letter QUENLOW[] = {
    {1.1, {arc(0, 1), {{0.6, 0.68}, {1.08, 1.12}}}},
    {0.9, {{{0, 0}, {0, 0.6}}, arc(0, 0.5, 0.6, 0.4), {{1, 0}, {1, 0.6}}}},
    {0.72, {{{1, 0}, {0, 0}, {0, 1}, {1, 1}}, {{0, 0.48}, {0.8, 0.48}}}},
    {0.9, {{{0, 1}, {0, 0}, {1, 1}, {1, 0}}}},
    {0.62, {{{0, 0}, {0, 1}, {1.1, 1}}}},
    {1.1, {arc(0, 1)}},
    {1.35, {{{-0.05, 0}, {0.22, 1}, {0.5, 0.25}, {0.78, 1}, {1.05, 0}}}},
};

double distance_to_line(Point point, Point from, Point to) {
    // The real part of the quotient is how far along the line the point projects, and the clamp
    // keeps it between the ends. From 0 to 4, the point 1 + 3i gives 0.25 and a distance of 3. The
    // ends must differ, or this divides by zero.
    const double along = std::clamp(((point - from) / (to - from)).real(), 0.0, 1.0);
    return std::abs(point - (from + (to - from) * along));
}

// From a point to the nearest stroke of the name, written with letters `size` high.
double distance_to_name(Point point, double centre, double size) {
    constexpr double GAP = 0.56;
    // Starting at -GAP leaves six gaps between seven letters, 10.05 sizes in all. Distances are
    // capped at `size`, far beyond the pen's reach.
    double width = -GAP, nearest = size;
    for (const Letter& letter : QUENLOW) width += letter.width + GAP;
    double left = centre - width * size / 2;
    for (const Letter& letter : QUENLOW) {
        const auto place = [&](Point p) {
            // Whole pixels for a letter's left edge and width make its uprights equally sharp.
            // `left` itself stays unrounded, so the errors do not add up.
            return Point{std::round(left) + p.real() * std::round(letter.width * size),
                         p.imag() * size};
        };
        for (const Stroke& stroke : letter.strokes) {
            for (size_t i = 1; i < stroke.size(); ++i) {
                const double distance =
                    distance_to_line(point, place(stroke[i - 1]), place(stroke[i]));
                nearest = std::min(nearest, distance);
            }
        }
        left += (letter.width + GAP) * size;
    }
    return nearest;
}

struct FontStrip {
    std::string_view letters;
    std::string_view rows[7];
};

// clang-format off
constexpr FontStrip FONT[] = {
    {"ABCDEGIMOPRSTVY",
     {" ###  ####   ###  ####  #####  ###   ###  #   #  ###  ####  ####   #### ##### #   # #   #",
      "#   # #   # #   # #   # #     #   #   #   ## ## #   # #   # #   # #       #   #   # #   #",
      "#   # #   # #     #   # #     #       #   # # # #   # #   # #   # #       #   #   #  # # ",
      "##### ####  #     #   # ####  # ###   #   # # # #   # ####  ####   ###    #   #   #   #  ",
      "#   # #   # #     #   # #     #   #   #   #   # #   # #     # #       #   #   #   #   #  ",
      "#   # #   # #   # #   # #     #   #   #   #   # #   # #     #  #      #   #    # #    #  ",
      "#   # ####   ###  ####  #####  ####  ###  #   #  ###  #     #   # ####    #     #     #  "}},
    {"0123456789",
     {" ###    #    ###  ####     #  #####  ###  #####  ###   ### ",
      "#   #  ##   #   #     #   ##  #     #         # #   # #   #",
      "#   #   #       #     #  # #  ####  #        #  #   # #   #",
      "#   #   #      #   ###  #  #      # ####    #    ###   ####",
      "#   #   #     #       # #####     # #   #  #    #   #     #",
      "#   #   #    #        #    #  #   # #   #  #    #   #     #",
      " ###   ###  ##### ####     #   ###   ###   #     ###   ### "}},
    {"^v<>-:",
     {"                                   ",
      "  #     #     #     #           #  ",
      " ###    #    ##     ##             ",
      "##### ##### ##### #####  ###       ",
      "  #    ###   ##     ##             ",
      "  #     #     #     #           #  ",
      "                                   "}},
};
// clang-format on

bool font_dot(char letter, int x, int y) {
    for (const FontStrip& strip : FONT) {
        const size_t place = strip.letters.find(letter);
        if (place == std::string_view::npos) continue;
        // Each letter takes six characters of a row, five dots and a space. x may be -1, for the
        // margin that draw_letter leaves, but y must not be negative.
        return x >= 0 && x < 5 && y < 7 && strip.rows[y][place * 6 + size_t(x)] == '#';
    }
    // Only a space may be missing from the strips. A machine name with a new letter, such as N,
    // stops the program until FONT has it.
    require(letter == ' ', std::string{"no letter "} + letter);
    return false;
}

}  // namespace

Canvas draw_logo(int width, int height) {
    // Dividing by 10.9 rather than 10.05 leaves room at the sides for the pen and the outline. A
    // logo of 176 by 24 gets size 14, limited by its height of 14.88.
    const double size = std::floor(std::min(height * 0.62, width / 10.9));
    const double pen = size / 7.5, top = std::ceil(pen) + 1;
    Canvas face{width, height}, logo{width, height};
    face.paint([&](int x, int y) {
        if (distance_to_name({x + 0.5, y + 0.5 - top}, width / 2.0, size) > pen) return 0;
        // Heat falls from 5.6 at the top to 0.8 at the foot, with odd lines a little hotter to
        // blend the steps. The clamp starts at 1 because plain GLOW_EMBER is kept for the edge
        // below.
        const double heat = 5.6 - 4.8 * (y - top + pen) / (size + 2 * pen);
        return GLOW_EMBER + std::clamp(int(heat + (y & 1) * 0.3), 1, 5);
    });
    const auto solid = [&](int x, int y) { return face.get(x, y) || face.get(x, y - 1); };
    // The order decides the layers: a bright rim where nothing lies above, then the face, an ember
    // line just under it, and a dark outline around both. What remains is 0, so the sky shows
    // there.
    logo.paint([&](int x, int y) -> int {
        if (face.get(x, y)) return face.get(x, y - 1) ? face.get(x, y) : u8{GLOW_FLAME};
        if (solid(x, y)) return GLOW_EMBER;
        return solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1) ? GLOW_DARK
                                                                                        : 0;
    });
    return logo;
}

// A paper dome `size` pixels tall, narrowing to the flame at its mouth.
Canvas draw_lantern(int width, int height, double size, int frame) {
    const double flicker = std::sin(TURN * frame / int{LANTERN_FRAMES});
    Canvas canvas{width, height};
    canvas.paint([&](int x, int y) {
        const double across = (x + 0.5 - width / 2.0) / size;
        const double down = (y + 0.5 - height / 2.0) / size + 0.5;
        if (down < 0 || down > 1) return 0;
        // Rounds off the top 28% as a quarter of an ellipse; below that, dome is 1 and only the
        // narrowing in `reach` shapes the sides.
        const double dome = std::sqrt(1 - std::pow(std::max(0.0, 1 - down / 0.28), 2));
        const double reach =
            dome * (size < 10 ? 0.42 - 0.16 * down * down * down : 0.42 - 0.2 * down * down);
        if (std::abs(across) > reach) return 0;
        const bool mouth = size > 9 && down > 1 - 1 / size;
        if (mouth) return std::abs(across) < 0.1 ? int{GLOW_WHITE} : int{GLOW_EMBER};
        const bool rib = size > 14 && std::abs(std::abs(across) - reach * 0.45) < 0.5 / size;
        // Hottest at four fifths of the way down. There 6.5 is clamped to 5, while the top, 0.8
        // away, gets 2. The flicker of 0.35 only shifts the borders between shades, never the
        // outline.
        const double heat =
            6.5 + 0.35 * flicker - 5.6 * std::hypot(across * 1.5, down - 0.8) - rib * 0.8;
        return GLOW_EMBER + std::clamp(int(heat), 0, 5);
    });
    return canvas;
}

Canvas draw_letter(char letter, int colour) {
    Canvas canvas{8, 8};
    canvas.paint(
        [&](int x, int y) { return font_dot(letter, x - 1, y) ? colour : int{GLOW_DARK}; });
    return canvas;
}

Canvas draw_lamp(char button, bool lit) {
    Canvas canvas = draw_letter(button, GLOW_DIM);
    if (lit) {
        // A lit lamp is the same letter in reverse, dark on flame. Column 7 stays dark to part it
        // from the next lamp.
        canvas.paint(0, 7, [&](int x, int y) {
            return x == 7 || font_dot(button, x - 1, y) ? GLOW_DARK : GLOW_FLAME - 1;
        });
    }
    return canvas;
}
