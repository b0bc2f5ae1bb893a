// Mode 5's sprites: found a line ahead, and laid over the finished background.
#include <bit>

#include "video/mode5_cell.h"
#include "video/render.h"
#include "video/vdp_memory.h"

namespace {

constexpr int MAX_SPRITES = 80;
constexpr int ENTRY_BYTES = 8;
constexpr int ORIGIN = 128;  // the sprite coordinates of the picture's top left corner
constexpr u32 COORDINATE_MASK = 0x1FF;
constexpr u8 SIZE_MASK = 0x0F, LINK_MASK = 0x7F;

// The words of a table entry. The first two are read from the VDP's cache, the others from VRAM.
enum EntryOffset { ENTRY_Y = 0, ENTRY_SIZE_AND_LINK = 2, ENTRY_NAME_AND_X = 4 };

constexpr int cells_wide(u32 size) { return (size >> 2 & 3) + 1; }
constexpr int cells_high(u32 size) { return (size & 3) + 1; }

// The VDP follows the links anew for every line. Here they are followed once after each change,
// and each line gets a bit for every step of the walk whose sprite covers it.
struct LinkedSprite {
    u16 y;
    u8 size, number;
};

using StepSet = u64x2;
constexpr int STEPS_PER_LANE = 64;

struct WalkRules {
    int table_size, steps;
    bool double_res;
    bool operator==(const WalkRules&) const = default;
};

std::array<LinkedSprite, MAX_SPRITES> walk;
std::array<StepSet, VDP_HEIGHT_V30 + 1> steps_on_line;
WalkRules rules_of_walk;

// The name and x words of each step's sprite, as a line takes them. A step's words are read from
// VRAM when a line first needs them after the walk, VRAM or the table's place last changed.
struct StepEntry {
    SpriteLineEntry entry;
    u64 generation;
};
struct EntrySource {
    u64 vram_version;
    u32 table;
    bool operator==(const EntrySource&) const = default;
};
std::array<StepEntry, MAX_SPRITES> step_entries;
EntrySource entry_source;
u64 entry_generation;

void check_entry_source() {
    const EntrySource source{render_vram_version, vdp_sat_base};
    // While tiles are marked, VRAM has changed since the version was counted.
    if (render_dirty_groups || source != entry_source) {
        entry_source = source;
        ++entry_generation;
    }
}

const SpriteLineEntry& step_entry(int step) {
    StepEntry& cached = step_entries[step];
    if (cached.generation != entry_generation) {
        const u32 entry = entry_source.table + walk[step].number * ENTRY_BYTES;
        const u32 name_and_x = vdp_vram_pair(entry + ENTRY_NAME_AND_X);
        // The row is the one on line 0: each line adds its number.
        cached = {{u16(ORIGIN - walk[step].y), u16(name_and_x >> 16 & COORDINATE_MASK),
                   u16(name_and_x), walk[step].size},
                  entry_generation};
    }
    return cached.entry;
}

// Marks the line on which the step's sprite begins, and the one after its last.
void mark_edges(int step) {
    StepSet bit{};
    bit[step / STEPS_PER_LANE] = u64{1} << step % STEPS_PER_LANE;
    const int top = walk[step].y - ORIGIN;
    for (const int edge : {top, top + cells_high(walk[step].size) * TILE_SIZE}) {
        steps_on_line[std::clamp<int>(edge, 0, VDP_HEIGHT_V30)] ^= bit;
    }
}

void walk_links(WalkRules rules) {
    steps_on_line = {};
    u8 number = 0;
    for (int step = 0; step < rules.steps; ++step) {
        const u32 entry = number * ENTRY_BYTES;
        const u16 y = load_from<u16>(vdp_sat_cache, entry + ENTRY_Y) >> rules.double_res;
        const u16 size_and_link = load_from<u16>(vdp_sat_cache, entry + ENTRY_SIZE_AND_LINK);
        walk[step] = {u16(y & COORDINATE_MASK), u8(high_byte(size_and_link) & SIZE_MASK), number};
        mark_edges(step);
        number = size_and_link & LINK_MASK;
        if (number == 0 || number >= rules.table_size) break;
    }
    StepSet covering{};
    for (StepSet& steps : steps_on_line) steps = covering ^= steps;
    rules_of_walk = rules;
    vdp_sat_cache_changed = false;
    ++entry_generation;
}

void render_parse_sprites_m5(int line) {
    const WalkRules rules{video_out.view_w / 4, vdp_sprite_pixel_limit / 4, vdp_double_res};
    if (vdp_sat_cache_changed || rules != rules_of_walk) walk_links(rules);

    check_entry_source();

    const int next = line + 1, limit = video_out.view_w / 16;
    SpriteLine& found = render_sprite_lines[next & 1];
    int count = 0;
    for (const int lane : {0, 1}) {
        for (u64 steps = steps_on_line[next][lane]; steps; steps &= steps - 1) {
            if (count == limit) {
                vdp_status |= VDP_STATUS_OVERFLOW;
                break;
            }
            const int step = lane * STEPS_PER_LANE + std::countr_zero(steps);
            SpriteLineEntry& sprite = found[count++] = step_entry(step);
            sprite.row = u16(sprite.row + next);
        }
    }
    render_sprite_counts[next & 1] = count;
}

// Lays 16 pixels of a sprite on the line, where an earlier sprite keeps its place even when the
// background hides it. Returns the pixels at which the two collide.
template <bool SHADOW>
Pixels lay_pixels(LineBuffer& line, int x, Pixels colours, Pixels attributes) {
    const Pixels under = line.load(x), taken = marked_by_sprite(under), clear = colours == 0;
    Pixels over = colours | attributes;
    if constexpr (!SHADOW) {
        const Pixels hidden = under > (attributes | s8(PIXEL_CRAM_ENTRY));
        over = choose(hidden, under, over) & s8(PIXEL_CRAM_ENTRY);
    }
    line.store(x, choose(clear | taken, under, over | s8(PIXEL_SPRITE)));
    return taken & ~clear;
}

// How a sprite's size and flips lead through the rows of its tiles, which run down each column in
// turn. Inverting a row's number makes it count backwards.
struct RowOrder {
    s16 first, step, invert, mirror_offset;
};

constexpr u32 FLIPS = NAME_HFLIP | NAME_VFLIP;
constexpr u32 SIZES = SIZE_MASK + 1;

template <bool DOUBLE_RES>
constexpr auto ROW_ORDERS = [] {
    std::array<RowOrder, (FLIPS / NAME_HFLIP + 1) * SIZES> orders{};
    for (u32 i = 0; i < orders.size(); ++i) {
        const u32 size = i % SIZES, name = i / SIZES * NAME_HFLIP;
        const bool hflip = name & NAME_HFLIP, vflip = name & NAME_VFLIP;
        const int height = cells_high(size) * CELL_HEIGHT<DOUBLE_RES>;
        orders[i] = {s16((vflip + hflip * (cells_wide(size) - 1)) * height),
                     s16(hflip ? -height : height), s16(-vflip), s16(name_mirror_offset(name))};
    }
    return orders;
}();

// A name's priority and palette in every lane, by the name's top bits: loading them costs less
// than spreading them across a vector for each sprite.
constexpr u32 NAME_ATTRIBUTE_SHIFT = 13;
constexpr auto ATTRIBUTE_LANES = [] {
    std::array<Pixels, 1 << (16 - NAME_ATTRIBUTE_SHIFT)> lanes{};
    for (u32 i = 0; i < lanes.size(); ++i) {
        lanes[i] = Pixels{} + s8(name_attributes(i << NAME_ATTRIBUTE_SHIFT));
    }
    return lanes;
}();

// Draws a sprite's leftmost `cells`.
template <bool DOUBLE_RES, bool SHADOW>
Pixels draw_sprite(LineBuffer& line, const SpriteLineEntry& sprite, int cells) {
    const RowOrder& order = ROW_ORDERS<DOUBLE_RES>[(sprite.name & FLIPS) / NAME_HFLIP * SIZES +
                                                   sprite.size_or_colour % SIZES];
    const u32 row = cell_row_in_field<DOUBLE_RES>(sprite.row, vdp_odd_field);
    const u32 first = sprite.name * CELL_HEIGHT<DOUBLE_RES> + order.first + (row ^ order.invert);
    const auto cell_row = [&](int cell) {
        const u32 index = (first + cell * order.step) % TILE_CACHE_MIRRORED;
        return render_tile_cache[index + order.mirror_offset];
    };

    const Pixels attributes = ATTRIBUTE_LANES[sprite.name >> NAME_ATTRIBUTE_SHIFT];
    Pixels collisions{};
    for (int cell = 0; cell < cells; cell += 2) {
        const Pixels colours = join_rows(cell_row(cell), cell_row(cell + 1) * (cell + 1 < cells));
        collisions |=
            lay_pixels<SHADOW>(line, sprite.x - ORIGIN + cell * TILE_SIZE, colours, attributes);
    }
    return collisions;
}

// Settles the sprites against the background, and every pixel's brightness. The last two colours
// of the last palette are not drawn, but brighten and darken what lies beneath.
void merge_shaded_sprites(int width) {
    constexpr s8 HIGHLIGHT_OPERATOR = 0x3E, SHADOW_OPERATOR = 0x3F, NEVER_SHADOWED_COLOUR = 0x0E;
    constexpr s8 ENTRY = PIXEL_CRAM_ENTRY, PRIORITY = PIXEL_PRIORITY, NORMAL = PIXEL_NORMAL;
    constexpr s8 HIGHLIGHT = s8(PIXEL_HIGHLIGHT);

    for (int x = 0; x < width; x += PIXELS_PER_VECTOR) {
        const Pixels under = render_line.load(x), over = render_layer.load(x);
        const Pixels lit = under < 0, entry = over & ENTRY;
        const Pixels hidden = transparent(over) | ((under & ~over & PRIORITY) == PRIORITY);

        const Pixels own_light = lit | ((over & s8(PIXEL_COLOUR)) == NEVER_SHADOWED_COLOUR);
        const Pixels sprite = (over & (ENTRY | PRIORITY)) | (own_light & NORMAL);
        const Pixels brighter = (lit & HIGHLIGHT) | (~lit & NORMAL);
        const Pixels brightness =
            choose(hidden, lit & NORMAL, brighter & (entry != SHADOW_OPERATOR));
        const Pixels background_shows = hidden | (entry >= HIGHLIGHT_OPERATOR);
        render_line.store(x, choose(background_shows, (under & ENTRY) | brightness, sprite));
    }
}

template <bool DOUBLE_RES, bool SHADOW>
void draw_sprite_list(LineBuffer& line, std::span<const SpriteLineEntry> sprites, int width) {
    const int limit = vdp_sprite_pixel_limit;
    bool can_mask = vdp_sprite_status_pending, masked = false;
    int pixels = 0;
    Pixels collisions{};
    for (const SpriteLineEntry& sprite : sprites) {
        can_mask |= sprite.x != 0;
        masked |= sprite.x == 0 && can_mask;

        // Sprites that are masked or off the screen use up the line's pixels like any other.
        const int sprite_width = cells_wide(sprite.size_or_colour) * TILE_SIZE;
        const int x = sprite.x - ORIGIN;
        if (!masked && x + sprite_width > 0 && x < width) {
            const int cells = std::min(sprite_width, limit - pixels) / TILE_SIZE;
            collisions |= draw_sprite<DOUBLE_RES, SHADOW>(line, sprite, cells);
        }
        pixels += sprite_width;
        if (pixels >= limit) break;
    }
    // After a line that ran out of pixels, even the next line's first sprite can mask.
    vdp_sprite_status_pending = pixels >= limit && pixels >= width;
    if (any_set(collisions)) vdp_status |= VDP_STATUS_COLLISION;
}

template <bool DOUBLE_RES, bool SHADOW>
void render_draw_sprites_m5(int parity) {
    // Sprites collide in the margins too, so no marks of an earlier line may be left there.
    constexpr int MARGIN = LineBuffer::MARGIN;
    const int width = video_out.view_w;
    if constexpr (SHADOW) {
        render_layer.fill(-MARGIN, width + 2 * MARGIN, 0);
        draw_sprite_list<DOUBLE_RES, true>(render_layer, render_sprites_of(parity), width);
        merge_shaded_sprites(width);
    } else {
        render_line.fill(-MARGIN, MARGIN, 0);
        render_line.fill(width, MARGIN, 0);
        draw_sprite_list<DOUBLE_RES, false>(render_line, render_sprites_of(parity), width);
    }
}

}  // namespace

void render_select_sprites_m5(bool shadow) {
    constexpr void (*VARIANTS[2][2])(int) = {
        {render_draw_sprites_m5<false, false>, render_draw_sprites_m5<false, true>},
        {render_draw_sprites_m5<true, false>, render_draw_sprites_m5<true, true>},
    };
    render_hook_sprites = VARIANTS[vdp_double_res][shadow];
    render_hook_parse_sprites = render_parse_sprites_m5;
}
