#include "megacd/graphics.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "common/state_stream.h"
#include "megacd/cpu_sync.h"
#include "megacd/interrupts.h"
#include "megacd/registers.h"

namespace {

constexpr auto& gfx = mcd_state.gfx;

constexpr u8 SIZE_REPEAT = 0x01;
constexpr u8 SIZE_LARGE_STAMPS = 0x02;
constexpr u8 SIZE_LARGE_MAP = 0x04;

// Addresses count four bytes, and are aligned to what they point at.
constexpr u32 ADDRESS_UNIT = 4;
constexpr u32 TRACE_BASE_BITS = 0xFFFE;
constexpr u32 IMAGE_START_BITS = 0xFFF8;
constexpr u32 VCELLS_BITS = 0x1F;

constexpr u32 CLOCKS_PER_PIXEL = 20;

constexpr u32 FRACTION_BITS = 11;
constexpr u32 POSITION_MASK = 0xFFFFFF;
constexpr u32 TRACE_VECTOR_SIZE = 8;

constexpr u32 CELL_WIDTH = 8;
constexpr u32 CELL_PIXELS = CELL_WIDTH * CELL_WIDTH;
constexpr u32 SMALL_STAMP_WIDTH = 16;
constexpr u32 LARGE_STAMP_WIDTH = 32;
constexpr u32 SMALL_STAMP_PIXELS = SMALL_STAMP_WIDTH * SMALL_STAMP_WIDTH;

// A map entry is a stamp's number, which counts small stamps, and its orientation.
constexpr u32 ENTRY_STAMP = 0x7FF;
constexpr u32 ENTRY_ORIENTATION_SHIFT = 13;
constexpr u32 ORIENTATION_QUARTER_TURN = 1;
constexpr u32 ORIENTATION_HALF_TURN = 2;
constexpr u32 ORIENTATION_FLIP = 4;
constexpr u32 ORIENTATIONS = 8;

struct MapGeometry {
    u32 dot_mask;
    u8 stamp_shift;
    u8 map_shift;
    u32 base_mask;
};

constexpr std::array<MapGeometry, 4> MAP_GEOMETRIES{{
    {0x07FFFF, 15, 4, 0x3FE00},  // 256 x 256 pixels of small stamps
    {0x07FFFF, 16, 3, 0x3FF80},  // of large stamps
    {0x7FFFFF, 15, 8, 0x20000},  // 4096 x 4096 pixels of small stamps
    {0x7FFFFF, 16, 7, 0x38000},  // of large stamps
}};

// The host keeps the four pixels of a word in reverse: this is a pixel's place among the half
// bytes of its memory, the low half of a byte first.
constexpr u32 pixel_lane(u32 pixel_address) { return pixel_address ^ 3; }

// Where in a stamp the pixel is that shows at (x, y). A stamp's cells run down its columns.
constexpr u32 stamp_pixel_address(u32 width, u32 orientation, u32 x, u32 y) {
    const u32 mirror = width - 1;
    if (orientation & ORIENTATION_FLIP) x ^= mirror;
    if (orientation & ORIENTATION_HALF_TURN) x ^= mirror, y ^= mirror;
    if (orientation & ORIENTATION_QUARTER_TURN) x = std::exchange(y, x) ^ mirror;
    return (x / CELL_WIDTH * width + y) * CELL_WIDTH + x % CELL_WIDTH;
}

// By row, column and orientation.
template <u32 width>
constexpr auto mcdgfx_stamp_pixel_table = [] {
    std::array<u16, width * width * ORIENTATIONS> table{};
    for (u32 i = 0; i < table.size(); ++i) {
        const u32 dot = i / ORIENTATIONS;
        table[i] =
            pixel_lane(stamp_pixel_address(width, i % ORIENTATIONS, dot % width, dot / width));
    }
    return table;
}();

constexpr u32 word_offset(u32 offset) { return offset % WORDRAM_SIZE & ~1u; }

u16 read_word(u32 offset) { return load_word(&mcd_state.word_ram_2m[word_offset(offset)]); }

// A stretch of one line's walk across the map. Where it leads does not depend on what is found
// there, so it is worked out first, in a loop that the compiler can vectorise.
template <u32 stamp_width>
class Trace {
public:
    static constexpr u32 STRETCH = 64;

    explicit Trace(u32 vector)
        : x_(read_word(vector) << 8),
          y_(read_word(vector + 2) << 8),
          dx_(static_cast<s16>(read_word(vector + 4))),
          dy_(static_cast<s16>(read_word(vector + 6))) {}

    void walk(u32 steps) {
        const bool repeats = mcd_byte(MCD_BYTE_STAMP_SIZE) & SIZE_REPEAT;
        const u32 outside = repeats ? 0 : POSITION_MASK & ~gfx.dot_mask;
        for (u32 step = 0; step < steps; ++step, x_ += dx_, y_ += dy_) {
            const u32 map_row = (y_ & gfx.dot_mask) >> gfx.stamp_shift;
            const u32 map_column = (x_ & gfx.dot_mask) >> gfx.stamp_shift;
            const u32 row = (y_ >> FRACTION_BITS) % stamp_width;
            const u32 column = (x_ >> FRACTION_BITS) % stamp_width;
            entries_[step] = word_offset(gfx.map + 2 * (map_row << gfx.map_shift | map_column));
            dots_[step] = (row * stamp_width + column) * ORIENTATIONS;
            stamp_masks_[step] = (x_ | y_) & outside ? 0 : ENTRY_STAMP;
        }
    }

    u32 pixel(std::size_t step) const {
        const u32 entry = load_word(&mcd_state.word_ram_2m[entries_[step]]);
        const u32 stamp = entry & stamp_masks_[step];
        if (stamp == 0) return 0;

        const u32 orientation = entry >> ENTRY_ORIENTATION_SHIFT;
        const u32 lane = stamp * SMALL_STAMP_PIXELS |
                         mcdgfx_stamp_pixel_table<stamp_width>[dots_[step] + orientation];
        return mcd_state.word_ram_2m[lane / 2] >> lane % 2 * 4 & WORDRAM_PIXEL_MASK;
    }

private:
    u32 x_, y_, dx_, dy_;
    std::array<u32, STRETCH> entries_;      // the map entry's offset
    std::array<u32, STRETCH> dots_;         // the place in the pixel table
    std::array<u32, STRETCH> stamp_masks_;  // outside the map, every stamp is the empty one
};

// Draws some columns of one row of a cell. Each pixel is stored as it is made, because the image
// buffer may lie over the map or the stamps.
template <PriorityMode mode>
void draw_cell_row(const auto& trace, std::size_t step, u32 pixel_address, u32 first, u32 count) {
    u8* memory = &mcd_state.word_ram_2m[pixel_address / 2 % WORDRAM_SIZE & ~3u];
    u32 row;
    std::memcpy(&row, memory, sizeof row);
    for (u32 i = 0; i < count; ++i) {
        const u32 shift = pixel_lane(first + i) * 4;
        const u32 pixel =
            wordram_prioritize(mode, row >> shift & WORDRAM_PIXEL_MASK, trace.pixel(step + i));
        row = (row & ~(WORDRAM_PIXEL_MASK << shift)) | pixel << shift;
        std::memcpy(memory, &row, sizeof row);
    }
}

// Lines are timed by the width that the operation began with. Pixels added later cost the program
// nothing, so they stop at what the chip's nine-bit counter holds.
u32 line_width() {
    constexpr u32 COUNTER_LIMIT = 0x1FF;
    const u32 limit = std::max(gfx.cycles_per_line / CLOCKS_PER_PIXEL, COUNTER_LIMIT);
    return std::min<u32>(mcd_word(MCD_REG_IMAGE_HDOTS), limit);
}

template <u32 stamp_width, PriorityMode mode>
[[gnu::flatten]] void draw_line() {
    Trace<stamp_width> trace{gfx.trace};
    u32 address = gfx.buffer_start;
    for (u32 left = line_width(); left > 0;) {
        const u32 steps = std::min(left, trace.STRETCH - address % CELL_WIDTH);
        trace.walk(steps);
        left -= steps;

        for (u32 step = 0; step < steps;) {
            const u32 first = address % CELL_WIDTH;
            const u32 count = std::min(steps - step, CELL_WIDTH - first);
            if (count == CELL_WIDTH) {
                draw_cell_row<mode>(trace, step, address, 0, CELL_WIDTH);
            } else {
                draw_cell_row<mode>(trace, step, address, first, count);
            }
            address += count - 1 + gfx.buffer_offset;
            step += count;
        }
    }
}

template <u32 stamp_width>
void draw_line_by_priority() {
    switch (mcd_priority_mode()) {
        case PRIORITY_OFF: return draw_line<stamp_width, PRIORITY_OFF>();
        case PRIORITY_UNDERWRITE: return draw_line<stamp_width, PRIORITY_UNDERWRITE>();
        case PRIORITY_OVERWRITE: return draw_line<stamp_width, PRIORITY_OVERWRITE>();
        case PRIORITY_PROHIBITED: return;
    }
}

void draw_lines(u32 count) {
    for (; count > 0; --count) {
        if (mcd_byte(MCD_BYTE_STAMP_SIZE) & SIZE_LARGE_STAMPS) {
            draw_line_by_priority<LARGE_STAMP_WIDTH>();
        } else {
            draw_line_by_priority<SMALL_STAMP_WIDTH>();
        }
        gfx.trace = (gfx.trace + TRACE_VECTOR_SIZE) % WORDRAM_SIZE;
        gfx.buffer_start += CELL_WIDTH;
    }
}

void finish_operation() {
    mcd_byte(MCD_BYTE_IMAGE_VDOTS) = 0;
    mcd_byte(MCD_BYTE_GFX_STATUS) = 0;
    mcd_announce_to_sub(MCD_POLL_GFX_BUSY);
    mcd_irq_pulse(MCD_IRQ_GFX);
}

template <class Stream>
void mcdgfx_transfer(Stream& stream) {
    stream.u32(gfx.cycles);
    stream.u32(gfx.cycles_per_line);
    stream.u32(gfx.dot_mask);
    stream.u8(gfx.stamp_shift);
    stream.u8(gfx.map_shift);
    stream.u16(gfx.buffer_offset);
    stream.u32(gfx.buffer_start);
    stream.u32(gfx.trace);
    stream.u32(gfx.map);
}

void mcdgfx_sanitize() {
    gfx.cycles_per_line = std::min(gfx.cycles_per_line, 0xFFFF * CLOCKS_PER_PIXEL);
    gfx.dot_mask &= POSITION_MASK;
    gfx.stamp_shift = std::min(gfx.stamp_shift, u8{16});
    gfx.map_shift = std::min(gfx.map_shift, u8{8});
    gfx.trace %= WORDRAM_SIZE;
    gfx.map %= WORDRAM_SIZE;
}

}  // namespace

// The numbers of lines and of pixels are not latched: writes to them count while it draws.
void mcdgfx_start(u16 trace_base, u32 time) {
    if (mcd_mode_has(MCD_MODE_1M)) return;

    const u8 size = mcd_byte(MCD_BYTE_STAMP_SIZE) & (SIZE_LARGE_STAMPS | SIZE_LARGE_MAP);
    const MapGeometry& geometry = MAP_GEOMETRIES[size >> 1];
    const u32 cells_per_column = (mcd_byte(MCD_BYTE_IMAGE_VCELLS) & VCELLS_BITS) + 1;
    const u32 image_start = (mcd_word(MCD_REG_IMAGE_START) & IMAGE_START_BITS) * ADDRESS_UNIT;
    gfx = {
        .cycles = time,
        .cycles_per_line = mcd_word(MCD_REG_IMAGE_HDOTS) * CLOCKS_PER_PIXEL,
        .dot_mask = geometry.dot_mask,
        .trace = (trace_base & TRACE_BASE_BITS) * ADDRESS_UNIT,
        .map = mcd_word(MCD_REG_STAMP_MAP_BASE) * ADDRESS_UNIT & geometry.base_mask,
        .stamp_shift = geometry.stamp_shift,
        .map_shift = geometry.map_shift,
        .buffer_offset = static_cast<u16>(cells_per_column * CELL_PIXELS - (CELL_WIDTH - 1)),
        .buffer_start = 2 * image_start + mcd_byte(MCD_BYTE_IMAGE_OFFSET) % CELL_PIXELS,
    };
    mcd_byte(MCD_BYTE_GFX_STATUS) = MCD_GFX_BUSY;
}

void mcdgfx_run(u32 time) {
    const u32 elapsed = time - gfx.cycles;
    if (static_cast<s32>(elapsed) <= 0) return;

    // Lines without pixels take no time.
    if (gfx.cycles_per_line == 0) return finish_operation();

    const u32 begun = (elapsed + gfx.cycles_per_line - 1) / gfx.cycles_per_line;
    const u32 remaining = mcd_byte(MCD_BYTE_IMAGE_VDOTS);
    draw_lines(std::min(begun, remaining));
    if (begun >= remaining) return finish_operation();
    mcd_byte(MCD_BYTE_IMAGE_VDOTS) = remaining - begun;
    gfx.cycles += begun * gfx.cycles_per_line;
}

void mcdgfx_save_state(StateWriter& stream) { mcdgfx_transfer(stream); }

void mcdgfx_load_state(StateReader& stream) {
    mcdgfx_transfer(stream);
    mcdgfx_sanitize();
}
