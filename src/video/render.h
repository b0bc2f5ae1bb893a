// What the renderers of every mode share. A line is composed as one code for each pixel, and the
// codes become colours when it is output.
#pragma once

#include <algorithm>
#include <array>
#include <span>

#include "common/types.h"
#include "video/pixel_vector.h"
#include "video/tile_cache.h"
#include "video/vdp.h"

// The bits of a pixel code.
constexpr u8 PIXEL_COLOUR = 0x0F;  // 0 is transparent
constexpr u8 PIXEL_SPRITE = 0x80;  // a sprite has been here, whether or not it shows

constexpr u8 PIXEL_CRAM_ENTRY = 0x3F;  // mode 5: palette and colour
constexpr u8 PIXEL_PRIORITY = 0x40;

// With shadow and highlight: the planes say where they are lit, and the sprites' pass turns that
// into a brightness, where no bit means shadow.
constexpr u8 PIXEL_LIT = 0x80;
constexpr u8 PIXEL_NORMAL = 0x40;
constexpr u8 PIXEL_HIGHLIGHT = 0x80;

constexpr u8 PIXEL_SPRITE_PALETTE_M4 = 0x10;  // always set in the TMS9918 modes
constexpr u8 PIXEL_PRIORITY_M4 = 0x20;

constexpr u8 RENDER_BORDER_PIXEL = 0x40;
constexpr u8 RENDER_BLACK_PIXEL = 0xFF;  // no mode gives this code a colour

inline Pixels transparent(Pixels codes) { return (codes & s8(PIXEL_COLOUR)) == 0; }
inline Pixels marked_by_sprite(Pixels codes) { return codes < 0; }

// Doubled three times, the attributes of each of eight cells cover its eight pixels.
inline std::array<Pixels, 4> spread_attributes(u16x8 attributes) {
    attributes *= 0x0101;
    const auto left = u32x4(zip_low(attributes, attributes));
    const auto right = u32x4(zip_high(attributes, attributes));
    return {Pixels(zip_low(left, left)), Pixels(zip_high(left, left)),
            Pixels(zip_low(right, right)), Pixels(zip_high(right, right))};
}

// Two cells side by side, from the places of their rows in the tile cache: the left one's place is
// the low half of `places`.
inline Pixels cached_cells(u32 places) {
    return join_rows(render_tile_cache[static_cast<u16>(places)], render_tile_cache[places >> 16]);
}

// A line of codes. Its margins take the side borders and whatever is drawn across an edge.
class LineBuffer {
public:
    static constexpr int MARGIN = 32;

    u8& operator[](int x) { return codes_[MARGIN + x]; }
    std::span<u8> span(int x, int count) { return std::span{codes_}.subspan(MARGIN + x, count); }
    void fill(int x, int count, u8 code) { std::ranges::fill(span(x, count), code); }

    Pixels load(int x) const { return load_from<Pixels>(codes_, MARGIN + x); }
    void store(int x, Pixels pixels) { store_to(codes_, MARGIN + x, pixels); }
    void store_row(int x, u64 pixels) { store_to(codes_, MARGIN + x, pixels); }

private:
    alignas(64) std::array<u8, 512> codes_;
};

// The first is the line that is output. In mode 5 the second takes plane A and the window, and
// then the sprites if they are shaded.
inline std::array<LineBuffer, 2> render_line_buffers;
inline constexpr LineBuffer& render_line = render_line_buffers[0];
inline constexpr LineBuffer& render_layer = render_line_buffers[1];

// The sprites of a line are found while the line before it is drawn.
struct SpriteLineEntry {
    u16 row;  // within the sprite
    u16 x;
    u16 name;  // the pattern; in mode 5 with its attributes
    u16 size_or_colour;
};

constexpr int RENDER_MAX_LINE_SPRITES = 20;
using SpriteLine = std::array<SpriteLineEntry, RENDER_MAX_LINE_SPRITES>;
inline std::array<SpriteLine, 2> render_sprite_lines;  // by the line's parity
inline std::array<int, 2> render_sprite_counts;

inline std::span<const SpriteLineEntry> render_sprites_of(int parity) {
    return std::span{render_sprite_lines[parity]}.first(render_sprite_counts[parity]);
}

// Mode 5: whether a sprite at x = 0 would mask the rest. Otherwise: the overflow flag, found a
// line ahead and shown when that line is drawn.
inline u16 vdp_sprite_status_pending;
inline u16 vdp_collision_pos;  // mode 4: line << 8 | H counter

inline void (*render_hook_background)(int line);

void render_output_line(int line);
void render_blank_span(int x, int count, int line);

// Mode 5.
void render_set_window_clip(u8 position, bool h40);
void render_select_background_m5();
void render_select_sprites_m5(bool shadow);

// Mode 4 and the TMS9918 modes.
constexpr int RENDER_8BIT_WIDTH = 256;
void render_select_m4();
void render_select_tms();

// What the sprite units of both do before and after drawing a line's sprites.
void render_publish_sprite_overflow();
void render_begin_8bit_sprites();
void render_mask_game_gear_window();
