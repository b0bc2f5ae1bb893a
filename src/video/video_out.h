// The frame buffer, and the part of it that the host shows.
#pragma once

#include <array>

#include "common/types.h"

constexpr int VIDEO_MAX_WIDTH = 720;
constexpr int VIDEO_MAX_HEIGHT = 576;

constexpr u8 OUT_CHANGED_SIZE = 1;  // the host's geometry is to be worked out again
constexpr u8 OUT_CHANGED_MODE = 2;  // view and interlace are to be, at the next frame's start

alignas(64) inline std::array<u16, VIDEO_MAX_WIDTH * VIDEO_MAX_HEIGHT> host_frame_buffer;

struct OutputBitmap {
    u16* pixels = host_frame_buffer.data();  // RGB565
    int width = VIDEO_MAX_WIDTH;
    int height = VIDEO_MAX_HEIGHT;
    int pitch = VIDEO_MAX_WIDTH * sizeof(u16);
    int view_x = 0, view_y = 0;  // borders; a negative one crops
    int view_w = 0, view_h = 0;  // the active picture
    int prev_w = 0, prev_h = 0;  // the active picture at the last size check
    u8 changed = 0;
};

inline OutputBitmap video_out;

struct PictureSize {
    int width, height;
    bool operator==(const PictureSize&) const = default;
};

// The whole picture: borders, NTSC filter and second field included.
PictureSize video_picture_size();

// After the last active line: notes a change of the active size.
void video_check_size();

// After a change of a display setting: the side borders follow at once, the rest next frame.
void video_apply_view_settings();

enum NtscPreset : u8 {
    NTSC_PRESET_MONOCHROME,
    NTSC_PRESET_COMPOSITE,
    NTSC_PRESET_SVIDEO,
    NTSC_PRESET_RGB,
};

// Makes the NTSC filter ready for both widths. Choosing the same preset again costs nothing.
void ntsc_select_preset(NtscPreset preset);
