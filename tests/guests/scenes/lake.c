// Lanterns over a mountain lake, in mode 5. Every frame is full: what the picture does not need
// goes to the logo's sheen and the lanterns' steering.
#include "lake.h"

#include "lanterns.h"

// The sheen's period must divide 65536, so that the stripes do not jump when the 16-bit arithmetic
// wraps.
enum { PICTURE_LEFT = 112, PICTURE_TOP = 42, SHEEN_PERIOD = 128 };

// The list starts with two sprites that hide all later ones behind the panel.
enum { MASK_SPRITES = 2, PICTURE_SPRITES = 9 };

extern const u32 vram_image[], vram_image_end[];
extern const u16 palettes[64], sky_colours[];
extern const struct Band foreground_bands[], distance_bands[];
extern const struct {
    u32 tiles[LOGO_COLUMNS][LOGO_LINES], glint[LOGO_COLUMNS][LOGO_LINES];
} logo_art;

// Only the V interrupt advances this; the main loop watches it to learn that a new frame has
// begun.
static volatile u16 frame;
static const u16* next_sky;

// For each line, the foreground's position comes first and the distance's second, as the VDP reads
// them.
static s16 scroll[LANDSCAPE_LINES][2];
static Sprite sprites[MASK_SPRITES + LANTERNS + PICTURE_SPRITES];
static u16 clock_cells[5], lamp_cells[8];
static u32 logo[LOGO_COLUMNS][LOGO_LINES];
// The extra LOGO_LINES entries let a column start anywhere in the period and read on without
// wrapping.
static u32 sheen[SHEEN_PERIOD + LOGO_LINES];  // eight pixels from each place in the pattern

static inline void show_next_sky(void) {
    const u16* colour = next_sky;
    // Address 2 is colour 1: entry 0 is left alone. This moves the VDP's address, so once
    // interrupts are on, code outside them must not be halfway through an access.
    vdp_address(CRAM_WRITE, 2);
#pragma GCC unroll 4
    for (int entry = 0; entry < SKY_ENTRIES; ++entry) VDP_DATA = *colour++;
    next_sky = colour;
}

INTERRUPT void on_h_interrupt(void) { show_next_sky(); }

static void update_panel(u8 buttons) {
    enum { STYLE = CELL_GLOW | CELL_PRIORITY };
    static const u8 limits[] = {10, 10, 6, 10, 60};
    static u8 time[5];  // the clock's digits, then frames
    // Counts frames and carries to the left only when a digit wraps: 00:59 with 59 frames becomes
    // 01:00 with none.
    for (int i = 4; i >= 0 && ++time[i] == limits[i]; --i) time[i] = 0;
    // The index i + i / 2 gives 0, 1, 3 and 4, which leaves cell 2 for the colon.
    for (u16 i = 0; i < 4; ++i) clock_cells[i + i / 2] = (TILE_DIGITS + time[i]) | STYLE;
    clock_cells[2] = TILE_COLON | STYLE;
    for (u16 i = 0; i < 8; ++i, buttons >>= 1) {
        lamp_cells[i] = (TILE_LAMPS + i * 2 + (buttons & 1)) | STYLE;
    }
}

static void show_panel(void) {
    enum { ROW = VRAM_WINDOW + PANEL_ROW * 128 };
    dma_to_vram(ROW + PANEL_CLOCK_COLUMN * 2, clock_cells, sizeof clock_cells);
    dma_to_vram(ROW + PANEL_LAMP_COLUMN * 2, lamp_cells, sizeof lamp_cells);
}

// Beside a picture, the blanking time only has room for an eighth of the logo.
static void show_logo(void) {
    const u16 columns = board_has_picture ? LOGO_COLUMNS / 8 : LOGO_COLUMNS;
    // With a picture, the logo goes out in eight parts over eight frames; without one, this is
    // always 0. Four tiles of 32 bytes make one column of the array.
    const u16 first = (u16)(frame * columns) % LOGO_COLUMNS;
    dma_to_vram((TILE_LOGO + first * 4) * 32, logo[first], columns * sizeof logo[0]);
}

INTERRUPT void on_v_interrupt(void) {
    // The sky restarts before anything else, so its first colours are in place for the top of the
    // screen and the H interrupts continue from there.
    next_sky = sky_colours;
    show_next_sky();
    dma_to_vram(VRAM_SPRITES, sprites, sizeof sprites);
    dma_to_vram(VRAM_SCROLL, scroll, sizeof scroll);
    show_logo();
    show_panel();
    // The count moves on last, so that all the steps above see the same frame number.
    board_vblank(frame++);
}

static void scroll_plane(s16 (*line)[2], int plane, const struct Band* band, u16 now) {
    for (; band->lines; ++band) {
        // The speed is in 64ths of a pixel a frame: a speed of 16 gives -25 after 100 frames.
        const s16 position = -((u32)now * band->speed >> 6), sway = band->sway * 2;
        s16(*const end)[2] = line + band->lines;
        if (sway == 0) {
            while (line != end) (*line++)[plane] = position;
            continue;
        }
        const u8 step = band->phase_step;
        // The phase is a byte, so it wraps round the sine table by itself. Adding 128 before the
        // shift rounds to the nearest pixel, and the sum has to fit 16 bits.
        for (u8 phase = now * 2; line != end; phase += step) {
            (*line++)[plane] = position + ((s16)(sine[phase] * sway + 128) >> 8);
        }
    }
}

static void paint_next_logo_column(void) {
    static u16 column;
    column = (column + 1) % LOGO_COLUMNS;
    const u16 travel = board_has_picture ? frame / 8 : frame / 2;
    // The start moves 8 pixels with each column and one with each line, so the stripes slant; as
    // the travel grows they drift to the right.
    const u32* light = &sheen[(u16)(column * 8 - travel) % SHEEN_PERIOD];
    const u32* tiles = logo_art.tiles[column];
    const u32* glint = logo_art.glint[column];
    u32* out = logo[column];
#pragma GCC unroll 32
    for (int line = 0; line < LOGO_LINES; ++line) *out++ = *tiles++ | (*glint++ & *light++);
}

// A broad stripe with a fine one beside it, twice over.
static void prepare_logo(void) {
    u32 pixels = 0;
    for (u16 i = 0; i < SHEEN_PERIOD + LOGO_LINES; ++i) {
        const u16 place = i % (SHEEN_PERIOD / 2);
        // Each entry is the one before, moved on by a pixel: entry 6 is 0x0FFFFFFF. Starting from
        // zero matches the repeat, because the last places of the pattern are dark.
        sheen[i] = pixels = pixels << 4 | (place < 7 || place == 10 || place == 11 ? 0xF : 0);
    }
    for (int column = 0; column < LOGO_COLUMNS; ++column) paint_next_logo_column();
}

static void prepare_sprites(void) {
    Sprite* sprite = sprites;
    // The sprite at x = 1 comes before the one at x = 0, because the VDP masks a line only if an
    // earlier sprite there has another x.
    for (u16 x = MASK_SPRITES; x-- > 0;) {
        *sprite++ =
            (Sprite){.y = SPRITE_ORIGIN + LANDSCAPE_LINES, .size = sprite_size(1, 2), .x = x};
    }
    sprite += LANTERNS;
    u16 tile = TILE_PICTURE;
    for (u16 y = 0; board_has_picture && y < PICTURE_SIZE; y += 32) {
        for (u16 x = 0; x < PICTURE_SIZE; x += 32, tile += 16) {
            *sprite++ = (Sprite){.y = SPRITE_ORIGIN + PICTURE_TOP + y,
                                 .size = sprite_size(4, 4),
                                 .cell = tile | CELL_PICTURE,
                                 .x = SPRITE_ORIGIN + PICTURE_LEFT + x};
        }
    }
    // Links the lanterns' slots too. The last sprite keeps link 0, which ends the list; without a
    // picture that is the last lantern.
    for (u8 next = 1; &sprites[next] != sprite; ++next) sprites[next - 1].link = next;
    lanterns_release();
}

enum { MODE_5_WITH_DMA = 0x14, DISPLAY_AND_V_INTERRUPT = 0x60 };

static void prepare_video(void) {
    static const u8 registers[][2] = {
        {0, 0x14},  // H interrupt
        {1, MODE_5_WITH_DMA},
        {2, VRAM_PLANE_A >> 10},
        {3, VRAM_WINDOW >> 10},
        {4, VRAM_PLANE_B >> 13},
        {5, VRAM_SPRITES >> 9},
        {10, SKY_LINES - 1},
        {11, 0x03},  // scroll by lines
        {12, 0x81},  // 40 columns
        {13, VRAM_SCROLL >> 10},
        {15, 2},
        {16, 0x01},                        // planes of 64 x 32 cells
        {18, 0x80 | LANDSCAPE_LINES / 8},  // the window, from this row down
    };
    // The display stays off while memory is filled. Register 15 has to be set first, as it moves
    // the address by a word after each write.
    for (u16 i = 0; i < sizeof registers / 2; ++i) vdp_register(registers[i][0], registers[i][1]);

    vdp_address(VRAM_WRITE, 0);
    for (const u32* data = vram_image; data != vram_image_end; ++data) REG32(&VDP_DATA) = *data;
    vdp_address(CRAM_WRITE, 0);
    for (int i = 0; i < 64; ++i) VDP_DATA = palettes[i];
    // An H interrupt may come before the first V interrupt, and it needs a valid pointer.
    next_sky = sky_colours;
}

int main(void) {
    prepare_video();
    prepare_logo();
    prepare_sprites();
    // The board starts while interrupts are still off, so board_vblank cannot run before its
    // hardware is ready.
    board_start();
    vdp_register(1, MODE_5_WITH_DMA | DISPLAY_AND_V_INTERRUPT);
    enable_interrupts();

    for (;;) {
        const u16 now = frame;
        const u8 buttons = board_buttons();
        update_panel(buttons);
        scroll_plane(scroll, 0, foreground_bands, now);
        scroll_plane(scroll, 1, distance_bands, now);
        lanterns_fly(sprites + MASK_SPRITES, now, buttons);
        // Whatever time is left goes to the logo and the steering, in small steps. The second
        // check keeps another column from starting once the frame has changed.
        while (frame == now) {
            paint_next_logo_column();
            if (frame == now) paint_next_logo_column();
            lanterns_steer_next(now);
        }
    }
}
