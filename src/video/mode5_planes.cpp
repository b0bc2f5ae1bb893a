// Mode 5's background: two scrolling planes, and the window that replaces a part of plane A.
#include "video/mode5_cell.h"
#include "video/render.h"
#include "video/vdp_memory.h"

namespace {

// The VDP fetches cells two at a time. A column is as wide as such a pair.
constexpr int COLUMN_WIDTH = 2 * TILE_SIZE;
constexpr u32 PAIR_BYTES = 4;

enum Plane { PLANE_A, PLANE_B };  // in the order of the scroll tables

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

template <bool DOUBLE_RES>
void draw_pair(LineBuffer& line, int x, CellPair pair) {
    for (const u32 name : {pair.names & 0xFFFF, pair.names >> 16}) {
        line.store_row(x, render_tile_cache[cache_row<DOUBLE_RES>(name, pair.row)] |
                              repeat_pixel(name_attributes(name)));
        x += TILE_SIZE;
    }
}

// Four columns, which are drawn together.
struct EightCells {
    u16x8 names, rows;
};

EightCells gather_cells(int column, auto fetch) {
    const CellPair a = fetch(column), b = fetch(column + 1);
    const CellPair c = fetch(column + 2), d = fetch(column + 3);
    const u32x4 rows = {a.row, b.row, c.row, d.row};
    return {u16x8(u32x4{a.names, b.names, c.names, d.names}), u16x8(rows | rows << 16)};
}

// Draws what is fetched for each column, moved right by `fine` pixels.
template <bool DOUBLE_RES>
[[gnu::always_inline]] inline void draw_columns(LineBuffer& line, WindowClip clip, int fine,
                                                auto fetch, auto fetch_eight) {
    int column = clip.left;
    for (; column + 4 <= clip.right; column += 4) {
        const auto [names, rows] = fetch_eight(column);
        line.store_cells(column * COLUMN_WIDTH + fine, cache_row<DOUBLE_RES>(names, rows),
                         name_attributes(names));
    }
    for (; column < clip.right; ++column) {
        draw_pair<DOUBLE_RES>(line, column * COLUMN_WIDTH + fine, fetch(column));
    }
}

// A line of pixels through a name table, whose row repeats without end.
struct NameRow {
    u32 address, column_mask, row;
    int first_column = 0;

    u16 address_of(int column) const {
        return address + ((first_column + column) & column_mask) * PAIR_BYTES;
    }
    CellPair operator()(int column) const { return {vdp_vram_pair(address_of(column)), row}; }

    EightCells eight_cells(int column) const {
        const u32 first = address_of(column);
        if (address_of(column + 3) != first + 3 * PAIR_BYTES) [[unlikely]] {
            return {gather_cells(column, *this).names, u16x8{} + u16(row)};
        }
        return {load_from<u16x8>(vdp_vram, first), u16x8{} + u16(row)};
    }
};

template <bool DOUBLE_RES>
[[gnu::always_inline]] inline void draw_row(LineBuffer& line, WindowClip clip, int fine,
                                            const NameRow row) {
    draw_columns<DOUBLE_RES>(line, clip, fine, row, [=](int at) { return row.eight_cells(at); });
}

// The column that scrolls in from the left has no VSRAM entry of its own.
u32 left_edge_vscroll() {
    if (!vdp_h40()) return 0;
    return vdp_vsram[VDP_VSRAM_USED_ENTRIES - 2] & vdp_vsram[VDP_VSRAM_USED_ENTRIES - 1];
}

template <bool DOUBLE_RES, bool COLUMN_SCROLL>
void draw_plane(LineBuffer& buffer, Plane plane, WindowClip clip, int line) {
    const u32 hscroll_entry = vdp_hscroll_base + (line & vdp_hscroll_line_mask) * PAIR_BYTES;
    const u32 hscroll = vdp_vram_word(hscroll_entry + 2 * plane);
    const int fine = hscroll % COLUMN_WIDTH, coarse = hscroll / COLUMN_WIDTH;

    const u32 base = plane == PLANE_A ? vdp_plane_a_base : vdp_plane_b_base;
    const auto row_at = [=, row_mask = vdp_plane_row_mask, shift = vdp_plane_shift,
                         column_mask = vdp_plane_col_mask, odd_field = vdp_odd_field](u32 vscroll) {
        constexpr u32 ROWS_WITHIN_8K = 0x1FC0;
        const u32 y = ((DOUBLE_RES ? vscroll / 2 : vscroll) + line) & row_mask;
        return NameRow{base + (y / TILE_SIZE << shift & ROWS_WITHIN_8K), column_mask,
                       cell_row_in_field<DOUBLE_RES>(y % TILE_SIZE, odd_field), -coarse};
    };
    const NameRow first_row = row_at(COLUMN_SCROLL ? left_edge_vscroll() : vdp_vsram[plane]);

    if (fine != 0) {
        // Beside the window the VDP has no time to fetch this pair, and repeats the next one.
        const int column = clip.left == 0 ? -1 : clip.left;
        draw_pair<DOUBLE_RES>(buffer, (clip.left - 1) * COLUMN_WIDTH + fine, first_row(column));
    }
    if constexpr (COLUMN_SCROLL) {
        const auto fetch = [=](int at) { return row_at(vdp_vsram[2 * at + plane])(at); };
        draw_columns<DOUBLE_RES>(buffer, clip, fine, fetch,
                                 [=](int at) { return gather_cells(at, fetch); });
    } else {
        draw_row<DOUBLE_RES>(buffer, clip, fine, first_row);
    }
}

template <bool DOUBLE_RES>
void draw_window(WindowClip clip, int line) {
    const u32 columns = vdp_h40() ? 32 : 16;
    draw_row<DOUBLE_RES>(render_layer, clip, 0,
                         {vdp_window_base + line / TILE_SIZE * columns * PAIR_BYTES, ~0u,
                          cell_row_in_field<DOUBLE_RES>(line % TILE_SIZE, vdp_odd_field)});
}

bool in_window_rows(int line) {
    const u8 position = vdp_regs[VDP_REG_WINDOW_Y];
    const bool past_edge = line >= (position & VDP_WINDOW_EDGE) * TILE_SIZE;
    return past_edge == bool(position & VDP_WINDOW_PAST_EDGE);
}

// Plane A is in front, unless only plane B has priority. A cell's priority lights its whole area,
// transparent pixels included.
template <bool SHADOW>
void merge_planes(int width) {
    for (int x = 0; x < width; x += PIXELS_PER_VECTOR) {
        const Pixels a = render_layer.load(x) & s8(~PIXEL_SPRITE), b = render_line.load(x);
        const Pixels opaque_b = b & ~transparent(b);
        const Pixels b_shows = transparent(a) | (opaque_b > (a | s8(PIXEL_CRAM_ENTRY)));
        Pixels merged = choose(b_shows, opaque_b, a);
        if constexpr (SHADOW) merged |= ((a | b) >= s8(PIXEL_PRIORITY)) & s8(PIXEL_LIT);
        render_line.store(x, merged);
    }
}

template <bool DOUBLE_RES, bool COLUMN_SCROLL>
void render_draw_bg_m5(int line) {
    if (render_dirty_groups) render_expand_tiles_m5();
    const int width = video_out.view_w;
    const WindowClip whole_line{0, width / COLUMN_WIDTH, true};

    draw_plane<DOUBLE_RES, COLUMN_SCROLL>(render_line, PLANE_B, whole_line, line);
    if (in_window_rows(line) || !render_window_clip.plane_a.enabled) {
        draw_window<DOUBLE_RES>(whole_line, line);
    } else {
        draw_plane<DOUBLE_RES, COLUMN_SCROLL>(render_layer, PLANE_A, render_window_clip.plane_a,
                                              line);
        if (render_window_clip.window.enabled) {
            draw_window<DOUBLE_RES>(render_window_clip.window, line);
        }
    }
    vdp_shadow_enabled() ? merge_planes<true>(width) : merge_planes<false>(width);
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
