// What is drawn in the lanterns' colours, the same on every machine: the name, the lanterns and the
// panel's lettering.
#pragma once

#include "../layout.h"
#include "canvas.h"

enum Glow : u8 {
    GLOW_DARK = 1,
    GLOW_EMBER,  // the first of six, each hotter
    GLOW_FLAME = GLOW_EMBER + 5,
    GLOW_DIM,
    GLOW_TEXT,
    GLOW_WHITE = GLOW_FLAME + int{GLOW_GLINT},
};
constexpr std::array<u16, 16> GLOW_PALETTE = {0x000, 0x002, 0xA22, 0xE42, 0xE82, 0xEA4,
                                              0xEC6, 0xEEA, 0x668, 0xCAA, 0xE86, 0xEA8,
                                              0xECA, 0xEEC, 0xEEE, 0xEEE};

inline bool glows(int colour) { return colour >= GLOW_EMBER && colour <= GLOW_FLAME; }

Canvas draw_logo(int width, int height);
Canvas draw_lantern(int width, int height, double size, int frame);
Canvas draw_letter(char letter, int colour = GLOW_TEXT);
Canvas draw_lamp(char button, bool lit);
