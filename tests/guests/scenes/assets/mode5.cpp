// The art of the 68000 machines: an image of video memory, and the tables that animate it.
#include "glow.h"
#include "landscape.h"

namespace {

// The plane is 512 pixels wide, the 64 cells a row that map_plane walks. The four columns from x =
// 320 on are where sky_colours samples the sky.
constexpr View VIEW = {.plane_width = 512,
                       .screen_width = 320,
                       .top = 0,
                       .clouds = 40,
                       .range = 104,
                       .horizon = 152,
                       .reeds = 176,
                       .bottom = LANDSCAPE_LINES,
                       .sun_radius = 40,
                       .one_plane = false};

using Plane = std::array<std::array<int, 64>, 32>;

// Turns 0xRGB into the 0xBGR order of colour RAM: 0xEA6 becomes 0x6AE.
void append_colour(Bytes& bytes, u16 rgb) {
    append_word(bytes, (rgb & 0xF) << 8 | (rgb & 0xF0) | rgb >> 8);
}

// The sky's steps take turns in its entries, so the one that changes is not on the screen just
// then.
int palette_entry(int ink) {
    // The tests rely on the inks running from sky to stars to clouds. Entry 0 is kept for
    // transparent pixels. Clouds count from 1 in a palette line of their own, while the inks from
    // INK_STAR on follow the entries that the sky's steps share.
    if (ink == INK_NONE) return 0;
    if (ink >= INK_CLOUD) return 1 + ink - INK_CLOUD;
    return 1 + (ink < INK_STAR ? (ink - INK_SKY) % SKY_ENTRIES : SKY_ENTRIES + ink - INK_STAR);
}

Bytes palettes(const Mood& mood, std::span<const u16> picture) {
    std::array<u16, 64> colours{};
    // Starting past the sky's inks leaves entries 1 to SKY_ENTRIES at zero; the interrupts fill
    // them from sky.bin.
    for (int ink = INK_STAR; ink < INK_COUNT; ++ink) {
        colours[(ink >= INK_CLOUD ? 16 : 0) + palette_entry(ink)] = mood.colour(ink);
    }
    std::ranges::copy(GLOW_PALETTE, colours.begin() + 32);
    std::ranges::copy(picture, colours.begin() + 48);
    Bytes bytes;
    for (u16 colour : colours) append_colour(bytes, colour);
    return bytes;
}

Bytes sky_colours(const Canvas& distance, const Mood& mood) {
    Bytes bytes;
    // The entries outlive each band, so a slot keeps its colour until a later step takes it over.
    // One group of SKY_ENTRIES words goes out for every SKY_LINES lines, and each interrupt uses
    // up one group.
    std::array<u16, SKY_ENTRIES> entries{};
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 4; ++x) {
            const int ink = distance.get(VIEW.screen_width + x, y);
            // An empty pixel must be skipped: its entry is 0, so the index would be -1.
            if (ink && ink < INK_STAR) entries[palette_entry(ink) - 1] = mood.colour(ink);
        }
        if ((y + 1) % SKY_LINES != 0) continue;
        for (u16 colour : entries) append_colour(bytes, colour);
    }
    return bytes;
}

Plane map_plane(TileSet& set, const Canvas& canvas, auto attributes_of_line) {
    Plane plane{};
    for (int row = 0; row < canvas.height / 8; ++row) {
        for (int column = 0; column < 64; ++column) {
            Tile tile = canvas.tile(column, row);
            for (u8& pixel : tile) pixel = u8(palette_entry(pixel));
            plane[row][column] = set.share(tile, TILE_LANDSCAPE) | attributes_of_line(row * 8);
        }
    }
    return plane;
}

Plane map_foreground(TileSet& set) {
    // Far lanterns pass in front of the upper clouds and the water, and behind the rest.
    Plane plane = map_plane(set, draw_foreground(VIEW), [](int y) {
        // Here y is the top line of a cell, a multiple of 8, so rows 0 to 8 and 19 to 21 go
        // without priority.
        const bool low = y < 72 || (y >= VIEW.horizon && y < VIEW.reeds);
        return CELL_LAND | (low ? 0 : CELL_PRIORITY);
    });
    // The logo's tiles run down each column of four: i = 5 lands in row 2, column 5. This lets
    // show_logo send whole columns in one transfer.
    for (int i = 0; i < LOGO_COLUMNS * 4; ++i) {
        plane[1 + i % 4][4 + i / 4] = (TILE_LOGO + i) | CELL_GLOW | CELL_PRIORITY;
    }
    return plane;
}

Plane map_panel(TileSet& set, const std::string& machine) {
    const auto cell = [&](const Canvas& letter) {
        return set.share(letter.tile(0, 0), TILE_LANDSCAPE) | CELL_GLOW | CELL_PRIORITY;
    };
    Plane plane{};
    plane[PANEL_ROW + 1].fill(cell(draw_letter(' ')));
    plane[PANEL_ROW].fill(cell(draw_letter(' ')));
    for (size_t i = 0; i < machine.size(); ++i)
        plane[PANEL_ROW][1 + i] = cell(draw_letter(machine[i]));

    return plane;
}

TileSet animated_tiles(const std::string& buttons) {
    // The order of the additions is the layout from which lake.c computes its tile numbers, so it
    // must not change on one side alone.
    TileSet set{std::vector<Tile>(TILE_LANTERNS)};
    for (const auto& [box, size] : {std::pair{16, 8}, {16, 12}, {24, 20}}) {
        for (int frame = 0; frame < LANTERN_FRAMES; ++frame)
            set.add(draw_lantern(box, box, size, frame));
    }
    for (char button : buttons) {
        // Dark comes before lit, so that button 3, when held, shows tile TILE_LAMPS + 3 * 2 + 1.
        for (bool lit : {false, true}) set.add(draw_lamp(button, lit));
    }
    for (char digit : std::string{"0123456789:"}) set.add(draw_letter(digit, GLOW_DIM));
    require(set.size() == TILE_LANDSCAPE, "the animated tiles do not match the layout");
    return set;
}

// The logo's tiles, then the bits that light each of its pixels up.
Bytes logo_and_glint() {
    Canvas logo = draw_logo(LOGO_COLUMNS * 8, LOGO_LINES);
    Bytes bytes = packed(logo.tiles_by_column());
    // This overwrites the drawing in place, so the plain tiles have to be packed first.
    for (u8& pixel : logo.pixels) pixel = glows(pixel) ? GLOW_GLINT : 0;
    append(bytes, packed(logo.tiles_by_column()));
    return bytes;
}

}  // namespace

void write_mode5_art(const Mood& mood, const std::string& machine, const std::string& buttons,
                     std::span<const u16> picture_palette) {
    TileSet set = animated_tiles(buttons);
    const Canvas distance = draw_distance(VIEW, mood);
    // A braced list is evaluated in order, which fixes the tile numbers. The planes are written as
    // A, window and B, 4096 bytes each, and the addresses in video memory must match. Mapping adds
    // tiles, so it has to finish before they are packed.
    const Plane planes[] = {map_foreground(set), map_panel(set, machine),
                            map_plane(set, distance, [](int) { return 0; })};
    Bytes vram = packed(set.tiles);
    // The resize would cut off any tiles beyond this address.
    require(vram.size() <= VRAM_PLANE_A, "too many tiles: " + std::to_string(set.size()));
    vram.resize(VRAM_PLANE_A);
    for (const Plane& plane : planes) {
        for (const auto& row : plane) {
            for (int cell : row) append_word(vram, cell);
        }
    }
    write_file("vram.bin", vram);
    write_file("palettes.bin", palettes(mood, picture_palette));
    write_file("sky.bin", sky_colours(distance, mood));
    write_file("logo.bin", logo_and_glint());
    write_file("distance_bands.bin", distance_bands(VIEW));
    write_file("foreground_bands.bin", foreground_bands(VIEW));
}
