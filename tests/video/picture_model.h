// What the VDP should show, worked out one pixel at a time from the contents of its memories. It
// shares nothing with the renderer, and is written to be plain rather than fast.
#pragma once

#include <array>
#include <vector>

#include "common/machine.h"
#include "host/media.h"

struct Scene {
    SystemHardware hardware = HW_MEGA_DRIVE;
    std::array<u8, 24> regs{};
    std::vector<u8> vram;                 // by the VDP's own byte addresses
    std::array<u16, 64> cram{}, vsram{};  // as a program writes them

    bool bit(int index, int number) const { return regs[index] >> number & 1; }
};

constexpr u8 COLLISION = 0x20, OVERFLOW = 0x40;

struct Frame {
    Picture picture;
    std::vector<u8> flags;  // the sprite bits of a status read after each line
};

Frame model_mode5(const Scene& scene, bool odd_field);
Frame model_mode4(const Scene& scene);
Frame model_tms(const Scene& scene);
