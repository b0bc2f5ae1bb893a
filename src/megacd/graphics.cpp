// The graphics chip's operation, a line at a time.
#include "megacd/graphics.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "common/state_stream.h"
#include "common/vectors.h"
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

// A trace vector is the start's x and y, in eighths of a pixel, and the step's x and y.
constexpr u32 TRACE_VECTOR_SIZE = 8;
constexpr u32 TRACE_START_SHIFT = FRACTION_BITS - 3;

constexpr u32 CELL_WIDTH = 8;
constexpr u32 CELL_PIXELS = CELL_WIDTH * CELL_WIDTH;
constexpr u32 SMALL_STAMP_WIDTH = 16;
constexpr u32 LARGE_STAMP_WIDTH = 32;

// A row of a cell takes four bytes, so 16 bits number all the rows in word RAM.
constexpr u32 ROW_BYTES = 4;
constexpr u16 SMALL_STAMP_ROWS = SMALL_STAMP_WIDTH * SMALL_STAMP_WIDTH / CELL_WIDTH;

// A map entry is a stamp's number, which counts small stamps, and its orientation.
constexpr u16 ENTRY_STAMP = 0x7FF;
constexpr int ENTRY_QUARTER_TURN_BIT = 13;
constexpr int ENTRY_HALF_TURN_BIT = 14;
constexpr int ENTRY_FLIP_BIT = 15;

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

u16 read_word(u32 offset) { return load_word(&mcd_state.word_ram_2m[offset % WORDRAM_SIZE & ~1u]); }

u32 load_row(std::size_t number) {
    u32 row;
    std::memcpy(&row, &mcd_state.word_ram_2m[number * ROW_BYTES], sizeof row);
    return row;
}

void store_row(std::size_t number, u32 row) {
    std::memcpy(&mcd_state.word_ram_2m[number * ROW_BYTES], &row, sizeof row);
}

// A row is two of the host's words, each with its leftmost pixel at the top.
constexpr auto pixel_shift(auto column) { return (column ^ 3) * 4; }

// The bits of a row's columns from `first` up to `end`.
constexpr u32 column_bits(u32 first, u32 end) {
    constexpr u64 WHOLE_ROW = 0xFFFFFFFF;
    return std::rotl(static_cast<u32>(WHOLE_ROW >> 4 * first ^ WHOLE_ROW >> 4 * end), 16);
}

// A row of the image buffer is drawn at once, with a lane for each of its pixels.
constexpr u16x8 COLUMNS{0, 1, 2, 3, 4, 5, 6, 7};

// By way of the two halves: a vector unit is slow to give up its lanes one by one.
std::size_t lane(u16x8 lanes, u32 column) {
    return static_cast<u16>(u64x2(lanes)[column / 4] >> column % 4 * 16);
}

u16x8 lanes_with_bit(u16x8 lanes, int bit) { return u16x8(s16x8(lanes << (15 - bit)) >> 15); }

// One coordinate of the map positions that a row shows. Sixteen bits hold all the whole pixels that
// count, and the fractions.
class Coordinate {
public:
    // The line starts in column `first` of its first row.
    Coordinate(u32 start, u32 step, u32 first)
        : pixels_step_(pixels_of(step * CELL_WIDTH)),
          fraction_step_(fraction_of(step * CELL_WIDTH)) {
        const u32 origin = start - first * step;
        fractions_ = COLUMNS * fraction_of(step) + fraction_of(origin);
        pixels_ = COLUMNS * pixels_of(step) + pixels_of(origin);
        carry();
    }

    u16x8 pixels() const { return pixels_; }

    void next_row() {
        fractions_ += fraction_step_;
        pixels_ += pixels_step_;
        carry();
    }

private:
    static constexpr u16 FRACTION_MASK = (1 << FRACTION_BITS) - 1;

    static u16 pixels_of(u32 position) { return static_cast<u16>(position >> FRACTION_BITS); }
    static u16 fraction_of(u32 position) { return position & FRACTION_MASK; }

    void carry() {
        pixels_ += fractions_ >> FRACTION_BITS;
        fractions_ &= FRACTION_MASK;
    }

    u16 pixels_step_, fraction_step_;
    u16x8 pixels_, fractions_;
};

// The stamp map, measured in whole pixels.
struct Map {
    u16 inside = gfx.dot_mask >> FRACTION_BITS;
    u16 outside = mcd_byte(MCD_BYTE_STAMP_SIZE) & SIZE_REPEAT
                      ? 0
                      : (POSITION_MASK >> FRACTION_BITS) & ~inside;
    int stamp_shift = std::max<int>(gfx.stamp_shift - FRACTION_BITS, 0);
    int row_shift = gfx.map_shift;

    // It is aligned to its size, which keeps it inside word RAM even if a state says otherwise.
    u32 start = gfx.map & ~(2 * index_at<u16>(inside, inside) | (ROW_BYTES - 1));

    template <class Lanes>
    Lanes index_at(Lanes x, Lanes y) const {
        return (y & inside) >> stamp_shift << row_shift | (x & inside) >> stamp_shift;
    }

    u16x8 entries(u16x8 indices) const {
        // Eight neighbouring pixels lie in one or two stamps, nearly always: those of the first
        // and the last. Choosing between the two without a branch keeps the loop predictable.
        const u16 first = lane(indices, 0), last = lane(indices, CELL_WIDTH - 1);
        const u16x8 in_first = indices == first, in_last = indices == last;
        if (!any_set(~(in_first | in_last))) [[likely]] {
            return (in_first & entry_at(first)) | (~in_first & entry_at(last));
        }

        u16x8 entries{};
        for (u32 column = 0; column < CELL_WIDTH; ++column) {
            entries[column] = entry_at(lane(indices, column));
        }
        return entries;
    }

    u16 entry_at(std::size_t index) const {
        return load_word(&mcd_state.word_ram_2m[start + 2 * index]);
    }

    u16x8 rows_holding(u16x8 indices) const {
        return indices / 2 + static_cast<u16>(start / ROW_BYTES);
    }
};

// What the map shows at eight positions.
struct Samples {
    u32 pixels;
    u16x8 reads_target;  // the lanes that read from the row that they are to be drawn in
};

template <u16 stamp_width>
[[gnu::always_inline]] inline Samples sample(const Map& map, u16x8 x, u16x8 y, u16 target_row) {
    const u16x8 indices = map.index_at(x, y);
    const u16x8 entries = map.entries(indices) & u16x8(((x | y) & map.outside) == 0);
    const u16x8 stamps = entries & ENTRY_STAMP;
    const auto entry_in_target = map.rows_holding(indices) == target_row;
    if (!any_set(stamps)) return {0, u16x8(entry_in_target)};

    const u16x8 half_turn = lanes_with_bit(entries, ENTRY_HALF_TURN_BIT);
    const u16x8 quarter_turn = lanes_with_bit(entries, ENTRY_QUARTER_TURN_BIT);
    x ^= half_turn ^ lanes_with_bit(entries, ENTRY_FLIP_BIT);
    y ^= half_turn;
    const u16x8 exchange = (x ^ y) & quarter_turn;
    x = (x ^ exchange ^ quarter_turn) % stamp_width;
    y = (y ^ exchange) % stamp_width;

    // A stamp's cells run down its columns. Stamp 0 is empty, which is to say beyond the row's
    // bits.
    constexpr u16 ROW_BITS = 8 * ROW_BYTES;
    const u16x8 rows = stamps * SMALL_STAMP_ROWS | x / u16{CELL_WIDTH} * stamp_width | y;
    const u16x8 shifts = pixel_shift(x % u16{CELL_WIDTH}) | (u16x8(stamps == 0) & ROW_BITS);
    const u16x8 distances = shifts - pixel_shift(COLUMNS);
    u32 pixels = 0;
    for (u32 column = 0; column < CELL_WIDTH; ++column) {
        const u64 row = load_row(lane(rows, column));
        pixels |= std::rotr(row, lane(distances, column) % 64) & column_bits(column, column + 1);
    }
    return {pixels, u16x8(entry_in_target | (rows == target_row))};
}

// All four bits of each pixel that is not of colour 0.
constexpr u32 opaque_bits(u32 row) {
    row |= row >> 2;
    return ((row | row >> 1) & 0x11111111) * WORDRAM_PIXEL_MASK;
}

void write_row(u16 number, u32 pixels, u32 bits, PriorityMode mode) {
    const u32 old_pixels = load_row(number);
    if (mode == PRIORITY_UNDERWRITE) bits &= ~opaque_bits(old_pixels);
    if (mode == PRIORITY_OVERWRITE) bits &= opaque_bits(pixels);
    store_row(number, (old_pixels & ~bits) | (pixels & bits));
}

// Where the image buffer lies over the map or the stamps, a pixel can depend on the one before.
template <u16 stamp_width>
[[gnu::noinline]] void draw_pixel_by_pixel(u16x8 x, u16x8 y, u16 row, u32 bits) {
    for (u32 column = 0; column < CELL_WIDTH; ++column) {
        const u32 pixels = sample<stamp_width>(Map{}, x, y, row).pixels;
        write_row(row, pixels, bits & column_bits(column, column + 1), mcd_priority_mode());
    }
}

// Lines are timed by the width that the operation began with. Pixels added later cost the program
// nothing, so they stop at what the chip's nine-bit counter holds.
u32 line_width() {
    constexpr u32 COUNTER_LIMIT = 0x1FF;
    const u32 limit = std::max(gfx.cycles_per_line / CLOCKS_PER_PIXEL, COUNTER_LIMIT);
    return std::min<u32>(mcd_word(MCD_REG_IMAGE_HDOTS), limit);
}

Coordinate trace_coordinate(u32 offset, u32 first) {
    const u32 start = read_word(gfx.trace + offset) << TRACE_START_SHIFT;
    return {start, static_cast<u32>(static_cast<s16>(read_word(gfx.trace + offset + 4))), first};
}

template <u16 stamp_width, PriorityMode mode>
[[gnu::flatten]] void draw_line() {
    const Map map;
    const u32 first = gfx.buffer_start % CELL_WIDTH;
    const u32 rows_per_column = (gfx.buffer_offset + CELL_WIDTH - 1) / CELL_WIDTH;
    Coordinate x = trace_coordinate(0, first), y = trace_coordinate(2, first);
    auto row = static_cast<u16>(gfx.buffer_start / CELL_WIDTH);
    u32 bits = column_bits(first, CELL_WIDTH);

    for (s32 columns_left = first + line_width(); columns_left > 0; columns_left -= CELL_WIDTH) {
        if (columns_left < s32{CELL_WIDTH}) bits &= column_bits(0, columns_left);
        const Samples samples = sample<stamp_width>(map, x.pixels(), y.pixels(), row);
        if (any_set(samples.reads_target)) [[unlikely]] {
            draw_pixel_by_pixel<stamp_width>(x.pixels(), y.pixels(), row, bits);
        } else {
            write_row(row, samples.pixels, bits, mode);
        }
        x.next_row();
        y.next_row();
        row += rows_per_column;
        bits = column_bits(0, CELL_WIDTH);
    }
}

template <u16 stamp_width>
void draw_line_in_priority_mode() {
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
            draw_line_in_priority_mode<LARGE_STAMP_WIDTH>();
        } else {
            draw_line_in_priority_mode<SMALL_STAMP_WIDTH>();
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
