// The graphics chip.
#include <random>

#include "megacd/boot_rom.h"

namespace {

// Checks the Mega CD's graphics chip with sub-CPU programs that fill word RAM, start a drawing and
// report pixels, elapsed time or busy state. Operation writes one drawing's eight registers as
// consecutive words, with the trace address last because that write starts the drawing, then polls
// until the busy bit clears. The final test draws random scenes both on the emulated chip and in
// PlainChip, starting from the same word RAM, and the two memories must then be equal.
struct Operation {
    u16 size = 0, map = 0x400, cells = 0, start = 0x800, offset = 0, width = 8, lines = 1,
        trace = 0xC00;

    void run_on(Program68k& sub) const {
        u32 address = SUB + GRAPHICS;
        for (const u16 value : {size, map, cells, start, offset, width, lines, trace}) {
            sub.write16(address, value);
            address += 2;
        }
        sub.wait_until8(SUB + GRAPHICS, 0x80, 0);
    }
};
// The address registers count in units of four bytes, so Operation's defaults of 0x400, 0x800 and
// 0xC00 are these offsets 0x1000, 0x2000 and 0x3000; change both together.
constexpr u32 MAP = SUB_WORD_RAM + 0x1000, IMAGE = SUB_WORD_RAM + 0x2000,
              TRACE = SUB_WORD_RAM + 0x3000;

TEST(Graphics, RotatesAndScalesAStamp) {
    // Stamp 1's top row counts from 0 to F; the row below it is all 9.
    BootRom rom;
    rom.sub().write32(SUB_WORD_RAM + 0x80, 0x01234567).write32(SUB_WORD_RAM + 0xC0, 0x89ABCDEF);
    rom.sub().write32(SUB_WORD_RAM + 0x84, 0x99999999).write32(SUB_WORD_RAM + 0xC4, 0x99999999);

    // The map's first row holds it plain, flipped, turned a quarter and turned half.
    rom.sub().write32(MAP, 0x00018001).write32(MAP + 4, 0x20014001);

    // Steps carry 11 fractional bits, so 2048 is one pixel, while start positions carry 3, hence
    // the x * 8 below. In the slanted line, ONE / 4 brings y to 1 after four pixels: 3456 from the
    // top row, then 9999.
    constexpr s16 ONE = 2048;
    const struct {
        u16 x, y;
        s16 dx, dy;
        u32 pixels;
    } lines[] = {
        {4, 0, ONE, 0, 0x456789AB},       {2, 0, ONE / 2, 0, 0x22334455},  // enlarged
        {1, 0, 2 * ONE, 0, 0x13579BDF},                                    // reduced
        {3, 0, ONE, ONE / 4, 0x34569999},                                  // slanted
        {16, 0, ONE, 0, 0xFEDCBA98},                                       // flipped
        {32, 15, 0, -ONE, 0x01234567},  // the top row runs up the left edge
        {48, 15, ONE, 0, 0xFEDCBA98},   // the top row is at the bottom, backwards
        {3, 0, -ONE, 0, 0x32100000},    // off the map
    };
    Report expected;
    for (u32 address = TRACE; const auto& [x, y, dx, dy, pixels] : lines) {
        rom.sub().write16(address, x * 8).write16(address + 2, y * 8);
        rom.sub().write16(address + 4, dx).write16(address + 6, dy);
        expected.insert(expected.end(), {u16(pixels >> 16), u16(pixels)});
        address += 8;
    }
    Operation{.lines = 8}.run_on(rom.sub());
    for (u32 i = 0; i < expected.size(); ++i) rom.sub().read16(IMAGE + 2 * i);
    EXPECT_EQ(rom.run().sub, expected);
}

TEST(Graphics, TakesFiveClocksAPixelAndNeedsThe2MArrangement) {
    BootRom rom;
    for (const Operation& operation :
         {Operation{.width = 256, .lines = 201}, {.width = 0, .lines = 9}, {.lines = 0}}) {
        rom.sub().write16(SUB + STOPWATCH, 0);
        operation.run_on(rom.sub());
        rom.sub().read16(SUB + STOPWATCH).read16(SUB + IMAGE_LINES);
    }
    rom.sub().write8(SUB + MEMORY_MODE, 0x04).write16(SUB + TRACE_BASE, 0).read8(SUB + GRAPHICS);

    // An operation ends once its last line has begun, at the end of a scan line.
    const auto ticks = [](int least) {
        return testing::AllOf(testing::Ge(least), testing::Le(least + 4));
    };
    // Only 200 of the 201 lines count: 200 * 256 pixels at 20 / 1536 of a tick give 666. The line
    // register has run down to 0 after each operation, and in 1M the trace write leaves the busy
    // bit clear.
    EXPECT_THAT(rom.run().sub,
                ElementsAre(ticks(200 * 256 * 20 / 1536), 0, ticks(0), 0, ticks(0), 0, 0));
}

// The lines are timed by the first width, so an unbounded second one would take the host seconds.
TEST(Graphics, LinesWidenedWhileItDrawsStopAtNineBits) {
    constexpr u32 PIXEL_508 = IMAGE + 63 * 32 + 2, PIXEL_512 = IMAGE + 64 * 32;
    BootRom rom;
    rom.sub().write16(PIXEL_508, 0x1111).write16(PIXEL_512, 0x1111);
    rom.sub().write16(SUB + IMAGE_START, 0x800).write16(SUB + IMAGE_WIDTH, 1);
    rom.sub().write16(SUB + IMAGE_LINES, 1);
    rom.wait_ticks(1).sub().write16(SUB + TRACE_BASE, 0).write16(SUB + IMAGE_WIDTH, 0xFFFF);
    rom.sub().wait_until8(SUB + GRAPHICS, 0x80, 0).read16(PIXEL_508).read16(PIXEL_512);
    // The width 0xFFFF is cut to 511, so pixels 508 to 510 are cleared, 511 keeps its 1 and 512 is
    // not reached.
    EXPECT_THAT(rom.run().sub, ElementsAre(0x0001, 0x1111));
}

// The chip's rules, a pixel at a time, on word RAM as a state holds it.
struct PlainChip {
    Bytes ram;

    u32 word(u32 offset) const { return load_word(&ram[offset % ram.size()]); }
    // The state holds each word low byte first, so pixel 0 is the high half of byte 1 and pixel 2
    // that of byte 0. The modulo wraps drawing past the end round to the start.
    u8& pair(u32 pixel) { return ram[(pixel / 2 ^ 1) % ram.size()]; }
    u32 get(u32 pixel) { return pixel % 2 ? pair(pixel) & 15 : pair(pixel) >> 4; }
    void set(u32 pixel, u32 colour) {
        pair(pixel) = pixel % 2 ? (pair(pixel) & 0xF0) | colour : (pair(pixel) & 15) | colour << 4;
    }

    u32 sample(const Operation& op, u32 x, u32 y) {
        const u32 stamp = op.size & 2 ? 32 : 16, side = op.size & 4 ? 4096 : 256;
        // Without the repeat bit, positions still wrap at 13 bits: one pixel left of the map
        // becomes 8191, which lies outside and gives colour 0.
        const u32 wrap = op.size & 1 ? side : 8192;
        x %= wrap, y %= wrap;
        if (x >= side || y >= side) return 0;

        const u32 stamps = side / stamp, map_bytes = 2 * stamps * stamps;
        const u32 entry =
            word(op.map * 4 / map_bytes * map_bytes + 2 * (y / stamp * stamps + x / stamp));
        if (entry % 2048 == 0) return 0;
        x %= stamp, y %= stamp;
        // The flip has to come before the turns, as the two orders give different pixels. One turn
        // takes (0, 15) in a 16-pixel stamp to (0, 0).
        if (entry & 0x8000) x = stamp - 1 - x;
        for (u32 turns = entry >> 13 & 3; turns > 0; --turns) {
            std::tie(x, y) = std::pair{stamp - 1 - y, x};
        }
        const u32 cell = x / 8 * (stamp / 8) + y / 8;
        // In a 32-pixel stamp the pixel's index needs ten bits and overlaps the two low bits of
        // the stamp number; the OR merges them where a sum would carry.
        return get(entry % 2048 * 256 | (cell * 64 + y % 8 * 8 + x % 8));
    }

    void draw(const Operation& op, int priority) {
        for (u32 line = 0; line < op.lines; ++line) {
            const u32 vector = (op.trace & ~1) * 4 + 8 * line;
            // Each line's trace is read only when that line starts, since earlier lines may have
            // drawn over it. The factor 256 turns 3 fractional bits into the steps' 11.
            const u32 x = word(vector) * 256, y = word(vector + 2) * 256;
            const s16 dx = word(vector + 4), dy = word(vector + 6);
            for (u32 i = 0; i < op.width; ++i) {
                const u32 column = op.offset % 8 + i, row = op.offset / 8 + line;
                const u32 place =
                    (op.start & ~7) * 8 + column / 8 * (op.cells + 1) * 64 + row * 8 + column % 8;
                const u32 colour = sample(op, (x + i * dx) >> 11, (y + i * dy) >> 11);
                // Indexed by priority: 0 writes every pixel, 1 only over colour 0, 2 only colours
                // other than 0, and 3 nothing.
                const bool written[] = {true, get(place) == 0, colour != 0, false};
                if (written[priority]) set(place, colour);
            }
        }
    }
};

// Random memory and registers: the buffers overlap each other and run off the end of word RAM.
TEST(Graphics, AgreesWithAPlainModelInEveryMode) {
    std::mt19937 random{1};
    const auto below = [&](u32 limit) { return static_cast<u16>(random() % limit); };
    for (u16 mode = 0; mode < 32; ++mode) {
        const int priority = mode / 8;
        // Start 0xFFF0 lies 64 bytes before the end. Trace 0xFFE1, its low bit ignored, leaves 128
        // bytes, or 16 lines of at least 100, so both wrap.
        const bool at_the_end = mode % 3 == 0;
        const Operation operation{u16(mode % 8),
                                  below(0x10000),
                                  below(32),
                                  u16(at_the_end ? 0xFFF0 : below(0x10000)),
                                  below(64),
                                  u16(100 + below(200)),
                                  u16(100 + below(156)),
                                  u16(at_the_end ? 0xFFE1 : below(0x10000))};
        PlainChip model{Bytes(256 * KB)};
        for (u32 i = 0; i < model.ram.size(); i += 2) {
            // Small words make empty stamps, and traces that start inside a small map.
            store_word(&model.ram[i], below(0x10000) >> (below(2) ? 0 : 5 + below(11)));
        }

        BootRom rom;
        // Holds the sub-CPU until the loaded state brings 0x600D into the first word, so the
        // drawing cannot start on the old memory.
        rom.sub_cpu.wait_until16(SUB_WORD_RAM, 0xFFFF, 0x600D);
        rom.sub_cpu.write8(SUB + MEMORY_MODE, priority << 3);
        operation.run_on(rom.sub_cpu);
        store_word(model.ram.data(), 0x600D);

        Console console{rom.game()};
        Bytes state = console.save_state();
        std::ranges::copy(model.ram, &mega_cd_block(state)[STATE_MCD_WORD_RAM]);
        ASSERT_TRUE(console.load_state(state));
        run_both(console);

        model.draw(operation, priority);
        state = console.save_state();
        EXPECT_TRUE(std::ranges::equal(mega_cd_block(state).subspan(STATE_MCD_WORD_RAM, 256 * KB),
                                       model.ram))
            << "size bits " << mode % 8 << ", priority " << priority;
    }
}

}  // namespace
