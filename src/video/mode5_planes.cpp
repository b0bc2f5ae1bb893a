// Mode 5's background: two scrolling planes, and the window that replaces a part of plane A.
#include <utility>

#include "video/mode5_cell.h"
#include "video/render.h"
#include "video/vdp_memory.h"

namespace {

// The VDP fetches cells two at a time. A column is as wide as such a pair.
constexpr int COLUMN_WIDTH = 2 * TILE_SIZE;
constexpr u32 PAIR_BYTES = 4;

// The planes are in the order of the scroll tables.
enum Layer { PLANE_A, PLANE_B, WINDOW, LAYERS };

// The columns that a layer covers.
struct WindowClip {
    int left, right;  // `right` is the first column outside
    bool enabled;
};

struct {
    WindowClip plane_a, window;
} render_window_clip;

struct CellPair {
    u32 names;  // the left cell's in the low half
    u32 row;
};

// Where the tile cache has this row of a cell; or of eight cells, given vectors.
template <bool DOUBLE_RES>
auto cache_row(auto name, auto row) {
    constexpr u16 HEIGHT = CELL_HEIGHT<DOUBLE_RES>;
    const auto flip = (name / NAME_VFLIP & 1) * u16{HEIGHT - 1};
    if constexpr (DOUBLE_RES) {
        return (name * HEIGHT & u16{TILE_CACHE_MIRRORED - 1}) | name_mirror_offset(name) |
               (row ^ flip);
    } else {
        // The flip bit follows the tile's number, just as the mirror images follow the tiles.
        return (name & u16{2 * NAME_HFLIP - 1}) * HEIGHT | (row ^ flip);
    }
}

// Where a layer's pixels go, sixteen at a time: onto a line of their own, or merged at once into
// plane B's when the layer covers the whole line.
auto onto(LineBuffer& line) {
    return [&line](int x, Pixels pixels) { line.store(x, pixels); };
}

template <bool DOUBLE_RES>
void draw_pair(auto put, int x, CellPair pair) {
    const auto cell = [&](u32 name) {
        return render_tile_cache[cache_row<DOUBLE_RES>(name, pair.row)] |
               repeat_pixel(name_attributes(name));
    };
    put(x, join_rows(cell(pair.names & 0xFFFF), cell(pair.names >> 16)));
}

// Draws the pair that `fetch` gives for each column, moved right by `fine` pixels.
template <bool DOUBLE_RES>
void draw_columns(auto put, WindowClip clip, int fine, auto fetch) {
    int column = clip.left;
    for (; column + 4 <= clip.right; column += 4) {
        const CellPair a = fetch(column), b = fetch(column + 1);
        const CellPair c = fetch(column + 2), d = fetch(column + 3);
        const auto names = u16x8(u32x4{a.names, b.names, c.names, d.names});
        const u32x4 rows = {a.row, b.row, c.row, d.row};
        const auto cells = u64x2(cache_row<DOUBLE_RES>(names, u16x8(rows | rows << 16)));
        const std::array<Pixels, 4> spread = spread_attributes(name_attributes(names));
        for (int i = 0; i < 4; ++i) {
            const Pixels colours = cached_cells(cells[i / 2] >> i % 2 * 32);
            put((column + i) * COLUMN_WIDTH + fine, colours | spread[i]);
        }
    }
    for (; column < clip.right; ++column) {
        draw_pair<DOUBLE_RES>(put, column * COLUMN_WIDTH + fine, fetch(column));
    }
}

// A row of a name table serves eight lines, so it is decoded once for all of them. Its start is
// repeated after its end, far enough that no line has to wrap.
template <bool DOUBLE_RES>
class DecodedRow {
public:
    void select(u32 address, u32 column_mask) {
        const Source source{address, column_mask, render_vram_version};
        if (source != source_) decode(source);
    }

    // Draws `count` columns, each with this row of its cells.
    void draw(auto put, int x, u32 first_column, u32 count, u32 row) const {
        const u32 first = first_column & source_.column_mask;
        const auto top_rows = std::span{top_rows_}.subspan(first, count);
        const auto attributes = std::span{attributes_}.subspan(first, count);
#pragma GCC unroll 4
        for (std::size_t i = 0; i < count; ++i, x += COLUMN_WIDTH) {
            const Pixels colours = cached_cells(top_rows[i] ^ (row | row << 16));
            put(x, colours | attributes[i]);
        }
    }

private:
    static constexpr u32 WIDEST_PLANE = 64, WIDEST_LINE = VDP_WIDTH_H40 / COLUMN_WIDTH;

    struct Source {
        u32 address, column_mask;
        u64 vram_version;
        bool operator==(const Source&) const = default;
    };

    [[gnu::noinline]] void decode(Source source) {
        source_ = source;
        for (u32 column = 0; column < source.column_mask + WIDEST_LINE; column += 4) {
            const u16 address = source.address + (column & source.column_mask) * PAIR_BYTES;
            const auto names = load_from<u16x8>(vdp_vram, address);
            const u16x8 rows = cache_row<DOUBLE_RES>(names, u16x8{});
            std::memcpy(std::span{top_rows_}.subspan(column, 4).data(), &rows, sizeof rows);
            const std::array<Pixels, 4> spread = spread_attributes(name_attributes(names));
            std::ranges::copy(spread, std::span{attributes_}.subspan(column, 4).begin());
        }
    }

    Source source_;
    std::array<u32, WIDEST_PLANE + WIDEST_LINE> top_rows_;  // of a pair, in the tile cache
    std::array<Pixels, WIDEST_PLANE + WIDEST_LINE> attributes_;
};

template <bool DOUBLE_RES>
std::array<DecodedRow<DOUBLE_RES>, LAYERS> decoded_rows;

// The column that scrolls in from the left has no VSRAM entry of its own.
u32 left_edge_vscroll() {
    if (!vdp_h40()) return 0;
    return vdp_vsram[VDP_VSRAM_USED_ENTRIES - 2] & vdp_vsram[VDP_VSRAM_USED_ENTRIES - 1];
}

template <bool DOUBLE_RES, bool COLUMN_SCROLL>
void draw_plane(auto put, Layer plane, WindowClip clip, int line) {
    const u32 hscroll_entry = vdp_hscroll_base + (line & vdp_hscroll_line_mask) * PAIR_BYTES;
    const u32 hscroll = vdp_vram_word(hscroll_entry + 2 * plane);
    const int fine = hscroll % COLUMN_WIDTH, coarse = hscroll / COLUMN_WIDTH;

    const u32 base = plane == PLANE_A ? vdp_plane_a_base : vdp_plane_b_base;
    const u32 column_mask = vdp_plane_col_mask;
    const auto locate = [=, row_mask = vdp_plane_row_mask, shift = vdp_plane_shift,
                         odd_field = vdp_odd_field](u32 vscroll) {
        constexpr u32 ROWS_WITHIN_8K = 0x1FC0;
        const u32 y = ((DOUBLE_RES ? vscroll / 2 : vscroll) + line) & row_mask;
        return std::pair{base + (y / TILE_SIZE << shift & ROWS_WITHIN_8K),
                         cell_row_in_field<DOUBLE_RES>(y % TILE_SIZE, odd_field)};
    };

    // Fine scrolling brings in a pair on the left. Beside the window the VDP has no time to fetch
    // it, and repeats the next one.
    const int edge_column = clip.left == 0 ? -1 : clip.left;
    const int edge_x = (clip.left - 1) * COLUMN_WIDTH + fine;

    if constexpr (COLUMN_SCROLL) {
        const auto fetch = [=](int column, u32 vscroll) {
            const auto [names, row] = locate(vscroll);
            return CellPair{vdp_vram_pair(names + ((column - coarse) & column_mask) * PAIR_BYTES),
                            row};
        };
        if (fine) draw_pair<DOUBLE_RES>(put, edge_x, fetch(edge_column, left_edge_vscroll()));
        draw_columns<DOUBLE_RES>(put, clip, fine, [=](int column) {
            return fetch(column, vdp_vsram[2 * column + plane]);
        });
    } else {
        const auto [names, row] = locate(vdp_vsram[plane]);
        DecodedRow<DOUBLE_RES>& cells = decoded_rows<DOUBLE_RES>[plane];
        cells.select(names, column_mask);
        if (fine) cells.draw(put, edge_x, edge_column - coarse, 1, row);
        cells.draw(put, edge_x + COLUMN_WIDTH, clip.left - coarse, clip.right - clip.left, row);
    }
}

template <bool DOUBLE_RES>
void draw_window(auto put, WindowClip clip, int line) {
    constexpr u32 COLUMNS_H40 = 32, COLUMNS_H32 = 16;
    const u32 row_bytes = (vdp_h40() ? COLUMNS_H40 : COLUMNS_H32) * PAIR_BYTES;
    DecodedRow<DOUBLE_RES>& cells = decoded_rows<DOUBLE_RES>[WINDOW];
    cells.select(vdp_window_base + line / TILE_SIZE * row_bytes, COLUMNS_H40 - 1);
    cells.draw(put, clip.left * COLUMN_WIDTH, clip.left, clip.right - clip.left,
               cell_row_in_field<DOUBLE_RES>(line % TILE_SIZE, vdp_odd_field));
}

bool in_window_rows(int line) {
    const u8 position = vdp_regs[VDP_REG_WINDOW_Y];
    const bool past_edge = line >= (position & VDP_WINDOW_EDGE) * TILE_SIZE;
    return past_edge == bool(position & VDP_WINDOW_PAST_EDGE);
}

// Plane A is in front, unless only plane B has priority. A cell's priority lights its whole area,
// transparent pixels included.
template <bool SHADOW>
Pixels merge_pixels(Pixels a, Pixels b) {
    a &= s8(~PIXEL_SPRITE);
    const Pixels opaque_b = b & ~transparent(b);
    const Pixels b_shows = transparent(a) | (opaque_b > (a | s8(PIXEL_CRAM_ENTRY)));
    Pixels merged = choose(b_shows, opaque_b, a);
    if constexpr (SHADOW) merged |= ((a | b) >= s8(PIXEL_PRIORITY)) & s8(PIXEL_LIT);
    return merged;
}

template <bool DOUBLE_RES, bool COLUMN_SCROLL, bool SHADOW>
void draw_layers(int line) {
    const int width = video_out.view_w;
    const WindowClip whole_line{0, width / COLUMN_WIDTH, true};
    const auto over_plane_b = [](int x, Pixels a) {
        render_line.store(x, merge_pixels<SHADOW>(a, render_line.load(x)));
    };

    draw_plane<DOUBLE_RES, COLUMN_SCROLL>(onto(render_line), PLANE_B, whole_line, line);
    if (in_window_rows(line) || !render_window_clip.plane_a.enabled) {
        return draw_window<DOUBLE_RES>(over_plane_b, whole_line, line);
    }
    const WindowClip plane_a = render_window_clip.plane_a;
    if (!render_window_clip.window.enabled) {
        return draw_plane<DOUBLE_RES, COLUMN_SCROLL>(over_plane_b, PLANE_A, plane_a, line);
    }
    // Plane A's pairs may run under the window's edge, so both are drawn before they are merged.
    draw_plane<DOUBLE_RES, COLUMN_SCROLL>(onto(render_layer), PLANE_A, plane_a, line);
    draw_window<DOUBLE_RES>(onto(render_layer), render_window_clip.window, line);
    for (int x = 0; x < width; x += PIXELS_PER_VECTOR) {
        over_plane_b(x, render_layer.load(x));
    }
}

template <bool DOUBLE_RES, bool COLUMN_SCROLL>
void render_draw_bg_m5(int line) {
    if (render_dirty_groups) render_expand_tiles_m5();
    vdp_shadow_enabled() ? draw_layers<DOUBLE_RES, COLUMN_SCROLL, true>(line)
                         : draw_layers<DOUBLE_RES, COLUMN_SCROLL, false>(line);
}

}  // namespace

void render_set_window_clip(u8 position, bool h40) {
    const int columns = (h40 ? VDP_WIDTH_H40 : VDP_WIDTH_H32) / COLUMN_WIDTH;
    const int edge = position & VDP_WINDOW_EDGE;
    const WindowClip left{0, std::min(edge, columns), edge > 0};
    const WindowClip right{edge, columns, edge <= columns};
    const bool window_on_right = position & VDP_WINDOW_PAST_EDGE;
    render_window_clip.window = window_on_right ? right : left;
    render_window_clip.plane_a = window_on_right ? left : right;
}

void render_select_background_m5() {
    constexpr void (*VARIANTS[2][2])(int) = {
        {render_draw_bg_m5<false, false>, render_draw_bg_m5<false, true>},
        {render_draw_bg_m5<true, false>, render_draw_bg_m5<true, true>},
    };
    render_hook_background = VARIANTS[vdp_double_res][vdp_column_scroll()];
}
