// The lanterns that rise over the lake.
#pragma once

#include "lake.h"

enum { LANTERNS = 66, SPRITE_ORIGIN = 128 };

typedef struct {
    u16 y;
    u8 size, link;
    u16 cell, x;
} Sprite;

static inline u8 sprite_size(u8 columns, u8 rows) { return (columns - 1) << 2 | (rows - 1); }

void lanterns_release(void);
void lanterns_fly(Sprite sprites[LANTERNS], u16 frame, u8 buttons);
// Thinks about one lantern, so it can be called for as long as a frame has time left.
void lanterns_steer_next(u16 frame);
