// The pictures and sound that the host receives, and files to look at and listen to them.
#pragma once

#include <filesystem>
#include <vector>

#include "common/types.h"

struct Picture {
    int width = 0, height = 0;
    std::vector<u16> pixels;  // RGB565, row after row

    u16 at(int x, int y) const { return pixels.at(y * width + x); }
    bool operator==(const Picture&) const = default;
};

struct StereoSample {
    s16 left, right;
    bool operator==(const StereoSample&) const = default;
};
using Sound = std::vector<StereoSample>;  // at 44100 Hz

void write_png(const std::filesystem::path& path, const Picture& picture);
void write_wav(const std::filesystem::path& path, const Sound& sound);
