// Changes made while the picture is being drawn.
#include <gmock/gmock.h>

#include "bus/bus.h"
#include "cart/cartridge.h"
#include "video/picture_model.h"
#include "video/vdp_rig.h"

namespace {

using testing::ElementsAre;

// Writes to the VDP at chosen clocks within a line and checks which pixels of the finished frame
// still show the old state. set_up() builds a fresh VDP with a red picture, place_sprites() lays
// green sprites over it, frame_with() acts on one line of a frame, and row() or pixel() then reads
// the result. What a test leaves in the VDP carries over to its next frame. The last two tests
// swap in a Master System, whose accesses come from the Z80.
constexpr u16 BLACK = 0, RED = rgb565(14, 0, 0), GREEN = rgb565(0, 14, 0), BLUE = rgb565(0, 0, 14);
constexpr u16 SPRITE_TABLE = 0xD000;

// A row as runs of one colour: {colour, length}.
using Runs = std::vector<std::pair<u16, int>>;

class Raster : public testing::Test {
protected:
    // Tiles 1 to 4 are red, and 5 to 8 green. Plane A is red, and the backdrop black. There is an
    // empty name table at $4000 and one at $6000 whose first row only is green.
    void set_up(bool h40) {
        vdp = VdpRig{};
        vdp.enter_mode5(h40);
        vdp.set({{2, 0x08}, {4, 0x02}, {5, SPRITE_TABLE >> 9}, {13, 0x3F}});
        vdp.write(WRITE_CRAM, 2, {0x00E, 0x0E0, 0xE00});
        vdp.write(WRITE_VRAM, 32, Words(64, 0x1111));
        vdp.write(WRITE_VRAM, 160, Words(64, 0x2222));
        vdp.write(WRITE_VRAM, 0x2000, Words(1024, 1));
        vdp.write(WRITE_VRAM, 0x6000, Words(32, 5));
        vdp.set(1, 0x44);
    }

    // Green sprites of 32 x 8 pixels from line 100 on.
    void place_sprites(const std::vector<int>& xs, u16 table = SPRITE_TABLE) {
        Words words;
        for (u16 n = 1; const int x : xs) {
            words.insert(words.end(), {228, u16(0x0C00 | n++ % xs.size()), 5, u16(x + 128)});
        }
        vdp.write(WRITE_VRAM, table, words);
    }

    void frame_with(int line, u32 clock, const std::function<void()>& action) {
        vdp.run_frame([&](int now) {
            vdp.set_time(time_at(now, clock));
            if (now == line) action();
        });
    }

    Runs row(int y) const {
        Runs runs;
        for (int x = 0; x < video_picture_size().width; ++x) {
            if (runs.empty() || runs.back().first != vdp.pixel(x, y)) {
                runs.push_back({vdp.pixel(x, y), 0});
            }
            ++runs.back().second;
        }
        return runs;
    }

    VdpRig vdp;
};

TEST_F(Raster, WritesChangeTheirOwnLineOnlyUpTo860Clocks) {
    const struct {
        const char* name;
        std::function<void()> before, change;
        u16 from, to;
    } cases[] = {
        {"colour", [] {}, [&] { vdp.write(WRITE_CRAM, 2, {0xE00}); }, RED, BLUE},
        {"plane A", [] {}, [&] { vdp.set(2, 0x10); }, RED, BLACK},
        {"plane B", [&] { vdp.set(2, 0x10); }, [&] { vdp.set(4, 0x01); }, BLACK, RED},
        {"window",
         [&] {
             vdp.set({{3, 0x10}, {17, 0x80}});
         },
         [&] { vdp.set(3, 0x08); }, BLACK, RED},
        {"backdrop", [&] { vdp.set(1, 0x04); }, [&] { vdp.set(7, 3); }, BLACK, BLUE},
        {"column scroll",
         [&] {
             vdp.set({{2, 0x18}, {11, 0x04}});
         },
         [&] { vdp.write(WRITE_VSRAM, 0, {256 - 100}); }, BLACK, GREEN},
    };
    for (const auto& [name, before, change, from, to] : cases) {
        for (const u32 clock : {860, 861}) {
            set_up(true);
            before();
            frame_with(100, clock, change);
            EXPECT_THAT((Words{vdp.pixel(3, 99), vdp.pixel(3, 100), vdp.pixel(3, 101)}),
                        ElementsAre(from, clock == 860 ? to : from, to))
                << name << " at " << clock;
        }
    }
}

TEST_F(Raster, DisplaySwitchSplitsTheLineWhereTheBeamIs) {
    for (const auto& [width, x] : {std::pair{320, 96}, {256, 80}}) {
        set_up(width == 320);
        frame_with(100, 1500, [&] { vdp.set(1, 0x04); });
        EXPECT_EQ(row(100), (Runs{{RED, x}, {BLACK, width - x}}));
        // The display is still off from the frame before, so this one starts out black.
        frame_with(100, 1500, [&] { vdp.set(1, 0x44); });
        EXPECT_EQ(row(100), (Runs{{BLACK, x}, {RED, width - x}}));
    }
}

TEST_F(Raster, DisplaySwitchedOnLateShowsFewerSprites) {
    // One clock later the line loses two of its six sprites: 6 x 32 = 192 pixels become 4 x 32 =
    // 128. The next line has them all again.
    for (const auto& [clock, sprite_pixels] : {std::pair{360, 192}, {361, 128}}) {
        set_up(true);
        place_sprites({0, 32, 64, 96, 128, 160});
        frame_with(100, clock, [&] { vdp.set({{1, 0x04}, {1, 0x44}}); });
        EXPECT_EQ(row(100), (Runs{{GREEN, sprite_pixels}, {RED, 320 - sprite_pixels}}));
        EXPECT_EQ(row(101), (Runs{{GREEN, 192}, {RED, 128}}));
    }
}

TEST_F(Raster, SpritesAreFoundALineAhead) {
    set_up(true);
    place_sprites({0});
    frame_with(102, 100, [&] { vdp.write(WRITE_VRAM, SPRITE_TABLE, {0}); });
    EXPECT_EQ(vdp.pixel(0, 103), GREEN);
    EXPECT_EQ(vdp.pixel(0, 104), RED);
}

TEST_F(Raster, MovedSpriteTableKeepsItsCachedPositionsAndSizes) {
    set_up(true);
    place_sprites({0});
    vdp.write(WRITE_VRAM, 0xE000, {128, 0x0000, 5, 128 + 40});
    vdp.set(5, 0xE000 >> 9);
    vdp.run_frame();
    EXPECT_EQ(row(0), (Runs{{RED, 320}}));
    EXPECT_EQ(row(100), (Runs{{RED, 40}, {GREEN, 32}, {RED, 248}}));
}

TEST_F(Raster, SpriteAcrossAnEdgeDoesNotCollideWithItself) {
    set_up(true);
    place_sprites({-20, 310});
    vdp.run_frame();
    EXPECT_EQ(row(101), (Runs{{GREEN, 12}, {RED, 298}, {GREEN, 10}}));
    EXPECT_FALSE(vdp.status() & COLLISION);
}

TEST_F(Raster, LateChangeOfWidthWaitsForTheNextFrame) {
    for (const auto& [clock, width] : {std::pair{860, 256}, {861, 320}}) {
        set_up(true);
        frame_with(100, clock, [&] { vdp.set(12, 0); });
        EXPECT_EQ(video_picture_size().width, width);
        vdp.run_frame();
        EXPECT_EQ(video_picture_size().width, 256);
    }
}

// The sprites that were found under one mode are drawn under the next.
TEST_F(Raster, SpritesStayWithinMemoryWhenTheModeChangesUnderThem) {
    set_up(true);
    vdp.set(5, 0x7F);
    Words table;
    for (u16 n = 1; n <= 80; ++n) {
        // Sprite 0 links to sprite 79, which ends the list. Register 5 means $FC00 at 320 pixels
        // but $FE00 at 256, where entry 79 would lie at $FE00 + 79 x 8 = $10078, beyond the 64 KB
        // of VRAM.
        table.insert(table.end(), {228, u16(0x0F00 | (n == 1 ? 79 : 0)), 0xFFFF, 511});
    }
    vdp.write(WRITE_VRAM, 0xFC00, table);
    vdp.run_frame([&](int line) {
        vdp.set_time(time_at(line, 2000));
        if (line == 101) vdp.set(12, 0);
        if (line == 120) vdp.set({{6, 0xFF}, {1, 0x40}});
    });
    EXPECT_EQ(row(50), (Runs{{RED, 320}}));
}

TEST_F(Raster, LeavingMode5AfterALineFullOfSpritesKeepsTheRegionFlag) {
    set_up(true);
    place_sprites(std::vector<int>(10, 0));
    frame_with(101, 2000, [&] { vdp.set(1, 0x40); });
    EXPECT_FALSE(vdp.status() & VDP_STATUS_PAL);
}

// Tile 0 is the whole background of a Master System picture.
void write_solid_tile(VdpRig& vdp, u8 plane_0) {
    Words tile(32);
    for (int row = 0; row < 8; ++row) tile[4 * row] = plane_0;
    vdp.write(WRITE_VRAM, 0, tile);
}

TEST_F(Raster, Z80AccessThatRunsIntoALineDrawsItFirst) {
    const struct {
        u32 time;
        bool scroll, glasses, drawn;
    } cases[] = {
        {time_at(99, 3419), false, false, false}, {time_at(100), false, false, true},
        {time_at(99, 3404), true, false, false},  {time_at(99, 3405), true, false, true},
        {time_at(100), false, true, false},
    };
    for (const auto& [time, scroll, glasses, drawn] : cases) {
        vdp = VdpRig{HW_MASTER_SYSTEM};
        // Set after the rig is built, because its constructor clears the flags and work RAM.
        cartridge.feature_flags = glasses ? CART_FLAG_3D_GLASSES : CART_FLAG_TEREBI_TABLET;
        work_ram[0x1FFB] = 0xFF;
        vdp.write(WRITE_CRAM, 1, {0x3F});
        write_solid_tile(vdp, 0xF0);
        vdp.set(1, 0x40);
        vdp.begin_frame();
        vdp.begin_line(99);
        vdp.set_time(time);
        scroll ? vdp.set(8, 4) : write_solid_tile(vdp, 0x0F);
        EXPECT_EQ(vdp_current_line, drawn ? 100 : 99);
        // Pixel 16 begins a tile, so it is white under the old tile and scroll and black under the
        // new. White therefore proves that the line was drawn before the change; 0 means it is not
        // drawn yet.
        EXPECT_EQ(vdp.pixel(16, 100), drawn ? 0xFFFF : 0);
    }
}

TEST_F(Raster, TilesWrittenJustBeforeLeavingMode4ShowOnReturn) {
    vdp = VdpRig{HW_MASTER_SYSTEM};
    vdp.write(WRITE_CRAM, 1, {0x3F});
    vdp.set(1, 0x40);
    vdp.run_frame();
    write_solid_tile(vdp, 0xFF);
    vdp.set(0, 0x00);
    vdp.run_frame();
    vdp.set(0, 0x04);
    vdp.run_frame();
    EXPECT_EQ(row(100), (Runs{{0xFFFF, 256}}));
}

}  // namespace
