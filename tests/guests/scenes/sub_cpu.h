// The Mega CD's sub-CPU.
#pragma once

#include "gate_array.h"
#include "layout.h"
#include "md.h"

#define GATE8(offset) REG8(0xFF8000 + (offset))
#define GATE16(offset) REG16(0xFF8000 + (offset))
#define MEMORY_MODE GATE8(0x03)

enum { WORD_RAM = 0x080000 };

typedef enum { TO_WAVE_RAM = 4, TO_WORD_RAM = 7 } Destination;

void drive_start(void);
void drive_start_reading(u16 sector);
void drive_read_sectors(Destination destination, u16 offset, u16 count);
void drive_find_audio_track(void);
void drive_play_audio_track(void);
u8 drive_audible(void);
INTERRUPT void on_drive_interrupt(void);

// Draws one picture, whenever word RAM is the sub-CPU's.
void astrolabe_draw(u16 frame);
