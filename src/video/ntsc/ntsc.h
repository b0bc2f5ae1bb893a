// The NTSC filter: a line as a television would show it, with its blur, fringes and artifacts.
#pragma once

#include <span>

#include "common/types.h"

// The wide filter is for 320-pixel lines and makes 8 pixels of 4; the narrow one makes 7 of 3.
constexpr int ntsc_width_wide(int width) { return width / 4 * 8; }
constexpr int ntsc_width_narrow(int width) { return (width / 3 + 1) * 7; }

// Each filters a line of pixel codes into a row of RGB565 pixels.
void ntsc_blit_wide(std::span<const u8> codes, std::span<u16> row);
void ntsc_blit_narrow(std::span<const u8> codes, std::span<u16> row);
