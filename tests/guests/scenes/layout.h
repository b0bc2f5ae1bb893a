// What the asset tool and the 68000 programs agree on. Read as C and as C++.
#pragma once

// Video memory of the mode 5 scenes.
enum {
    TILE_LOGO = 1,  // 32 columns of 4 tiles
    TILE_PICTURE = TILE_LOGO + 128,
    TILE_LANTERNS = TILE_PICTURE + 144,            // far, middle and near, LANTERN_FRAMES of each
    TILE_LAMPS = TILE_LANTERNS + 4 * (4 + 4 + 9),  // dark then lit, for each button
    TILE_DIGITS = TILE_LAMPS + 16,
    TILE_COLON = TILE_DIGITS + 10,
    TILE_LANDSCAPE,

    VRAM_PLANE_A = 0xC000,
    VRAM_WINDOW = 0xD000,
    VRAM_PLANE_B = 0xE000,
    VRAM_SPRITES = 0xF000,
    VRAM_SCROLL = 0xFC00,

    CELL_PRIORITY = 0x8000,
    CELL_LAND = 0x2000,  // palettes; the sky has the first
    CELL_GLOW = 0x4000,
    CELL_PICTURE = 0x6000,

    LANDSCAPE_LINES = 208,  // the window has the rest
    PANEL_ROW = 26,
    PANEL_CLOCK_COLUMN = 17,
    PANEL_LAMP_COLUMN = 31,
    SKY_ENTRIES = 3,  // from colour 1 on: the H interrupt changes them every SKY_LINES
    SKY_LINES = 4,
    LANTERN_FRAMES = 4,
    LOGO_COLUMNS = 32,
    LOGO_LINES = 32,
    GLOW_GLINT = 8,  // added to a colour of the logo, gives its brighter twin
};

// A coprocessor's picture: three strips, each of 12 columns of 4 tiles.
enum { PICTURE_SIZE = 96, PICTURE_STRIP_LINES = 32, PICTURE_BYTES = 96 * 96 / 2 };

// A run of lines that scroll together, and ripple or sway about their common position.
struct Band {
    unsigned char lines;       // 0 ends the list
    unsigned char speed;       // 1/64 pixel a frame
    unsigned char sway;        // pixels, up to 7
    unsigned char phase_step;  // 1/256 turn a line
};

// A music script is a list of cues. The first three are one byte; the others go on with a register
// and a value.
enum Cue {
    CUE_END_OF_FRAME,
    CUE_LOOP_START,
    CUE_LOOP_END,
    CUE_FM,
    CUE_FM_UPPER,  // the YM2612's second register bank
    CUE_PSG,
    CUE_DRUM,  // the sample's 256-byte page in the sound bank, and its level
    CUE_PCM,
};
enum { TUNE_FRAMES = 1152 };

// The disc's data track, in sectors, and where the astrolabe's sectors go in word RAM.
enum {
    SECTOR_BYTES = 2048,
    SECTOR_ASTROLABE = 16,
    ASTROLABE_SECTORS = 6,
    SECTOR_WAVE = SECTOR_ASTROLABE + ASTROLABE_SECTORS,
    WAVE_SECTORS = 2,

    ASTROLABE_LAYERS = 3,
    ASTROLABE_MAPS = 0x200,  // a map of 8 x 8 stamps for each layer
    ASTROLABE_MAP_BYTES = 128,
    ASTROLABE_PLASMA = 0x400,  // the stamp that the sub-CPU paints
    ASTROLABE_STAMP_BYTES = 512,
    ASTROLABE_PLASMA_COLOUR = 1,  // the first of 8
};
