// The art of the Z80 machines: an image of video memory, and a film of the glint on the logo.
#include <map>

#include "glow.h"
#include "landscape.h"

namespace {

constexpr int VRAM_BYTES = 0x4000, NAME_TABLE = 0x3800;
constexpr int LOGO_ROWS = 3;
// Each frame of the film is a video address and the GLINT_COLUMNS of the logo that go there.
constexpr int FILM_FRAMES = 128, GLINT_COLUMNS = 4;

constexpr View TELEVISION = {.plane_width = 256,
                             .screen_width = 256,
                             .top = 0,
                             .clouds = 40,
                             .range = 80,
                             .horizon = 136,
                             .reeds = 160,
                             .bottom = 184,
                             .sun_radius = 20,
                             .one_plane = true};
constexpr View HANDHELD = {.plane_width = 256,
                           .screen_width = 256,
                           .top = 24,
                           .clouds = 56,
                           .range = 88,
                           .horizon = 128,
                           .reeds = 144,
                           .bottom = 160,
                           .sun_radius = 16,
                           .one_plane = true};

struct Screen {
    View view;
    const Mood& mood;
    std::string machine;
    int margin;  // columns hidden on each side
    int logo_columns;

    int logo_column() const { return 16 - logo_columns / 2; }
    // The logo ends where the clouds begin, on sky that draw_distance paints in one colour: rows 2
    // to 4 on a television.
    int logo_row() const { return view.clouds / 8 - LOGO_ROWS; }
    int panel_row() const { return view.bottom / 8; }
    // Six lamps and a blank column end at the hidden margin: a margin of 1 puts the lamps in
    // columns 24 to 29.
    int lamp_column() const { return 32 - margin - 7; }
};

Canvas draw_landscape(const Screen& screen) {
    Canvas canvas = draw_distance(screen.view, screen.mood);
    const Canvas foreground = draw_foreground(screen.view);
    // A 0 from the foreground has to leave the pixel as it is, or the sky would be lost wherever
    // nothing stands before it.
    canvas.paint([&](int x, int y) { return foreground.get(x, y); });
    return canvas;
}

// Calls place(column, row, tile) for each cell of the panel, whose lamps the program fills in.
void lay_out_panel(const Screen& screen, auto place) {
    std::string text = std::string(size_t(screen.margin + 1), ' ') + screen.machine;
    text.resize(32, ' ');
    for (int row = screen.panel_row(); row < 24; ++row) {
        for (int column = 0; column < 32; ++column) {
            place(column, row,
                  draw_letter(row == screen.panel_row() ? text[column] : ' ').tile(0, 0));
        }
    }
}

TileSet lamp_tiles() {
    TileSet set;
    for (char button : std::string{"^v<>12"}) {
        for (bool lit : {false, true}) set.add(draw_lamp(button, lit));
    }
    return set;
}

// encode(tile) gives the bytes that a tile of the logo has in the table that starts at `address`.
void write_film(const Canvas& logo, int address, size_t frame_bytes, auto encode) {
    Bytes film;
    for (int frame = 0; frame < FILM_FRAMES; ++frame) {
        // The glint leans over 20 pixels, from `left` at the foot of the logo to left + 19 at its
        // top. It runs from -24 to 230, so the first and last frames show none of it.
        const int left = frame * 2 - 24;
        // The four columns must hold the glint and also its place one frame before, to wipe it. At
        // frame 30, left is 36 and first is 34 / 8 = 4: pixels 32 to 63 hold the glint at 36 to 55
        // and the old one at 34 to 53.
        const int first = std::clamp((left - 2) / 8, 0, logo.width / 8 - GLINT_COLUMNS);
        Canvas lit{GLINT_COLUMNS * 8, logo.height};
        lit.paint([&](int x, int y) {
            const int colour = logo.get(first * 8 + x, y);
            const int along = first * 8 + x - left - (logo.height - y) / 2;
            return glows(colour) && along >= 0 && along < 8 ? colour + GLOW_GLINT : colour;
        });
        // Logo tiles are stored down each column, so column 4 begins 4 * 3 tiles in, or 384 bytes
        // at 32 a tile. Tile{} is measured for all, so encode must give one fixed length.
        const int target = address + first * LOGO_ROWS * int(encode(Tile{}).size());
        append(film, std::array{u8(target), u8(target >> 8)});
        for (const Tile& tile : lit.tiles_by_column()) append(film, encode(tile));
        // Pads to a fixed stride. A longer frame would be cut, so the address and 12 tiles must
        // fit: Mode 4 uses 386 of 512 bytes, the TMS9918 98 of 128.
        film.resize(size_t(frame + 1) * frame_bytes);
    }
    write_file("film.bin", film);
}

void write_layout(const Screen& screen, int cell_bytes, int lamp_tile, int lantern_tile) {
    const int lamps = NAME_TABLE + (screen.panel_row() * 32 + screen.lamp_column()) * cell_bytes;
    write_text("layout.inc", "VRAM_LAMPS = " + std::to_string(lamps) +
                                 "\nTILE_LAMPS = " + std::to_string(lamp_tile) +
                                 "\nTILE_LANTERNS = " + std::to_string(lantern_tile) +
                                 "\nPANEL_LINE = " + std::to_string(screen.view.bottom) + "\n");
}

// Mode 4.

constexpr int M4_TILES = NAME_TABLE / 32, M4_GLOW = 0x800, M4_PRIORITY = 0x1000;

// Each line is four bytes, one for each bit of the colour, with the leftmost pixel in bit 7. Pixel
// 9 in colour 5 sets 0x40 in bytes 4 and 6. Colours must be below 16, as higher bits are dropped.
Bytes planar(const Tile& tile) {
    Bytes bytes(32);
    for (int i = 0; i < 64; ++i) {
        for (int plane = 0; plane < 4; ++plane) {
            bytes[i / 8 * 4 + plane] |= u8((tile[i] >> plane & 1) << (7 - i % 8));
        }
    }
    return bytes;
}

// Returns both palettes, as 0xRGB.
std::vector<u16> write_mode4_art(const Screen& screen) {
    const Canvas landscape = draw_landscape(screen);
    const Canvas logo = draw_logo(screen.logo_columns * 8, LOGO_ROWS * 8);
    // Tiles that other data name by number go in first: lamps at 0, then lanterns, then the logo,
    // which the film overwrites. A landscape cell that used a logo tile would change with the
    // glint, so sharing starts after them.
    TileSet set = lamp_tiles();
    const int lanterns = set.size();
    for (int size : {6, 8}) {
        for (int frame = 0; frame < LANTERN_FRAMES; ++frame)
            set.add(draw_lantern(8, 16, size, frame));
    }
    const int first_logo = set.size();
    set.add(logo);
    const int first_shared = set.size();

    std::vector<u16> palette;
    // Entries are made as colours first turn up, and inks of one colour get one entry. Translating
    // before share() lets tiles that differ only in such inks become one.
    const auto entry = [&](int ink) {
        const u16 colour = screen.mood.colour(ink);
        if (std::ranges::count(palette, colour) == 0) palette.push_back(colour);
        return u8(std::ranges::find(palette, colour) - palette.begin());
    };
    std::array<std::array<int, 32>, 28> cells{};
    for (int row = 0; row < screen.panel_row(); ++row) {
        for (int column = 0; column < 32; ++column) {
            Tile tile = landscape.tile(column, row);
            std::ranges::transform(tile, tile.begin(), entry);
            cells[row][column] = set.share(tile, first_shared);
        }
    }
    // Replaces cells that the loop above filled, going down each column as the film expects: i = 4
    // is row 1 of column 1. M4_GLOW picks the second palette and M4_PRIORITY puts the logo before
    // the sprites.
    for (int i = 0; i < screen.logo_columns * LOGO_ROWS; ++i) {
        cells[screen.logo_row() + i % LOGO_ROWS][screen.logo_column() + i / LOGO_ROWS] =
            (first_logo + i) | M4_GLOW | M4_PRIORITY;
    }
    lay_out_panel(screen, [&](int column, int row, const Tile& tile) {
        cells[row][column] = set.share(tile, first_shared) | M4_GLOW | M4_PRIORITY;
    });
    // Both checks must come before the resizes below, which would silently cut off any excess.
    require(set.size() <= M4_TILES, "too many tiles: " + std::to_string(set.size()));
    require(palette.size() <= 16, "too many colours");

    Bytes vram;
    for (const Tile& tile : set.tiles) append(vram, planar(tile));
    vram.resize(NAME_TABLE);
    for (const auto& row : cells) {
        for (int cell : row) append(vram, std::array{u8(cell), u8(cell >> 8)});
    }
    vram.resize(VRAM_BYTES);
    write_file("vram.bin", vram);
    write_file("bands.bin", foreground_bands(screen.view));
    write_film(logo, first_logo * 32, 512, planar);
    write_layout(screen, 2, 0, lanterns);

    palette.resize(16);
    palette.insert(palette.end(), GLOW_PALETTE.begin(), GLOW_PALETTE.end());
    palette[16] = screen.mood.colour(INK_SKY);  // behind the logo
    return palette;
}

// The TMS9918's second graphics mode: a set of tiles for each third of the screen, and two colours
// for each line of a tile.

constexpr int TMS_COLOURS = 0x2000, TMS_SPRITE_PATTERNS = 0x1800;
constexpr std::array<u8, 16> TMS_GLOW = {1, 1, 6, 8, 9, 10, 11, 11, 5, 14, 15, 15, 15, 15, 15, 15};

struct TmsTile {
    Bytes pattern, colours;
};

// Keeps the two commonest colours of each line.
TmsTile tms_tile(const Tile& tile) {
    // The tile must hold the chip's colours, 0 to 15. A line of 4 4 4 5 4 5 5 7 gets paper 4 and
    // ink 5, so pattern 0x17 and colours 0x54, and the 7 turns into 5. A line of one colour gets
    // ink 0 and no set bits. On a tie the lower number wins.
    TmsTile result;
    for (int y = 0; y < 8; ++y) {
        const auto line = std::span{tile}.subspan(size_t(y) * 8, 8);
        std::array<int, 16> counts{};
        for (u8 colour : line) ++counts[colour];
        const auto paper = std::ranges::max_element(counts) - counts.begin();
        counts[paper] = 0;
        const auto ink = std::ranges::max_element(counts) - counts.begin();
        u8 bits = 0;
        for (u8 colour : line) bits = u8(bits << 1 | (colour != paper));
        result.pattern.push_back(bits);
        result.colours.push_back(u8(ink << 4 | paper));
    }
    return result;
}

// Keeps the pattern whatever the glint does, so that the film need only hold colours.
TmsTile tms_glow_tile(const Tile& tile) {
    TmsTile result{Bytes(8), Bytes(8, 1)};
    for (int i = 0; i < 64; ++i) {
        // A bit depends only on the colour being above GLOW_DARK, which the glint does not alter.
        // The line's highest colour serves all its lit pixels: glows 3 and 5 map to 8 and 10, so
        // the byte is 0xA1.
        if (tile[i] <= GLOW_DARK) continue;
        result.pattern[i / 8] |= u8(0x80 >> i % 8);
        result.colours[i / 8] = std::max(result.colours[i / 8], u8(TMS_GLOW[tile[i]] << 4 | 1));
    }
    return result;
}

}  // namespace

void write_master_system_art() {
    Bytes palette;
    for (u16 rgb : write_mode4_art({TELEVISION, DUSK_64_COLOURS, "MASTER SYSTEM", 1, 22})) {
        // Rounds four bits to two: 0-2, 3-7, 8-12 and 13-15 give 0 to 3. 0xE82 becomes 3, 2 and 0,
        // stored with red lowest as 0x0B.
        const auto level = [&](int shift) { return ((rgb >> shift & 15) + 2) / 5; };
        palette.push_back(u8(level(8) | level(4) << 2 | level(0) << 4));
    }
    write_file("palettes.bin", palette);
}

void write_game_gear_art() {
    Bytes palette;
    for (u16 rgb : write_mode4_art({HANDHELD, DUSK_4096_COLOURS, "GAME GEAR", 6, 18})) {
        // Green and red share the first byte: 0xE82 gives 0x8E, 0x02.
        append(palette, std::array{u8((rgb & 0xF0) | rgb >> 8), u8(rgb & 0xF)});
    }
    write_file("palettes.bin", palette);
}

void write_sg1000_art() {
    const Screen screen{TELEVISION, DUSK_TMS, "SG-1000", 0, 22};
    const Canvas landscape = draw_landscape(screen);
    const Canvas logo = draw_logo(screen.logo_columns * 8, LOGO_ROWS * 8);

    Bytes vram(VRAM_BYTES);
    std::array<int, 3> used{};
    // Numbers start again at 0 in each third, and patterns and colours lie at equal offsets: tile
    // 5 of the last third goes to 0x1028 and 0x3028.
    const auto add = [&](int third, const TmsTile& tile) {
        require(used[third] < 256, "too many tiles");
        const int address = third * 0x800 + used[third] * 8;
        std::ranges::copy(tile.pattern, vram.begin() + address);
        std::ranges::copy(tile.colours, vram.begin() + TMS_COLOURS + address);
        return u8(used[third]++);
    };
    // The logo must come first in the top third and the lamps in the bottom one, because the
    // logo's cells, the film and layout.inc count from tile 0.
    for (const Tile& tile : logo.tiles_by_column()) add(0, tms_glow_tile(tile));
    for (const Tile& tile : lamp_tiles().tiles) add(2, tms_glow_tile(tile));

    std::map<std::pair<int, Tile>, u8> names;
    const auto place = [&](int column, int row, const Tile& tile) {
        const std::pair key{row / 8, tile};
        if (!names.contains(key)) names[key] = add(row / 8, tms_tile(tile));
        vram[NAME_TABLE + row * 32 + column] = names[key];
    };
    for (int cell = 0; cell < screen.panel_row() * 32; ++cell) {
        Tile tile = landscape.tile(cell % 32, cell / 32);
        for (u8& pixel : tile) pixel = u8(screen.mood.colour(pixel));
        place(cell % 32, cell / 32, tile);
    }
    lay_out_panel(screen, [&](int column, int row, Tile tile) {
        for (u8& pixel : tile) pixel = TMS_GLOW[pixel];
        place(column, row, tile);
    });
    for (int i = 0; i < screen.logo_columns * LOGO_ROWS; ++i) {
        const int row = screen.logo_row() + i % LOGO_ROWS;
        vram[NAME_TABLE + row * 32 + screen.logo_column() + i / LOGO_ROWS] = u8(i);
    }

    auto sprite_patterns = vram.begin() + TMS_SPRITE_PATTERNS;
    for (int size : {8, 12}) {
        // The chip reads a 16 by 16 sprite down its left half and then its right, the order of
        // tiles_by_column. A sprite has one colour, so only the pattern is kept.
        for (const Tile& tile : draw_lantern(16, 16, size, 0).tiles_by_column()) {
            sprite_patterns = std::ranges::copy(tms_glow_tile(tile).pattern, sprite_patterns).out;
        }
    }
    write_file("vram.bin", vram);
    write_film(logo, TMS_COLOURS, 128,
               [](const Tile& tile) { return tms_glow_tile(tile).colours; });
    write_layout(screen, 1, 0, 0);
}
