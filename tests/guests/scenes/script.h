// A 68000 plays a music script that is all for one chip.
#pragma once

#include "layout.h"
#include "md.h"

typedef struct {
    const u8 *next, *loop_start;
} Script;

static inline void play_frame(Script* script, void (*write)(u8 reg, u8 value)) {
    for (;;) {
        switch (*script->next++) {
            case CUE_END_OF_FRAME: return;
            case CUE_LOOP_START: script->loop_start = script->next; break;
            case CUE_LOOP_END: script->next = script->loop_start; break;
            default: write(script->next[0], script->next[1]); script->next += 2;
        }
    }
}
