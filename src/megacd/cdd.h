// The CD drive: a head that moves over the disc 75 times a second, the command protocol that
// steers it, and its audio output.
#pragma once

#include <array>

#include "common/types.h"
#include "megacd/megacd.h"

enum CddStatus : u8 {
    CDD_STATUS_STOPPED = 0,  // without a disc
    CDD_STATUS_PLAY = 1,
    CDD_STATUS_SEEK = 2,
    CDD_STATUS_SCAN = 3,
    CDD_STATUS_PAUSE = 4,
    CDD_STATUS_TRAY_OPEN = 5,
    CDD_STATUS_READY = 9,  // stopped, with a disc
    CDD_STATUS_END = 12,
};

constexpr s32 CDD_SCAN_SPEED = 30;  // sectors a tick
constexpr s32 CDD_FULL_VOLUME = 1024;

struct CddState {
    u32 cycles;   // progress towards the next tick
    u32 latency;  // ticks until the head arrives
    s32 index;    // the track under the head; the disc's `last` in the lead-out
    s32 lba;      // the sector under the head
    s32 scan_offset;
    s32 volume;  // follows the fader, a step a sample
    CddStatus status;
    std::array<s16, 2> audio_out;
};

// The mechanism.
void cdd_reset();
void cdd_connect();
void cdd_run_line();
void cdd_stop();
void cdd_move_head(s32 lba);
void cdd_mute();
void cdd_save_state(StateWriter& stream);
void cdd_load_state(StateReader& stream);

// The protocol.
void cdd_reset_protocol();
void cdd_execute_command();

// The audio output.
void cdd_setup();
void cdd_render_audio(int samples);
