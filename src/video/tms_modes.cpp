// The TMS9918's modes: two colours to a pattern's row, and four one-colour sprites on a line.
#include "video/render.h"
#include "video/vdp_memory.h"

namespace {

// Draws the TMS9918 modes a line at a time through three hooks that render_select_tms sets from
// the mode bits. The background functions differ in where a cell's pattern and its two colours
// come from, while draw_cells walks the name table and stores the rows for them. The sprite search
// fills the list for the next line's parity, along with its overflow and fifth-sprite status. The
// drawing hook later reads that list, after the background, because it tests and sets marks in the
// same line of codes.
constexpr int GRAPHICS_COLUMNS = 32;
constexpr int TEXT_COLUMNS = 40;
constexpr int TEXT_CELL_WIDTH = 6;
constexpr u8 LEFT_FOUR_PIXELS = 0xF0;

constexpr u32 SECTION_BYTES = 0x800;  // 256 patterns
constexpr int SECTION_LINES = 64;
constexpr u32 COLOUR_TABLE_UNIT = 64;

constexpr int SPRITE_COUNT = 32;
constexpr int SPRITE_BYTES = 4;
constexpr int SPRITES_PER_LINE = 4;
constexpr u8 SPRITE_END_MARKER = 208;
constexpr u8 SPRITE_EARLY_CLOCK = 0x80;

// Set bits take the colour in the high nibble, clear bits that in the low one.
u64 two_colour_row(u8 bits, u8 colours) {
    // The product holds set ^ clear in the bytes whose bit is 1, and the XOR turns the clear
    // colour there into the set one. With colours 0xF4 the factor is 11, and 0x14 ^ 0x0B gives
    // 0x1F. The factor stays below 16, so nothing carries into the next byte.
    const u8 set = colours >> 4, clear = colours & PIXEL_COLOUR;
    return repeat_pixel(clear | PIXEL_SPRITE_PALETTE_M4) ^
           render_bitplane_lut[bits] * (set ^ clear);
}

// With M2, each third of the screen has patterns of its own.
template <bool M2>
u32 pattern_table(int line) {
    const u32 section =
        vdp_table_address_8bit(VDP_REG_PATTERN_TABLE, SECTION_BYTES) / SECTION_BYTES;
    if (!M2) return section * SECTION_BYTES;
    const u32 mask = vdp_is_first_generation() ? section : section | 3;
    return ((4 + line / SECTION_LINES) & mask) * SECTION_BYTES;
}

template <int COLUMNS, int CELL_WIDTH>
void draw_cells(int line, auto row_of_name) {
    // 0 for 32 columns of 8 pixels, and 8 for 40 columns of 6.
    constexpr int LEFT = (RENDER_8BIT_WIDTH - COLUMNS * CELL_WIDTH) / 2;
    const u32 names =
        vdp_table_address_8bit(VDP_REG_NAME_TABLE, 1 * KB) + line / TILE_SIZE * COLUMNS;
    // Goes left to right because a store writes eight pixels: in text mode the next cell covers
    // the last two.
    for (int column = 0; column < COLUMNS; ++column) {
        render_line.store_row(LEFT + column * CELL_WIDTH, row_of_name(vdp_vram[names + column]));
    }
    // The borders come after the cells, as the last text cell spills two pixels into the right
    // one. Without borders both fills are empty.
    render_line.fill(0, LEFT, RENDER_BORDER_PIXEL);
    render_line.fill(RENDER_8BIT_WIDTH - LEFT, LEFT, RENDER_BORDER_PIXEL);
}

void render_draw_bg_tms_graphics1(int line) {
    const u32 patterns = pattern_table<false>(line) + line % TILE_SIZE;
    const u32 colours = vdp_table_address_8bit(VDP_REG_COLOUR_TABLE, COLOUR_TABLE_UNIT);
    draw_cells<GRAPHICS_COLUMNS, TILE_SIZE>(line, [=](u32 name) {
        // Eight successive names share a colour byte: names 16 to 23 use byte 2.
        return two_colour_row(vdp_vram[patterns + name * TILE_SIZE], vdp_vram[colours + name / 8]);
    });
}

void render_draw_bg_tms_graphics2(int line) {
    const u32 patterns = pattern_table<true>(line) + line % TILE_SIZE;
    // Here every row of a pattern has its own colour byte, laid out like the patterns. The mask is
    // applied after the name is added, so it acts on the whole address.
    const u32 colours = (4 + line / SECTION_LINES) * SECTION_BYTES + line % TILE_SIZE;
    const u32 colour_mask =
        vdp_table_mask(VDP_REG_COLOUR_TABLE, COLOUR_TABLE_UNIT, 4 * SECTION_BYTES);
    draw_cells<GRAPHICS_COLUMNS, TILE_SIZE>(line, [=](u32 name) {
        return two_colour_row(vdp_vram[patterns + name * TILE_SIZE],
                              vdp_vram[(colours + name * TILE_SIZE) & colour_mask]);
    });
}

template <bool M2>
void render_draw_bg_tms_multicolour(int line) {
    const u32 blocks = pattern_table<M2>(line) + line / 4 % TILE_SIZE;
    draw_cells<GRAPHICS_COLUMNS, TILE_SIZE>(line, [=](u32 name) {
        return two_colour_row(LEFT_FOUR_PIXELS, vdp_vram[blocks + name * TILE_SIZE]);
    });
}

template <bool M2>
void render_draw_bg_tms_text(int line) {
    const u32 patterns = pattern_table<M2>(line) + line % TILE_SIZE;
    const u8 colours = vdp_regs[VDP_REG_BACKDROP];
    draw_cells<TEXT_COLUMNS, TEXT_CELL_WIDTH>(line, [=](u32 name) {
        return two_colour_row(vdp_vram[patterns + name * TILE_SIZE], colours);
    });
}

// Text and multicolour at once give plain stripes.
void render_draw_bg_tms_invalid(int line) {
    const u64 stripe = two_colour_row(LEFT_FOUR_PIXELS, vdp_regs[VDP_REG_BACKDROP]);
    draw_cells<TEXT_COLUMNS, TEXT_CELL_WIDTH>(line, [=](u32) { return stripe; });
}

// Also serves as a shift count, so it must be 0 or 1. A large zoomed sprite is 16 << 1 = 32
// pixels.
int sprite_zoom() { return vdp_mode2_has(VDP_MODE2_ZOOM_SPRITES); }
int sprite_size() {
    return (vdp_mode2_has(VDP_MODE2_LARGE_SPRITES) ? 2 * TILE_SIZE : TILE_SIZE) << sprite_zoom();
}

// Returns the entry at which the search stopped.
int find_sprites(int line, SpriteLine& found, int& count) {
    const u32 table = vdp_table_address_8bit(VDP_REG_SPRITE_TABLE, SPRITE_COUNT * SPRITE_BYTES);
    const u32 height = sprite_size();
    for (int sprite = 0; sprite < SPRITE_COUNT; ++sprite) {
        const auto [y, x, pattern, colour] =
            load_from<std::array<u8, SPRITE_BYTES>>(vdp_vram, table + SPRITE_BYTES * sprite);
        if (y == SPRITE_END_MARKER) return sprite;
        // The last 32 positions lie above the picture.
        const u32 row = line + 32 - u8(y + 32);
        if (row >= height) continue;
        // The fifth match ends the search without being stored. Its overflow flag waits until the
        // next line's sprites are drawn.
        if (count == SPRITES_PER_LINE) {
            if (line < video_out.view_h) vdp_sprite_status_pending = VDP_STATUS_OVERFLOW;
            return sprite;
        }
        found[count++] = {u16(row >> sprite_zoom()), x, pattern, colour};
    }
    return SPRITE_COUNT;
}

void render_parse_sprites_tms(int line) {
    const int parity = (line + 1) & 1;
    int count = 0;
    const bool text_mode = vdp_mode2_has(VDP_MODE2_M1);
    // Text mode has no sprites: the count stays 0, which leaves the drawing hook nothing to do.
    const int last = text_mode ? 0 : find_sprites(line, render_sprite_lines[parity], count);
    render_sprite_counts[parity] = count;
    // Clears the old sprite number before the new one is merged in.
    vdp_status &= VDP_STATUS_VINT | VDP_STATUS_OVERFLOW | VDP_STATUS_COLLISION;
    vdp_status |= last & VDP_STATUS_FIFTH_SPRITE;
}

// A sprite collides over its whole width, with its clear pixels too.
void draw_sprite(const SpriteLineEntry& sprite) {
    const u32 patterns_each = vdp_mode2_has(VDP_MODE2_LARGE_SPRITES) ? 4 : 1;
    // A large sprite starts at a multiple of four, so pattern 7 becomes 4.
    const u32 pattern = low_byte(sprite.name) & ~(patterns_each - 1);
    const u32 address = vdp_table_address_8bit(VDP_REG_SPRITE_PATTERNS, SECTION_BYTES) +
                        pattern * TILE_SIZE + sprite.row;
    // The right half of a large sprite lies 16 bytes after the left. For a small one the loop ends
    // before reaching those bits.
    const u32 bits = make_word(vdp_vram[address], vdp_vram[address + 2 * TILE_SIZE]);
    const u8 colour = sprite.size_or_colour & PIXEL_COLOUR;

    const int x = sprite.x - (sprite.size_or_colour & SPRITE_EARLY_CLOCK ? 32 : 0);
    // Keeps x + i within the picture. A zoomed sprite at x = -3 starts at i = 3 and shows pattern
    // bits 1, 1, 2, 2 and so on.
    const int first = std::max(0, -x), end = std::min(sprite_size(), RENDER_8BIT_WIDTH - x);
    const int zoom = sprite_zoom();
    for (int i = first; i < end; ++i) {
        // Zoomed pixels pair up from the first visible one.
        const int bit = (first >> zoom) + ((i - first) >> zoom);
        u8& code = render_line[x + i];
        // Marked pixels are left alone, so the earlier sprite in the table stays in front. Clear
        // pixels and colour 0 can collide with a mark but leave none.
        if (code & PIXEL_SPRITE) {
            vdp_status |= VDP_STATUS_COLLISION;
        } else if (colour != 0 && bits << bit & 0x8000) {
            code = PIXEL_SPRITE | PIXEL_SPRITE_PALETTE_M4 | colour;
        }
    }
}

void render_draw_sprites_tms(int parity) {
    render_begin_8bit_sprites();
    for (const SpriteLineEntry& sprite : render_sprites_of(parity)) draw_sprite(sprite);
    // Masking comes last, so it covers the sprites too, while collisions in the hidden part still
    // count.
    render_mask_game_gear_window();
}

}  // namespace

void render_select_tms() {
    // Indexed by M1, M3 and then M2; with both M1 and M3 set, M2 makes no difference.
    constexpr void (*MODES[2][2][2])(int) = {
        {{render_draw_bg_tms_graphics1, render_draw_bg_tms_graphics2},
         {render_draw_bg_tms_multicolour<false>, render_draw_bg_tms_multicolour<true>}},
        {{render_draw_bg_tms_text<false>, render_draw_bg_tms_text<true>},
         {render_draw_bg_tms_invalid, render_draw_bg_tms_invalid}},
    };
    render_hook_background = MODES[vdp_mode2_has(VDP_MODE2_M1)][vdp_mode2_has(VDP_MODE2_M3)]
                                  [vdp_mode1_has(VDP_MODE1_M2)];
    render_hook_sprites = render_draw_sprites_tms;
    render_hook_parse_sprites = render_parse_sprites_tms;
}
