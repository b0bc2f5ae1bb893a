// The graphics chip turns three layers into one picture. Whenever the sub-CPU has to wait, it goes
// on painting the plasma that is the lowest of them.
#include "sub_cpu.h"

// astrolabe_draw waits for word RAM, copies the plasma into its stamp, has the chip draw three
// strips for each layer, and hands word RAM to the main CPU. For each strip, trace_strip works out
// where every line starts and steps in the map, and start_strip loads the registers. The plasma is
// painted in an array of its own, so painting can go on while word RAM is away or the chip is
// busy.
#define GFX_BUSY GATE8(0x58)
#define GFX_STAMP_SIZE GATE16(0x58)
#define GFX_MAP GATE16(0x5A)
#define GFX_CELLS_DOWN GATE16(0x5C)
#define GFX_IMAGE GATE16(0x5E)
#define GFX_WIDTH GATE16(0x62)
#define GFX_HEIGHT GATE16(0x64)
#define GFX_TRACE GATE16(0x66)

enum { LARGE_STAMPS = 0x02, OVERWRITE = 0x10, WORD_RAM_TRACES = 0x8000 };
enum { STRIPS = PICTURE_SIZE / PICTURE_STRIP_LINES, STAMP_WORDS = ASTROLABE_STAMP_BYTES / 2 };

extern const s8 sine[256];

typedef struct {
    u16 x, y;    // 1/8 pixel
    s16 dx, dy;  // 1/2048 pixel
} Trace;

typedef struct {
    s16 centre;  // of the layer's art in its map, in pixels
    u16 angle;   // 1/65536 turn
    s16 scale;   // map pixels for 256 of the picture's
} Pose;

static u16 plasma[STAMP_WORDS];

// Each call paints one word and remembers its place, so a sweep of 256 calls may span several
// pictures.
static void paint_four_pixels(u16 frame) {
    static u16 word;
    word = (word + 1) % STAMP_WORDS;
    const u8 y = word / 2 % 32, left = word / 64 * 8 + word % 2 * 4;
    u16 pixels = 0;
    for (u8 x = left; x < left + 4; ++x) {
        const s16 swirl = sine[(u8)(x * 7 - frame)] + sine[(u8)(y * 7 - frame)];
        const u8 ripple = (u16)(x * x + y * y) / 4 + swirl / 4 - frame * 2;
        // The division gives 0 to 7, so the colours are 1 to 8 and never the transparent 0.
        pixels = pixels << 4 | (ASTROLABE_PLASMA_COLOUR + (u8)(sine[ripple] + 128) / 36);
    }
    plasma[word] = pixels;
}

// In 1/32768, between the table's entries.
static s16 fine_sine(u16 angle) {
    // The cast wraps the index, so angle 0xFF80 lies halfway between entry 255 and entry 0.
    const s16 from = sine[angle >> 8], to = sine[(u8)((angle >> 8) + 1)];
    return from * 256 + (s16)(to - from) * (s16)(angle & 0xFF);
}

static void trace_strip(Trace* trace, const Pose* pose, u16 strip) {
    // A quarter turn ahead is the cosine. A full 32768 at scale 256 would give 2048, one map pixel
    // for each of the picture's.
    const s16 dx = fine_sine(pose->angle + 0x4000) * pose->scale >> 12;
    const s16 dy = fine_sine(pose->angle) * pose->scale >> 12;
    // In half pixels from the middle of the picture.
    const s16 right = 1 - PICTURE_SIZE, down = right + 2 * PICTURE_STRIP_LINES * strip;
    // Half pixels put the centre of rotation between the two middle pixels: the strips start at
    // -95, -31 and 33.
    s32 x = pose->centre * 2048 + ((right * dx - down * dy) >> 1);
    s32 y = pose->centre * 2048 + ((right * dy + down * dx) >> 1);
    for (u16 line = 0; line < PICTURE_STRIP_LINES; ++line, x -= dy, y += dx) {
        *trace++ = (Trace){x >> 8, y >> 8, dx, dy};
    }
}

static void start_strip(u16 layer, u16 strip, const Trace* trace) {
    // The lowest layer replaces the old picture. The others leave it alone where they are
    // transparent.
    MEMORY_MODE = layer ? OVERWRITE : 0;
    GFX_STAMP_SIZE = LARGE_STAMPS;
    GFX_MAP = (ASTROLABE_MAPS + layer * ASTROLABE_MAP_BYTES) / 4;
    GFX_CELLS_DOWN = PICTURE_STRIP_LINES / 8 - 1;
    GFX_IMAGE = WORD_RAM_PICTURE / 4 + strip * (PICTURE_BYTES / STRIPS / 4);
    GFX_WIDTH = PICTURE_SIZE;
    GFX_HEIGHT = PICTURE_STRIP_LINES;
    // Has to be last, since writing the trace address starts the chip.
    GFX_TRACE = ((u32)trace - WORD_RAM) / 4;
}

void astrolabe_draw(u16 frame) {
    const Pose poses[ASTROLABE_LAYERS] = {
        {32, frame * 40, 256},
        {48, -frame * 56, 256},
        {48, frame * 112, 290 + sine[(u8)frame] / 4},
    };
    while (!(MEMORY_MODE & WORD_RAM_WITH_SUB)) paint_four_pixels(frame);
    u32* stamp = (u32*)(WORD_RAM + ASTROLABE_PLASMA);
    for (u16 word = 0; word < STAMP_WORDS; word += 2)
        *stamp++ = (u32)plasma[word] << 16 | plasma[word + 1];

    Trace* trace = (Trace*)(WORD_RAM + WORD_RAM_TRACES);
    for (u16 layer = 0; layer < ASTROLABE_LAYERS; ++layer) {
        for (u16 strip = 0; strip < STRIPS; ++strip, trace += PICTURE_STRIP_LINES) {
            // Worked out before the wait, while the chip may still draw the last strip. Each strip
            // has its own traces, so those in use are not touched.
            trace_strip(trace, &poses[layer], strip);
            while (GFX_BUSY) paint_four_pixels(frame);
            start_strip(layer, strip, trace);
        }
    }
    while (GFX_BUSY) paint_four_pixels(frame);
    MEMORY_MODE = WORD_RAM_WITH_MAIN;
}
