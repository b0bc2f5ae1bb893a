// Mode 4 and the TMS9918 modes, worked out one pixel at a time.
#include "video/picture_model.h"

namespace {

constexpr int WIDTH = 256;

// Relies on the order of the SystemHardware values. True up to HW_MASTER_SYSTEM, where some
// register bits below mask table addresses and tile numbers.
bool old_vdp(const Scene& s) { return s.hardware <= HW_MASTER_SYSTEM; }

// Two bits each of red, green and blue from the bottom up; times 5 spreads 0 to 3 over 0 to 15. So
// 0x0B, red 3 and green 2, gives 15, 10, 0.
u16 sms_colour(int c) { return rgb565(c % 4 * 5, c / 4 % 4 * 5, c / 16 % 4 * 5); }

// Mode 4.

u16 cram_colour(const Scene& s, int entry) {
    const int c = s.cram[entry];
    return s.hardware == HW_GAME_GEAR ? rgb565(c % 16, c / 16 % 16, c / 256 % 16) : sms_colour(c);
}

// Bit 1 of register 0 must be set, and just one of bits 4 and 3 of register 1: 0x10 gives 224
// lines, 0x08 gives 240, and 0x18 falls back to 192.
int mode4_height(const Scene& s) {
    const bool can_extend = !old_vdp(s) && s.hardware < HW_MEGA_DRIVE && s.bit(0, 1);
    if (!can_extend || s.bit(1, 4) == s.bit(1, 3)) return 192;
    return s.bit(1, 4) ? 224 : 240;
}

// A row is four bytes, one for each bit of the colour, with bit 7 leftmost. A `y` of 8 to 15 runs
// on into the next tile, as tall sprites need.
int planar_dot(const Scene& s, int tile, int x, int y) {
    int colour = 0;
    for (int plane = 0; plane < 4; ++plane) {
        colour += (s.vram[tile * 32 + y * 4 + plane] >> (7 - x) & 1) << plane;
    }
    return colour;
}

struct BackgroundDot {
    int entry = 0;
    bool covers_sprites = false;
};

BackgroundDot mode4_background(const Scene& s, int x, int line) {
    const int hscroll = s.bit(0, 6) && line < 16 ? 0 : s.regs[8];
    if (x < hscroll % 8) return {};
    const bool locked = s.bit(0, 7) && x - hscroll % 8 >= 192;
    const bool extended = mode4_height(s) > 192;
    const int plane_x = (x - hscroll + 256) % 256;
    const int plane_y = (line + (locked ? 0 : s.regs[9])) % (extended ? 256 : 224);

    int address = extended ? (s.regs[2] & 0x0C) * 0x400 + 0x700 : (s.regs[2] & 0x0E) * 0x400;
    address += plane_y / 8 * 64 + plane_x / 8 * 2;
    // Done after the row is added, so rows 16 and up repeat the rows from 0: row 16 starts 0x400
    // bytes in, the bit cleared here.
    if (old_vdp(s) && !s.bit(2, 0)) address &= ~0x400;
    const int name = s.vram[address] | s.vram[address + 1] << 8;
    const int colour = planar_dot(s, name % 512, name & 0x200 ? 7 - plane_x % 8 : plane_x % 8,
                                  name & 0x400 ? 7 - plane_y % 8 : plane_y % 8);
    // Priority counts only for dots that aren't colour 0; sprites show through the rest of the
    // tile.
    return {(name & 0x800 ? 16 : 0) + colour, name & 0x1000 && colour != 0};
}

std::array<int, WIDTH> mode4_sprites(const Scene& s, int line, u8& flags) {
    const int table = (s.regs[5] & 0x7E) * 0x80;
    const int zoom = s.bit(1, 0) && s.hardware < HW_MEGA_DRIVE ? 2 : 1;
    std::array<int, WIDTH> dots{};
    for (int number = 0, found = 0; number < 64; ++number) {
        const int y = s.vram[table + number];
        // Ends the list at 208 for 192 lines and at 240 for 224. For 240 lines the sum is 256,
        // which no byte reaches.
        if (y == mode4_height(s) + 16) break;
        const int row = line - 1 - (y >= 240 ? y - 256 : y);
        if (row < 0 || row >= (s.bit(1, 1) ? 16 : 8) * zoom) continue;
        if (++found > 8) {
            if (line > 0) flags |= OVERFLOW;
            break;
        }
        const int entry = table + (old_vdp(s) && !s.bit(5, 0) ? 0 : 128) + 2 * number;
        int tile = s.vram[entry + 1] + (s.bit(6, 2) ? 256 : 0);
        if (s.bit(1, 1)) tile &= ~1;
        if (old_vdp(s)) tile &= 0x13F | (s.regs[6] & 3) << 6;

        // Past the fourth sprite on a line the older VDPs double only the height.
        const int x_zoom = old_vdp(s) && found > 4 ? 1 : zoom;
        for (int i = 0; i < 8 * x_zoom; ++i) {
            const int x = s.vram[entry] - (s.bit(0, 3) ? 8 : 0) + i;
            const int colour = planar_dot(s, tile, i / x_zoom, row / zoom);
            if (x < 0 || x >= WIDTH || colour == 0) continue;
            if (dots[x] != 0) flags |= COLLISION;
            if (dots[x] == 0) dots[x] = colour;
        }
    }
    return dots;
}

// The TMS9918 modes.

u16 tms_colour(const Scene& s, int colour) {
    constexpr u16 SG1000[] = {0x0000, 0x0000, 0x2648, 0x5ECF, 0x52BD, 0x7BBE, 0xD289, 0x475E,
                              0xF2AA, 0xFBCF, 0xD60A, 0xE670, 0x2567, 0xC2F7, 0xCE59, 0xFFFF};
    constexpr u8 MASTER_SYSTEM[] = {0, 0, 8, 12, 16, 48, 1, 60, 2, 3, 5, 15, 4, 51, 21, 63};
    if (colour == 0) colour = s.regs[7] % 16;
    if (s.hardware >= HW_GAME_GEAR) return cram_colour(s, 16 + colour);
    return s.hardware < HW_MARK_III ? SG1000[colour] : sms_colour(MASTER_SYSTEM[colour]);
}

int tms_background(const Scene& s, int x, int line) {
    const bool text = s.bit(1, 4), blocks = s.bit(1, 3), thirds = s.bit(0, 1);
    if (text && (x < 8 || x >= 248)) return 0;
    const int column = text ? (x - 8) / 6 : x / 8, dot = text ? (x - 8) % 6 : x % 8;
    const int name = s.vram[s.regs[2] % 16 * 0x400 + line / 8 * (text ? 40 : 32) + column];

    const int third = line / 64;
    int section = s.regs[4] % 8;
    if (thirds) section = (section & 4) + (old_vdp(s) ? third & section : third);
    const int pattern = section * 0x800 + name * 8;

    int colours = s.vram[s.regs[3] * 64 + name / 8];
    if (thirds) {
        int offset = third * 0x800 + name * 8 + line % 8;
        if (old_vdp(s)) offset &= s.regs[3] % 128 * 64 + 63;
        colours = s.vram[s.regs[3] / 128 * 0x2000 + offset];
    }
    if (blocks) colours = s.vram[pattern + line / 4 % 8];
    // Comes last so that text's colours win over those of blocks; with both bits set, a cell is
    // four dots of one colour and two of the other.
    if (text) colours = s.regs[7];
    const bool set = blocks ? dot < 4 : s.vram[pattern + line % 8] >> (7 - dot) & 1;
    return set ? colours / 16 : colours % 16;
}

struct TmsSprites {
    std::array<int, WIDTH> dots{};
    u8 flags = 0, last_number = 0;
};

TmsSprites tms_sprites(const Scene& s, int line) {
    TmsSprites result;
    const int zoom = s.bit(1, 0) ? 2 : 1, size = (s.bit(1, 1) ? 16 : 8) * zoom;
    for (int number = 0, found = 0; number < 32 && !s.bit(1, 4); ++number) {
        const u8* entry = &s.vram[s.regs[5] % 128 * 128 + 4 * number];
        const int row = line - 1 - (entry[0] >= 224 ? entry[0] - 256 : entry[0]);
        const bool on_line = row >= 0 && row < size;
        // The list ends at Y 208 or at the fifth sprite on the line, and either one leaves its
        // number; 32 entries without them leave 0.
        if (entry[0] == 208 || (on_line && ++found > 4)) {
            if (entry[0] != 208) result.flags |= OVERFLOW;
            result.last_number = number;
            break;
        }
        const int pattern = s.regs[6] % 8 * 0x800 + (entry[2] & (s.bit(1, 1) ? 0xFC : 0xFF)) * 8;
        const int left = entry[1] - (entry[3] & 0x80 ? 32 : 0);
        for (int x = std::max(left, 0); on_line && x < std::min(left + size, WIDTH); ++x) {
            // A zoomed sprite that starts left of the screen pairs its dots by even x: with `left`
            // = -3, x = 0 and 1 both show dot 1, where plain division would give 1 and 2.
            const int pair_start = zoom == 2 && left < 0 ? x / 2 * 2 : x;
            const int dot = (pair_start - left) / zoom;
            if (result.dots[x] != 0) {
                result.flags |= COLLISION;
            } else if (s.vram[pattern + dot / 8 * 16 + row / zoom] >> (7 - dot % 8) & 1) {
                result.dots[x] = entry[3] % 16;
            }
        }
    }
    return result;
}

}  // namespace

Frame model_mode4(const Scene& s) {
    Frame frame{{WIDTH, mode4_height(s), {}}, std::vector<u8>(mode4_height(s))};
    for (int line = 0; line < frame.picture.height; ++line) {
        const auto sprites = mode4_sprites(s, line, frame.flags[line]);
        for (int x = 0; x < WIDTH; ++x) {
            auto [entry, covers_sprites] = mode4_background(s, x, line);
            if (sprites[x] != 0 && !covers_sprites) entry = 16 + sprites[x];
            // Applied after the sprites, so the blanked column hides them while their collisions
            // still count.
            if (x < 8 && s.bit(0, 5)) entry = 16 + s.regs[7] % 16;
            frame.picture.pixels.push_back(cram_colour(s, entry));
        }
    }
    return frame;
}

Frame model_tms(const Scene& s) {
    constexpr int HEIGHT = 192;
    Frame frame{{WIDTH, HEIGHT, {}}, {}};
    for (int line = 0; line < HEIGHT; ++line) {
        const TmsSprites sprites = tms_sprites(s, line);
        // The number comes from the search for the next line.
        frame.flags.push_back(sprites.flags |
                              tms_sprites(s, std::min(line + 1, HEIGHT - 1)).last_number);
        for (int x = 0; x < WIDTH; ++x) {
            int colour = sprites.dots[x] != 0 ? sprites.dots[x] : tms_background(s, x, line);
            if (x < 8 && s.bit(0, 5) && s.hardware >= HW_MARK_III) colour = 0;
            frame.picture.pixels.push_back(tms_colour(s, colour));
        }
    }
    return frame;
}
