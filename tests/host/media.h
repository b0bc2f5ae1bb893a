// The pictures and sound that the host receives, and files to look at and listen to them.
#pragma once

#include <filesystem>
#include <utility>
#include <vector>

#include "host/bytes.h"

struct Picture {
    int width = 0, height = 0;
    std::vector<u16> pixels;  // RGB565, row after row

    u16 at(int x, int y) const { return pixels.at(y * width + x); }
    bool operator==(const Picture&) const = default;
};

inline std::pair<int, int> size_of(const Picture& picture) {
    return {picture.width, picture.height};
}

// Red, green and blue from 0 to 15.
constexpr u16 rgb565(int r, int g, int b) {
    return (r * 17 >> 3) << 11 | (g * 17 >> 2) << 5 | b * 17 >> 3;
}

struct StereoSample {
    s16 left, right;
    bool operator==(const StereoSample&) const = default;
};
using Sound = std::vector<StereoSample>;
constexpr u32 SAMPLES_PER_SECOND = 44100;

void write_png(const std::filesystem::path& path, const Picture& picture);

// Reads a screenshot, back in the 16-bit colours that it was made from.
Picture read_png(const std::filesystem::path& path);

void write_wav(const std::filesystem::path& path, const Sound& sound);

// Puts a header before 16-bit stereo samples.
Bytes as_wav(const Bytes& samples);
