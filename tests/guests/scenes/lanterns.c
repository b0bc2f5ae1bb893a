// Moves the lanterns, and makes sprites of them.
#include "lanterns.h"

// Lanterns stay in one fixed array, and a lantern's place in it is also the place of its sprite.
// lanterns_release fills the array and has to come first, because the pointers in by_height are
// null until then. lanterns_fly moves every lantern once and writes its sprite, while
// lanterns_steer_next only changes the drift that the next flight adds to x. Positions and speeds
// are in 1/64 pixel.
enum { FRACTION = 6, PIXEL = 1 << FRACTION, MARGIN = 24, ELBOW_ROOM = 40, BEHIND_LOGO = 44 };

typedef struct {
    u16 cell;
    u8 columns, count;
    s16 lift, launch_line;
} Kind;

// Nearest first, which is the order of sprites. The far ones rise from behind the mountains.
static const Kind kinds[] = {
    {(TILE_LANTERNS + 8 * LANTERN_FRAMES) | CELL_GLOW | CELL_PRIORITY, 3, 5, 36, LANDSCAPE_LINES},
    {(TILE_LANTERNS + 4 * LANTERN_FRAMES) | CELL_GLOW | CELL_PRIORITY, 2, 15, 22, LANDSCAPE_LINES},
    {TILE_LANTERNS | CELL_GLOW, 2, LANTERNS - 20, 10, 140},
};

typedef struct {
    s16 x, y, drift, lift, launch_y;
    u16 cell;
    u8 size, tiles, phase;
} Lantern;

static Lantern lanterns[LANTERNS];
// Only roughly sorted by y, topmost first: release appends kind after kind, and each steering call
// puts one pair in order.
static Lantern* by_height[LANTERNS];

// A xorshift state that starts above zero never reaches zero. The upper half of the product is
// below the limit: state 0x8000 and limit 320 give 160.
static u16 random_below(u16 limit) {
    static u16 state = 0xACE1;
    state ^= state << 7;
    state ^= state >> 9;
    state ^= state << 8;
    return (u32)state * limit >> 16;
}

// Tries bits from 128 down and keeps those whose square still fits, so it rounds down: 1000 gives
// 31.
static u16 square_root(u16 square) {
    u16 root = 0;
    for (u16 bit = 0x80; bit; bit >>= 1) {
        if ((u16)((root | bit) * (root | bit)) <= square) root |= bit;
    }
    return root;
}

// The quotient must fit in 16 bits, or divs.w leaves the dividend as it was. The return drops the
// remainder in the upper word.
static s16 divide(s32 dividend, s16 divisor) {
    __asm__("divs.w %1, %0" : "+d"(dividend) : "d"(divisor) : "cc");
    return dividend;
}

void lanterns_release(void) {
    Lantern* lantern = lanterns;
    for (const Kind* kind = kinds; kind < kinds + 3; ++kind) {
        // Start heights are spread evenly down to the launch line: the five near lanterns start at
        // -24, 22, 68, 115 and 161.
        for (u16 i = 0; i < kind->count; ++i, ++lantern) {
            *lantern = (Lantern){
                .x = random_below(320) * PIXEL,
                .y = (divide(i * (kind->launch_line + MARGIN), kind->count) - MARGIN) * PIXEL,
                .lift = kind->lift + random_below(kind->lift / 2),
                .launch_y = kind->launch_line * PIXEL,
                .cell = kind->cell,
                .size = sprite_size(kind->columns, kind->columns),
                .tiles = kind->columns * kind->columns,
                .phase = random_below(256),
            };
            by_height[lantern - lanterns] = lantern;
        }
    }
}

void lanterns_fly(Sprite sprites[LANTERNS], u16 frame, u8 buttons) {
    const s16 gust = (buttons & BUTTON_RIGHT ? PIXEL : 0) - (buttons & BUTTON_LEFT ? PIXEL : 0);
    Sprite* sprite = sprites;
    for (Lantern* lantern = lanterns; lantern < lanterns + LANTERNS; ++lantern, ++sprite) {
        lantern->x += lantern->drift + gust;
        // The jump is the screen and one margin, so a lantern re-enters from out of sight.
        if (lantern->x < -MARGIN * PIXEL) lantern->x += (320 + MARGIN) * PIXEL;
        if (lantern->x > 320 * PIXEL) lantern->x -= (320 + MARGIN) * PIXEL;
        lantern->y -= lantern->lift;
        if (lantern->y < -MARGIN * PIXEL) lantern->y = lantern->launch_y;

        // Each image lasts 8 frames. All four take 32, which divides 256, so the byte wraps
        // without a jump.
        const u8 flicker = (u8)(frame + lantern->phase) / 8 % LANTERN_FRAMES;
        sprite->x = SPRITE_ORIGIN + (lantern->x >> FRACTION);
        sprite->y = SPRITE_ORIGIN + (lantern->y >> FRACTION);
        sprite->size = lantern->size;
        sprite->cell = lantern->cell + flicker * lantern->tiles;
        if (lantern->y < BEHIND_LOGO * PIXEL) sprite->cell &= ~CELL_PRIORITY;
    }
}

// How hard a lantern moves sideways to keep clear of another.
static s16 shyness(const Lantern* lantern, const Lantern* other) {
    const s16 across = (lantern->x - other->x) >> FRACTION;
    const s16 down = (lantern->y - other->y) >> FRACTION;
    const s32 square = across * across + down * down;
    if (square >= ELBOW_ROOM * ELBOW_ROOM) return 0;
    // The 1 keeps the divisor above zero when two lanterns coincide. With 10 pixels across and 0
    // down, distance is 11 and the push is 10 * 29 / 22 = 13, away from the other.
    const s16 distance = square_root(square) + 1;
    return divide(across * (s16)(ELBOW_ROOM - distance), distance * 2);
}

void lanterns_steer_next(u16 frame) {
    static u16 place;
    // Skips 0, as the pair needs a place before it.
    if (++place == LANTERNS) place = 1;
    Lantern* const upper = by_height[place - 1];
    Lantern* const lower = by_height[place];
    if (upper->y > lower->y) {
        by_height[place - 1] = lower;
        by_height[place] = upper;
    }
    const s16 breeze = sine[(u8)(frame + lower->phase)] + sine[(u8)(frame / 4 + (lower->y >> 7))];
    const s16 wanted = ((s16)(breeze - 60) * lower->lift >> 8) + shyness(lower, upper);
    // Drift changes by at most one unit a call, so lanterns turn gently.
    lower->drift += (wanted > lower->drift) - (wanted < lower->drift);
}
