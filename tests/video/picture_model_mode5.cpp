// Mode 5, worked out one pixel at a time.
#include <map>
#include <utility>

#include "video/picture_model.h"

namespace {

struct Dot {
    int colour = 0, palette = 0;
    bool priority = false;

    int entry() const { return palette * 16 + colour; }
};

// One frame of one scene. sprite_dots passes on whether a line used up its dots, so frame() must
// take the lines in order. Holds a reference to the scene, which has to outlive the object.
class Mode5 {
public:
    Mode5(const Scene& scene, bool odd_field) : s(scene), field(odd_field) {}

    Frame frame() {
        const int height = s.bit(1, 3) ? 240 : 224;
        Frame frame{{width, height, {}}, std::vector<u8>(height)};

        // The last line of the frame before has a say in the first line's masking.
        u8 ignored = 0;
        sprite_dots(height - 1, ignored, ignored);
        for (int line = 0; line < height; ++line) {
            // The search for sprites is a line ahead of the drawing.
            const auto sprites =
                sprite_dots(line, frame.flags[std::max(line - 1, 0)], frame.flags[line]);
            for (int x = 0; x < width; ++x) {
                const Dot sprite = sprites.contains(x) ? sprites.at(x) : Dot{};
                frame.picture.pixels.push_back(pixel(x, line, sprite));
            }
        }
        return frame;
    }

private:
    int word(int address) const {
        return s.vram[address % 0x10000] << 8 | s.vram[(address + 1) % 0x10000];
    }

    // A dot of a block of cells, of which the name word gives the first.
    Dot cell_dot(int name, int x, int line, int cells_wide = 1, int cells_high = 1) const {
        const int cell_height = double_res ? 16 : 8;
        int y = double_res ? 2 * line + field : line;
        // Flips turn the whole block, so the order of its cells is reversed too. Cells are
        // numbered down each column: in a block three high, x = 9 and y = 17 give cell 3 + 2 = 5.
        if (name & 0x0800) x = cells_wide * 8 - 1 - x;
        if (name & 0x1000) y = cells_high * cell_height - 1 - y;
        const int cell = (name & 0x7FF) + x / 8 * cells_high + y / cell_height;
        const int byte = s.vram[((cell * cell_height + y % cell_height) * 4 + x % 8 / 2) % 0x10000];
        return {x % 2 ? byte & 15 : byte >> 4, name >> 13 & 3, name >= 0x8000};
    }

    // `first_column` is where the plane begins: 0, or the right edge of the window.
    Dot plane_dot(bool plane_b, int x, int line, int first_column) const {
        const int table_rows[] = {0, line % 8, line / 8 * 8, line};
        const int hscroll =
            word((s.regs[13] & 63) * 0x400 + table_rows[s.regs[11] & 3] * 4 + plane_b * 2);
        // Is -1 for the dots before the first whole column: a fine scroll of 5 puts x = 0 to 4
        // there.
        const int column = (x - hscroll % 16 + 16) / 16 - 1;

        int vscroll = s.vsram[plane_b];
        if (s.bit(11, 2)) {
            vscroll = column >= first_column ? s.vsram[2 * column + plane_b]
                      : width == 320         ? s.vsram[38] & s.vsram[39]
                                             : 0;
        }
        // The broken column beside a left-hand window takes its dots from 16 further on. With the
        // window's edge at 64 and a fine scroll of 5, that is x = 64 to 68.
        if (first_column > 0 && column < first_column) x += 16;

        const int widths[] = {32, 64, 32, 128}, strides[] = {64, 128, 1, 256};
        const int size = s.regs[16];
        const int plane_x = (x - hscroll + 0x10000) % (widths[size & 3] * 8);
        const int plane_y = ((vscroll >> double_res) + line) & ((size >> 4 & 3) << 8 | 0xFF);
        const int base = plane_b ? (s.regs[4] & 7) * 0x2000 : (s.regs[2] >> 3 & 7) * 0x2000;
        const int row = plane_y / 8 * strides[size & 3] % 0x2000 / 64 * 64;
        return cell_dot(word(base + row + plane_x / 8 * 2), plane_x % 8, plane_y % 8);
    }

    Dot plane_a_or_window(int x, int line) const {
        const int edge_x = s.regs[17] & 31, edge_y = s.regs[18] & 31;
        // The plane shows only where both tests put the dot outside the window; edges of 0 with
        // bit 7 clear leave no window.
        if ((x >= edge_x * 16) != s.bit(17, 7) && (line >= edge_y * 8) != s.bit(18, 7)) {
            return plane_dot(false, x, line, s.bit(17, 7) ? 0 : edge_x);
        }
        const int base = (s.regs[3] & (width == 320 ? 0x3C : 0x3E)) * 0x400;
        const int cell = line / 8 * (width == 320 ? 64 : 32) + x / 8;
        return cell_dot(word(base + 2 * cell), x % 8, line % 8);
    }

    std::map<int, Dot> sprite_dots(int line, u8& search_flags, u8& drawing_flags) {
        const int table = (s.regs[5] & (width == 320 ? 0x7E : 0x7F)) * 0x200;
        std::map<int, Dot> dots;
        bool may_mask = std::exchange(previous_line_ran_out, false), masked = false;
        int found = 0, budget = width, number = 0;
        // Bounds the walk, as links may form a loop.
        for (int step = 0; step < width / 4; ++step) {
            const int entry = table + 8 * number, size = s.vram[entry + 2];
            const int wide = size / 4 % 4 + 1, high = size % 4 + 1;
            const int row = line + 128 - (word(entry) >> double_res) % 512;
            if (row >= 0 && row < 8 * high) {
                if (++found > width / 16) {
                    search_flags |= OVERFLOW;
                    break;
                }
                const int left = word(entry + 6) % 512 - 128;
                // X 0 hides this sprite and those after it only if an earlier sprite on the line
                // had another X, or the line before used up its dots. Hidden sprites still use up
                // dots.
                if (left != -128) may_mask = true;
                if (left == -128 && may_mask) masked = true;
                const bool shown = !masked && left > -8 * wide && left < width;
                for (int i = 0; i < 8 * wide && budget > 0; ++i, --budget) {
                    const Dot dot = cell_dot(word(entry + 4), i, row, wide, high);
                    if (!shown || dot.colour == 0) continue;
                    // The earlier sprite keeps the dot. Keys may lie outside the picture, so
                    // overlaps there collide too.
                    if (!dots.emplace(left + i, dot).second) drawing_flags |= COLLISION;
                }
            }
            number = s.vram[entry + 3] % 128;
            if (number == 0 || number >= width / 4) break;
        }
        previous_line_ran_out = budget == 0;
        return dots;
    }

    // Brightness is 0 in shadow, 1 normally and 2 when highlighted.
    u16 colour(int entry, int brightness) const {
        const auto level = [&](int shift) {
            const int c = s.cram[entry] >> shift & (s.bit(0, 2) ? 7 : 1);
            // For a level of 7: 7 in shadow, 14 normally, 14 highlighted; for 0: 0, 0 and 7.
            return std::array{c, 2 * c, c + 7}[brightness];
        };
        return rgb565(level(1), level(5), level(9));
    }

    u16 pixel(int x, int line, Dot sprite) const {
        const int backdrop = s.regs[7] % 64;
        if (x < 8 && s.bit(0, 5)) return colour(backdrop, 1);

        const Dot a = plane_a_or_window(x, line), b = plane_dot(true, x, line, 0);
        Dot back;
        // Later dots overwrite earlier ones: low B, low A, high B, high A.
        for (const bool priority : {false, true}) {
            for (const Dot& dot : {b, a}) {
                if (dot.colour != 0 && dot.priority == priority) back = dot;
            }
        }
        const int back_entry = back.colour != 0 ? back.entry() : backdrop;
        const bool sprite_shows = sprite.colour != 0 && (sprite.priority || !back.priority);
        if (!s.bit(12, 3)) return colour(sprite_shows ? sprite.entry() : back_entry, 1);

        // A plane's priority counts here even where its dot is transparent.
        const int lit = a.priority || b.priority;
        if (!sprite_shows) return colour(back_entry, lit);
        // Entries 62 and 63, palette 3's colours 14 and 15, aren't drawn: the first brightens what
        // lies behind by a step, the second puts it in shadow.
        if (sprite.entry() == 62) return colour(back_entry, lit + 1);
        if (sprite.entry() == 63) return colour(back_entry, 0);
        return colour(sprite.entry(), lit || sprite.priority || sprite.colour == 14);
    }

    // Has to stay first: width and double_res read it as they are initialised.
    const Scene& s;
    const int field;
    const int width = s.bit(12, 0) ? 320 : 256;
    const bool double_res = s.bit(12, 1) && s.bit(12, 2);
    bool previous_line_ran_out = false;
};

}  // namespace

Frame model_mode5(const Scene& scene, bool odd_field) { return Mode5{scene, odd_field}.frame(); }
