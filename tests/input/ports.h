// What the controller tests share: the host's type ids, and guest openings.
#pragma once

#include <gmock/gmock.h>

#include "host/console.h"
#include "host/program_68k.h"
#include "host/program_z80.h"

using testing::ElementsAre;

enum ControllerId : unsigned {
    ID_EMPTY = 0,
    ID_MOUSE = 2,
    ID_PAD_3 = 257,
    ID_PAD_6 = 513,
    ID_PAD_2 = 769,
    ID_4WAY_3 = 1025,
    ID_4WAY_6 = 1281,
    ID_TEAM_3 = 1537,
    ID_TEAM_6 = 1793,
    ID_MASTER_TAP = 2049,
    ID_PHASER = 260,
    ID_MENACER = 516,
    ID_JUSTIFIERS = 772,
    ID_PADDLE = 261,
    ID_SPORTS_PAD = 517,
    ID_XE1AP = 773,
};

// Both openings end a few frames in, when the host's input has been polled.
inline Program68k md_program() {
    return Program68k{}.vdp_register(1, 0x04).vdp_register(12, 0x81).wait_frames(4);
}
inline ProgramZ80 ms_program() { return ProgramZ80{}.wait_frames(4); }

// Makes `pins` outputs without an edge on any of them: they idle high.
inline void drive_high(Program68k& program, u32 port, u8 pins) {
    program.write8(port, pins).write8(control_of(port), pins);
}

// The eight reads of a 6-button pad's cycle, TH high first. Leaves TH low.
inline void read_pad(Program68k& program, u32 port) {
    for (int step = 0; step < 4; ++step) {
        program.write8(port, 0x40).read8(port).write8(port, 0x00).read8(port);
    }
}

inline const Report IDLE_PAD_3 = {0x7F, 0x33, 0x7F, 0x33, 0x7F, 0x33, 0x7F, 0x33};
inline const Report IDLE_PAD_6 = {0x7F, 0x33, 0x7F, 0x33, 0x7F, 0x30, 0x7F, 0x3F};

// A guest that reads the pad in each of these ports.
inline Program68k pad_reader(std::initializer_list<u32> ports) {
    Program68k program = md_program();
    for (const u32 port : ports) {
        drive_high(program, port, 0x40);
        read_pad(program, port);
    }
    return program;
}

inline Report joined(std::initializer_list<Report> parts) {
    Report whole;
    for (const Report& part : parts) whole.insert(whole.end(), part.begin(), part.end());
    return whole;
}

inline Report masked(Report report, u16 mask) {
    for (u16& value : report) value &= mask;
    return report;
}

// Moves a mouse or a gun during one frame.
inline void move(Console& console, unsigned player, unsigned device, s16 x, s16 y) {
    console.set_input(player, device, 0, 0, x);
    console.set_input(player, device, 0, 1, y);
    console.run_frames(1);
    console.set_input(player, device, 0, 0, 0);
    console.set_input(player, device, 0, 1, 0);
}
