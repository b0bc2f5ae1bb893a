// A picture of colour numbers, and the tiles cut from it. Colour 0 is transparent.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "assets.h"

using Tile = std::array<u8, 64>;

struct Canvas {
    int width, height;
    Bytes pixels = Bytes(size_t(width * height));

    // Wraps from side to side, as a scrolling plane does.
    size_t index(int x, int y) const { return size_t(y * width + (x % width + width) % width); }
    u8 get(int x, int y) const { return y >= 0 && y < height ? pixels[index(x, y)] : 0; }
    void set(int x, int y, int colour) {
        if (colour && y >= 0 && y < height) pixels[index(x, y)] = u8(colour);
    }

    void paint(int top, int bottom, auto colour_at) {
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < width; ++x) set(x, y, colour_at(x, y));
        }
    }
    void paint(auto colour_at) { paint(0, height, colour_at); }

    Tile tile(int column, int row) const {
        Tile tile;
        for (int i = 0; i < 64; ++i) tile[i] = get(column * 8 + i % 8, row * 8 + i / 8);
        return tile;
    }

    // The order of a sprite's or a stamp's cells.
    std::vector<Tile> tiles_by_column() const {
        std::vector<Tile> tiles;
        for (int column = 0; column < width / 8; ++column) {
            for (int row = 0; row < height / 8; ++row) tiles.push_back(tile(column, row));
        }
        return tiles;
    }
};

// Ordered-dither threshold, between 0 and 1.
inline double dither(int x, int y) {
    constexpr int order[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (order[y & 3][x & 3] + 0.5) / 16;
}

// Two pixels a byte, as mode 5 and the Mega CD keep them.
inline Bytes packed(std::span<const Tile> tiles) {
    Bytes bytes;
    for (const Tile& tile : tiles) {
        for (int i = 0; i < 64; i += 2) bytes.push_back(u8(tile[i] << 4 | tile[i + 1]));
    }
    return bytes;
}

// The tiles in video memory. A landscape's cells share the ones that they have in common.
struct TileSet {
    std::vector<Tile> tiles;

    int size() const { return int(tiles.size()); }
    void add(const Canvas& canvas) {
        for (const Tile& tile : canvas.tiles_by_column()) tiles.push_back(tile);
    }
    int share(const Tile& tile, int first) {
        const auto found = std::find(tiles.begin() + first, tiles.end(), tile);
        if (found != tiles.end()) return int(found - tiles.begin());
        tiles.push_back(tile);
        return size() - 1;
    }
};
