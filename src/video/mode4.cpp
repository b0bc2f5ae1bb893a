// Mode 4: the Master System's one scrolling plane, with eight sprites on a line.
#include <bit>
#include <cstring>

#include "video/render.h"
#include "video/vdp_memory.h"

namespace {

constexpr u16 NAME_TILE = 0x01FF;
constexpr u16 NAME_HFLIP_M4 = 0x0200;
constexpr u16 NAME_VFLIP_M4 = 0x0400;

constexpr int COLUMNS = 32;
constexpr u32 NAME_ROW_BYTES = 2 * COLUMNS;
constexpr u32 HIGHEST_NAME_TABLE = 0x3800, HIGHEST_TALL_NAME_TABLE = 0x3700;
constexpr int LOCKED_TOP_LINES = 16;
constexpr int FIRST_LOCKED_COLUMN = 24;

constexpr int SPRITE_COUNT = 64;
constexpr u32 SPRITE_TABLE_HALF = 128;  // the y coordinates, then the x coordinates and patterns
constexpr u32 SPRITE_PATTERNS = 256;
constexpr int SPRITES_PER_LINE = 8;
constexpr int FIRST_GENERATION_ZOOMED_SPRITES = 4;

// The name table has 28 rows under 192 lines, and 32 under a taller picture.
u32 name_row_address(u32 y) {
    const u32 mask = vdp_table_mask(VDP_REG_NAME_TABLE, 1 * KB, 2 * KB);
    if (video_out.view_h == VDP_HEIGHT_V24) {
        return (HIGHEST_NAME_TABLE + y / TILE_SIZE % 28 * NAME_ROW_BYTES) & mask;
    }
    return (HIGHEST_TALL_NAME_TABLE & mask) + y / TILE_SIZE % 32 * NAME_ROW_BYTES;
}

// A row of the name table serves eight lines, so it is decoded once for all of them: for each cell,
// where the tile cache has its top row, and the bits that its codes share. After its last column
// the row starts again, so it is decoded twice over and no line has to wrap.
class DecodedRow {
public:
    void select(u32 address) {
        if (address != address_ || render_vram_version != vram_version_) decode(address);
    }

    // Draws `count` cells from `first` on, each with this row of its tile.
    void draw(int x, u32 first, int count, u32 row) const {
        for (int cell = 0; cell < count; cell += 2) {
            const u32 at = first + cell;
            u32 rows;
            std::memcpy(&rows, &top_rows_[at], sizeof rows);
            const Pixels colours = cached_cells(rows ^ (row | row << 16));
            render_line.store(x + cell * TILE_SIZE,
                              colours | join_rows(attributes_[at], attributes_[at + 1]));
        }
    }

private:
    void decode(u32 address) {
        address_ = address;
        vram_version_ = render_vram_version;
        for (u32 column = 0; column < COLUMNS; column += 8) {
            const auto names = load_from<u16x8>(vdp_vram, address + 2 * column);
            const u16x8 flip = (names / NAME_VFLIP_M4 & 1) * (TILE_SIZE - 1);
            const u16x8 mirrors = (names & NAME_HFLIP_M4) * (TILE_CACHE_MIRRORED / NAME_HFLIP_M4);
            const u16x8 rows = mirrors | (names & NAME_TILE) * TILE_SIZE | flip;
            const std::array<Pixels, 4> spread =
                spread_attributes(names >> 7 & (PIXEL_SPRITE_PALETTE_M4 | PIXEL_PRIORITY_M4));
            for (const u32 at : {column, column + COLUMNS}) {
                std::memcpy(&top_rows_[at], &rows, sizeof rows);
                std::memcpy(&attributes_[at], spread.data(), sizeof spread);
            }
        }
    }

    u32 address_ = ~0u;
    u64 vram_version_ = 0;
    std::array<u16, 2 * COLUMNS> top_rows_;
    std::array<u64, 2 * COLUMNS> attributes_;
};

// The second serves the columns that do not scroll vertically.
std::array<DecodedRow, 2> decoded_rows;

// Draws the screen's columns from `first` up to `end`, out of line `y` of the plane.
void draw_columns(DecodedRow& cells, int first, int end, u32 y, u32 hscroll) {
    cells.select(name_row_address(y));
    cells.draw(first * TILE_SIZE + hscroll % TILE_SIZE, (first - hscroll / TILE_SIZE) % COLUMNS,
               end - first, y % TILE_SIZE);
}

void render_draw_bg_m4(int line) {
    if (render_dirty_groups) render_expand_tiles_m4();
    const bool top_locked = vdp_mode1_has(VDP_MODE1_LOCK_TOP_ROWS) && line < LOCKED_TOP_LINES;
    const u32 hscroll = top_locked ? 0 : vdp_regs[VDP_REG_M4_HSCROLL];
    const u32 y = vdp_vscroll_latch + line;

    // Nothing is fetched for the pixels that fine scrolling uncovers.
    render_line.store_row(0, 0);
    if (!vdp_mode1_has(VDP_MODE1_LOCK_RIGHT_COLUMNS)) {
        return draw_columns(decoded_rows[0], 0, COLUMNS, y, hscroll);
    }
    draw_columns(decoded_rows[0], 0, FIRST_LOCKED_COLUMN, y, hscroll);
    draw_columns(decoded_rows[1], FIRST_LOCKED_COLUMN, COLUMNS, line, hscroll);
}

// The Mega Drive's VDP cannot zoom.
bool sprites_zoomed() {
    return vdp_mode2_has(VDP_MODE2_ZOOM_SPRITES) && !sys_is_mega_drive_family();
}

// What decides which sprites cover which lines, besides the 64 y bytes of the table.
struct SpriteLayout {
    u32 table = 0, height = 0;  // no layout has a height of 0, so the first one is always new
    int end_marker = 0;
    bool operator==(const SpriteLayout&) const = default;
};

// A bit for each sprite that covers the line, by the line + 16. Covering the lines costs as much as
// examining the table on a dozen of them, so a layout is covered once it has held for a line: one
// that is rewritten under the beam is examined line by line.
constexpr int SPRITE_LINES = 256 + 4 * TILE_SIZE;
struct {
    SpriteLayout layout;
    std::array<u8, SPRITE_COUNT> y;
    bool covered;
    std::array<u64, SPRITE_LINES + 1> lines;
} sprite_cover;

// The last 16 positions lie above the picture.
u32 sprite_top(int sprite) { return u8(sprite_cover.y[sprite] + 16); }
u32 line_in_sprite(int sprite, int line) { return line + 16 - sprite_top(sprite); }

void cover_lines(const SpriteLayout& layout) {
    auto& lines = sprite_cover.lines;
    lines = {};
    // Each sprite toggles its bit on its first line and on the line after its last.
    for (int sprite = 0; sprite < SPRITE_COUNT && sprite_cover.y[sprite] != layout.end_marker;
         ++sprite) {
        const u32 top = sprite_top(sprite);
        lines[top] ^= u64{1} << sprite;
        lines[top + layout.height] ^= u64{1} << sprite;
    }
    u64 covering = 0;
    for (u64& sprites : lines) sprites = covering ^= sprites;
    sprite_cover.covered = true;
}

// Examines the whole table for one line: all sprites are compared at once, and those that may
// cover the line are then looked at one by one.
u64 examine_sprites(const SpriteLayout& layout, int line) {
    u64 candidates = 0;
    for (int first = 0; first < SPRITE_COUNT; first += sizeof(u8x16)) {
        const auto y = load_from<u8x16>(sprite_cover.y, first);
        const Pixels ends = y == u8(layout.end_marker);
        candidates |= u64{lane_bits(Pixels(u8(line) - y < u8(layout.height)) | ends)} << first;
    }
    u64 covering = 0;
    for (; candidates; candidates &= candidates - 1) {
        const int sprite = std::countr_zero(candidates);
        if (sprite_cover.y[sprite] == layout.end_marker) break;
        if (line_in_sprite(sprite, line) < layout.height) covering |= u64{1} << sprite;
    }
    return covering;
}

// The y bytes are compared where they lie, a vector at a time, rather than copied for every line.
bool y_bytes_held(u32 table) {
    Pixels changed{};
    for (int first = 0; first < SPRITE_COUNT; first += PIXELS_PER_VECTOR) {
        changed |=
            load_from<Pixels>(vdp_vram, table + first) ^ load_from<Pixels>(sprite_cover.y, first);
    }
    return !any_set(changed);
}

u64 sprites_of_line(const SpriteLayout& layout, int line) {
    if (layout != sprite_cover.layout || !y_bytes_held(layout.table)) {
        sprite_cover.layout = layout;
        sprite_cover.y = load_from<std::array<u8, SPRITE_COUNT>>(vdp_vram, layout.table);
        sprite_cover.covered = false;
        return examine_sprites(layout, line);
    }
    if (!sprite_cover.covered) cover_lines(layout);
    const u32 index = line + 16;
    return index < SPRITE_LINES ? sprite_cover.lines[index] : 0;
}

void render_parse_sprites_m4(int line) {
    const u32 named = vdp_table_address_8bit(VDP_REG_SPRITE_TABLE, SPRITE_TABLE_HALF);
    const u32 table = named & ~SPRITE_TABLE_HALF;
    const bool masked = vdp_is_first_generation() && named == table;
    const u32 x_and_pattern = masked ? table : table + SPRITE_TABLE_HALF;

    const int zoom = sprites_zoomed();
    const u32 height = (vdp_mode2_has(VDP_MODE2_LARGE_SPRITES) ? 2 * TILE_SIZE : TILE_SIZE) << zoom;
    const SpriteLayout layout{table, height, video_out.view_h + 16};

    SpriteLine& found = render_sprite_lines[(line + 1) & 1];
    int count = 0;
    for (u64 rest = sprites_of_line(layout, line); rest; rest &= rest - 1) {
        if (count == SPRITES_PER_LINE) {
            if (line >= 0 && line < video_out.view_h) {
                vdp_sprite_status_pending = VDP_STATUS_OVERFLOW;
            }
            break;
        }
        const int sprite = std::countr_zero(rest);
        const u32 row = line_in_sprite(sprite, line);
        const u32 entry = x_and_pattern + 2 * sprite;
        found[count++] = {u16(row >> zoom), vdp_vram[entry], vdp_vram[entry + 1], 0};
    }
    render_sprite_counts[(line + 1) & 1] = count;
}

u32 sprite_pattern_mask() {
    const u32 mask = vdp_table_mask(VDP_REG_SPRITE_PATTERNS, 64, SPRITE_PATTERNS);
    return mask & NAME_TILE & (vdp_mode2_has(VDP_MODE2_LARGE_SPRITES) ? ~1u : ~0u);
}

// The flag is raised when the beam gets to the line's first collision, so its place is noted.
void note_collision(int x, Pixels collisions) {
    if (vdp_status & VDP_STATUS_COLLISION || !any_set(collisions)) return;
    constexpr int COUNTER_LEAD_PIXELS = 13;
    x += std::countr_zero(lane_bits(collisions));
    vdp_status |= VDP_STATUS_COLLISION;
    vdp_collision_pos = make_word(vdp_current_line, (x + COUNTER_LEAD_PIXELS) / 2);
}

void lay_sprite(int x, Pixels colours) {
    constexpr Pixels LANES = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    if (x < 0) colours &= LANES >= s8(-x);
    if (x > RENDER_8BIT_WIDTH - PIXELS_PER_VECTOR) colours &= LANES < s8(RENDER_8BIT_WIDTH - x);

    const Pixels under = render_line.load(x), taken = marked_by_sprite(under), clear = colours == 0;
    const Pixels hidden = ((under & s8(PIXEL_PRIORITY_M4)) != 0) & ~transparent(under);
    const Pixels over = choose(hidden, under, colours | s8(PIXEL_SPRITE_PALETTE_M4));
    render_line.store(x, choose(clear | taken, under, over | s8(PIXEL_SPRITE)));
    note_collision(x, taken & ~clear);
}

void render_draw_sprites_m4(int parity) {
    if (render_dirty_groups) render_expand_tiles_m4();
    render_begin_8bit_sprites();

    const u32 pattern_mask = sprite_pattern_mask();
    const int shift = vdp_mode1_has(VDP_MODE1_SHIFT_SPRITES) ? TILE_SIZE : 0;
    int zooms_left = vdp_is_first_generation() ? FIRST_GENERATION_ZOOMED_SPRITES : SPRITE_COUNT;
    if (!sprites_zoomed()) zooms_left = 0;

    for (const SpriteLineEntry& sprite : render_sprites_of(parity)) {
        const u32 tile = (sprite.name | SPRITE_PATTERNS) & pattern_mask;
        const u32 row = (tile * TILE_SIZE + sprite.row) % ((NAME_TILE + 1) * TILE_SIZE);
        Pixels colours = join_rows(render_tile_cache[row], 0);
        if (zooms_left-- > 0) colours = zip_low(colours, colours);
        // Just after a switch of mode, the list is still mode 5's, whose positions reach further.
        if (sprite.x - shift < RENDER_8BIT_WIDTH) lay_sprite(sprite.x - shift, colours);
    }
    render_mask_game_gear_window();
}

}  // namespace

void render_select_m4() {
    render_hook_background = render_draw_bg_m4;
    render_hook_sprites = render_draw_sprites_m4;
    render_hook_parse_sprites = render_parse_sprites_m4;
}
