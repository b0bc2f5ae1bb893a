// The control, data and status ports, the interrupts, the HV counter and the FIFO.
#include <gmock/gmock.h>

#include "cpu68k/cpu68k.h"
#include "cpuz80/cpuz80.h"
#include "video/picture_model.h"
#include "video/vdp_rig.h"

namespace {

using testing::ElementsAre;

TEST(Ports, WordsAtOddAddressesAreSwappedAndAddressesWrap) {
    VdpRig vdp;
    vdp.enter_mode5(true);
    // An odd address swaps the bytes, so 0x1234 lands at 0xFFFE as 0x3412. The step of 2 then
    // wraps to 0x0001, where 0x5678 is swapped in the same way.
    vdp.write(WRITE_VRAM, 0xFFFF, {0x1234, 0x5678});
    EXPECT_THAT(vdp.read(READ_VRAM, 0xFFFE, 2), ElementsAre(0x3412, 0x7856));
    vdp.write(WRITE_CRAM, 0x7E, {0x0E02, 0x00A4});
    // Four zeros fill the FIFO, whose oldest word would otherwise lend its bits to the CRAM read.
    vdp.write(WRITE_VRAM, 0x100, {0, 0, 0, 0});
    EXPECT_THAT(vdp.read(READ_CRAM, 0x7E, 2), ElementsAre(0x0E02, 0x00A4));
}

TEST(Ports, ReadsTakeTheirSpareBitsFromTheOldestFifoWord) {
    VdpRig vdp;
    vdp.enter_mode5(true);
    vdp.write(WRITE_CRAM, 0, {0x0248});
    vdp.write(WRITE_VSRAM, 0, {0x4123, 0x0456});
    // Of the last four words 0xA5FF is the oldest. CRAM keeps nine bits of 0x0248 and takes the
    // rest, 0xA111, from it: together 0xA359. VSRAM keeps eleven bits and takes 0xA000.
    vdp.write(WRITE_VRAM, 0, {0xA5FF, 0x1122, 0, 0});
    EXPECT_THAT(vdp.read(READ_CRAM, 0, 1), ElementsAre(0xA359));
    EXPECT_THAT(vdp.read(READ_VSRAM, 2, 1), ElementsAre(0xA456));
    EXPECT_THAT(vdp.read(READ_VSRAM, 0x52, 1), ElementsAre(0xA123)) << "past the end";
    EXPECT_THAT(vdp.read(READ_VRAM_BYTE, 2, 1), ElementsAre(0xA522));
    EXPECT_THAT(vdp.read(READ_VRAM | BY_COPY, 0, 1), ElementsAre(0)) << "no such code";
}

TEST(Ports, StatusReadAbandonsHalfACommand) {
    VdpRig vdp;
    vdp.enter_mode5(true);
    vdp.control(0x4000);
    vdp.status();
    // Were the half still waiting, this register write would complete it instead of setting
    // register 15.
    vdp.set(15, 6);
    EXPECT_EQ(vdp_regs[15], 6);
}

TEST(Ports, EveryEightBitAccessAbandonsHalfACommand) {
    const std::function<void()> accesses[] = {
        [] { vdp_read_status_z80(cpu_z80.cycles); },
        [] { vdp_hook_data_read_z80(); },
        [] { vdp_hook_data_write_z80(0); },
    };
    for (const auto& [hardware, port] : {std::pair{HW_SG1000, &vdp_write_control_tms},
                                         {HW_MASTER_SYSTEM, &vdp_write_control_sms},
                                         {HW_MEGA_DRIVE_MS, &vdp_write_control_z80_md}}) {
        for (const auto& access : accesses) {
            VdpRig vdp{hardware};
            port(0x12);
            access();
            vdp.set(6, 0x34);
            EXPECT_EQ(vdp_regs[6], 0x34) << +hardware;
        }
    }
}

TEST(Ports, Mode4HidesTheHighRegistersAndRotatesThe68000sAddress) {
    VdpRig vdp;
    vdp.set(15, 6);
    vdp.write(WRITE_VRAM, 0x0202, {0x1234});
    // 0x1234 twice shows the address moving by 1, within the same word, so the 6 sent to register
    // 15 had no effect.
    EXPECT_THAT(vdp.read(READ_VRAM, 0x0202, 3), ElementsAre(0x1234, 0x1234, 0));
    vdp.enter_mode5(false);
    // Mode 4 moved bit 9 of the address down to bit 2, so mode 5 finds 0x0202's word at 0x0006.
    EXPECT_THAT(vdp.read(READ_VRAM, 0x0006, 1), ElementsAre(0x1234));
}

TEST(Ports, Z80ReachesMode5AByteAtATime) {
    VdpRig vdp{HW_MEGA_DRIVE_MS};
    vdp.enter_mode5(false);
    vdp.set(15, 1);
    vdp.write(WRITE_VRAM, 0xC001, {0x12, 0x34});
    vdp.write(WRITE_CRAM, 0, {0xFF, 0x03});
    vdp.write(WRITE_VSRAM, 3, {0x56, 0x78});
    EXPECT_THAT(vdp.read(READ_VRAM, 0xC000, 3), ElementsAre(0, 0x12, 0x34));
    EXPECT_THAT(vdp.read(READ_VRAM, 0x0001, 1), ElementsAre(0));
    EXPECT_THAT(vdp.read(READ_CRAM, 0, 2), ElementsAre(0xEE, 0x02));
    EXPECT_THAT(vdp.read(READ_VSRAM, 2, 3), ElementsAre(0, 0x56, 0x78));
    vdp.run_frame();
    EXPECT_EQ(vdp.pixel(0, 0), rgb565(14, 14, 2));
}

TEST(Ports, EightBitVdpsReadAheadAndOnlySegasPutWritesInThatBuffer) {
    for (const auto& [hardware, after_write] : {std::pair{HW_SG1000, 0x33},
                                                {HW_MASTER_SYSTEM, 0x99},
                                                {HW_GAME_GEAR, 0x99},
                                                {HW_MEGA_DRIVE_MS, 0x33}}) {
        VdpRig vdp{hardware};
        // The third byte wraps to address 1. After two reads the buffer already holds that 0x33; a
        // write of 0x99 replaces it only on some machines, and the next read shows which.
        vdp.write(WRITE_VRAM, 0x3FFF, {0x11, 0x22, 0x33});
        EXPECT_THAT(vdp.read(READ_VRAM, 0x3FFF, 2), ElementsAre(0x11, 0x22));
        vdp_hook_data_write_z80(0x99);
        EXPECT_EQ(vdp_hook_data_read_z80(), after_write) << +hardware;
    }
}

TEST(Ports, FirstControlByteMovesTheAddressOnlyOnSegasVdps) {
    for (const auto& [hardware, port, written_at] :
         {std::tuple{HW_SG1000, &vdp_write_control_tms, 0x1234},
          {HW_MASTER_SYSTEM, &vdp_write_control_sms, 0x1256}}) {
        VdpRig vdp{hardware};
        vdp.seek(WRITE_VRAM, 0x1234);
        // One byte of a pair: the Master System's VDP puts it in the address at once, 0x1234
        // becoming 0x1256, while the SG-1000's waits for the second.
        port(0x56);
        vdp_hook_data_write_z80(0xAA);
        EXPECT_THAT(vdp.read(READ_VRAM, written_at, 1), ElementsAre(0xAA)) << +hardware;
    }
}

TEST(Ports, GameGearColoursChangeWithTheirSecondByte) {
    VdpRig vdp{HW_GAME_GEAR};
    // Bytes 32 and 33 make up entry 16, the border's colour here. The even byte waits, and the odd
    // one stores both: 0x21 then 0x03 give 0x0321, red 1, green 2, blue 3.
    const auto border_after = [&](u16 address, u8 byte) {
        vdp.write(WRITE_CRAM, address, {byte});
        vdp.run_frame();
        return vdp.pixel(0, 0);
    };
    EXPECT_EQ(border_after(33, 0x00), rgb565(15, 15, 15)) << "nothing latched yet";
    EXPECT_EQ(border_after(32, 0x21), rgb565(15, 15, 15));
    EXPECT_EQ(border_after(33, 0x03), rgb565(1, 2, 3));
}

TEST(Ports, Sg1000RearrangesVramWithItsSizeBit) {
    VdpRig vdp{HW_SG1000};
    vdp.write(WRITE_VRAM, 0x20C5, {0xAB});
    vdp.set(1, 0x80);
    // The bit changes how addresses reach the memory: with it set, bits 12 and 6 of 0x3045 act as
    // bits 6 and 7, which is 0x20C5. The last read shows that clearing it restores the order.
    EXPECT_THAT(vdp.read(READ_VRAM, 0x3045, 1), ElementsAre(0xAB));
    vdp.set(1, 0x00);
    EXPECT_THAT(vdp.read(READ_VRAM, 0x20C5, 1), ElementsAre(0xAB));
}

TEST(Status, ShowsRegionBlankingAndField) {
    VdpRig vdp{HW_MEGA_DRIVE, true};
    vdp.enter_mode5(true);
    // 0x200 is the empty FIFO, 8 vertical blanking, which a disabled display reports too, 4
    // horizontal blanking and 1 PAL. A clock later in the line the 4 is gone, and each interlaced
    // frame toggles the 0x10 of the odd field.
    EXPECT_EQ(vdp_read_status_68k(time_at(5, 587)), 0x20D);
    vdp.set({{1, 0x44}, {12, 0x03}});
    for (const u16 expected : {0x201, 0x211, 0x201}) {
        vdp.begin_frame();
        EXPECT_EQ(vdp_read_status_68k(time_at(5, 588)), expected);
    }
}

TEST(Status, FifthSpriteNumberKeepsTheBitThatMeansDmaElsewhere) {
    VdpRig vdp{HW_SG1000};
    Words table(6 * 4, 50);
    table[0] = table[4] = 150;
    table.insert(table.end(), {50, 0, 0, 0, 208});
    vdp.set(5, 0x10);
    vdp.write(WRITE_VRAM, 0x800, table);
    vdp.begin_frame();
    for (const int line : {50, 51}) vdp.begin_line(line);
    EXPECT_EQ(vdp.status(), OVERFLOW | 6) << "found with the display off too";
    EXPECT_EQ(vdp.status(), 6);
}

// Two solid sprites, the first from x = 100 to 107.
void overlap_sprites_mode4(VdpRig& vdp, u8 y, u8 second_x = 104) {
    // These addresses hold with registers 5 and 6 at 0xFF: sprite tiles from 0x2000, the Y list at
    // 0x3F00 and the X and tile pairs at 0x3F80. The third Y, 208, ends the list.
    vdp.write(WRITE_VRAM, 0x2000, Words(32, 0xFF));
    vdp.write(WRITE_VRAM, 0x3F00, {y, y, 208});
    vdp.write(WRITE_VRAM, 0x3F80, {100, 0, second_x, 0});
    vdp.set(1, 0x40);
}

TEST(Status, Mode4CollisionShowsOnceTheBeamGetsThere) {
    VdpRig vdp{HW_MASTER_SYSTEM};
    overlap_sprites_mode4(vdp, 50);
    vdp.begin_frame();
    for (const int line : {50, 51}) vdp.begin_line(line);
    // H = (104 + 13) / 2 = 58 comes 760 + 58 * 20 clocks into a line, and is seen 545 earlier.
    EXPECT_EQ(vdp_read_status_z80(time_at(51, 1374)), 0x1F);
    EXPECT_EQ(vdp_read_status_z80(time_at(51, 1375)), 0x3F);
    EXPECT_EQ(vdp_read_status_z80(time_at(51, 1376)), 0x1F);
}

TEST(Status, Mode4CollisionOnTheMegaDrivesVdpShowsFromOnePointOfItsLine) {
    VdpRig vdp{HW_MEGA_DRIVE_MS};
    vdp.set({{0, 0x04}, {5, 0xFF}, {6, 0xFF}});
    overlap_sprites_mode4(vdp, 50);
    vdp.begin_frame();
    for (const int line : {50, 51}) vdp.begin_line(line);
    EXPECT_EQ(vdp_read_status_z80(time_at(51, 104)) & COLLISION, 0);
    EXPECT_EQ(vdp_read_status_z80(time_at(51, 105)) & COLLISION, COLLISION);
}

TEST(Status, SpritesAboveThePictureCollideOnlyWithEachOther) {
    for (const auto& [second_x, expected] : {std::pair{104, COLLISION}, {108, 0}}) {
        VdpRig vdp{HW_MASTER_SYSTEM};
        overlap_sprites_mode4(vdp, 245, second_x);
        vdp.run_frame();
        // Y 245 stands for -11, so the sprites cover lines -10 to -3, all within this loop. Each
        // turn draws before it searches, since the search is a line ahead.
        for (int line = -15; line < -1; ++line) {
            render_hook_sprites(line & 1);
            render_hook_parse_sprites(line);
        }
        EXPECT_EQ(vdp_status & COLLISION, expected);
    }
}

TEST(Status, Z80ReadThatRunsIntoTheInterruptsLineSeesTheFlagAndClearsEverything) {
    VdpRig vdp{HW_MASTER_SYSTEM};
    vdp.begin_frame();
    vdp.begin_vblank();
    cpu_z80.irq_level = 1;
    vdp_hint_pending = VDP_MODE1_HINT_ENABLE;
    EXPECT_EQ(vdp_read_status_z80(time_at(192, 3419)), 0x1F);
    EXPECT_EQ(cpu_z80.irq_level + vdp_hint_pending, 0);
    EXPECT_EQ(vdp_read_status_z80(time_at(193)), 0x9F);
    EXPECT_EQ(vdp_read_status_z80(time_at(193, 200)), 0x1F);
}

TEST(Registers, WidthSetInTheLineBeforeThePictureShowsInThatFrame) {
    VdpRig vdp;
    vdp.enter_mode5(false);
    vdp.write(WRITE_CRAM, 0, {0x000E});
    vdp.set(1, 0x44);
    vdp.begin_frame();
    vdp.set_time(time_at(-1, 2000));
    vdp.set(12, 0x81);
    for (int line = 0; line < 10; ++line) vdp.begin_line(line);
    EXPECT_EQ(video_picture_size().width, 320);
    EXPECT_EQ(vdp.pixel(319, 9), rgb565(14, 0, 0));
}

TEST(Interrupts, EnableBitsRaiseAndDropWhatIsPending) {
    // The steps build on each other, starting with both interrupts pending and disabled. Enabling
    // the line interrupt raises 4, then the frame interrupt raises 6. Later changes set the level
    // afresh, to the highest one still enabled: 6, then 4, then 0.
    const struct {
        u8 index, value;
        std::vector<u32> raised, levels;
    } steps[] = {
        {0, 0x14, {4}, {}}, {1, 0x24, {6}, {}}, {0, 0x04, {}, {6}}, {0, 0x14, {}, {6}},
        {1, 0x04, {}, {4}}, {0, 0x04, {}, {0}}, {1, 0x44, {}, {}},
    };
    VdpRig vdp;
    vdp.enter_mode5(true);
    vdp_hint_pending = VDP_MODE1_HINT_ENABLE;
    vdp_vint_pending = VDP_MODE2_VINT_ENABLE;
    for (const auto& [index, value, raised, levels] : steps) {
        vdp.irq_raises = vdp.irq_levels = {};
        vdp.set(index, value);
        EXPECT_EQ(vdp.irq_raises, raised) << +index << ' ' << +value;
        EXPECT_EQ(vdp.irq_levels, levels) << +index << ' ' << +value;
    }

    vdp.set({{0, 0x14}, {1, 0x24}});
    vdp_status |= VDP_STATUS_VINT;
    for (const u32 level_left : {0x400, 0}) {
        vdp_acknowledge_interrupt();
        EXPECT_EQ(cpu_main.irq_level, level_left);
        EXPECT_FALSE(vdp.status() & VDP_STATUS_VINT);
    }
    EXPECT_EQ(vdp_hint_pending + vdp_vint_pending, 0);
}

TEST(HvCounter, CountsAlongTheLine) {
    // The samples straddle the steps of H, above all its jump: at 256 wide from 0x93 at clock 280
    // to 0xE9 by 300, at 320 wide from 0xB6 to 0xE4 between 279 and 280.
    const struct {
        u32 clock;
        u8 h32, h40;
    } samples[] = {{0, 0x85, 0xA5},   {271, 0x92, 0xB5}, {279, 0x92, 0xB6}, {280, 0x93, 0xE4},
                   {300, 0xE9, 0xE5}, {320, 0xEA, 0xE6}, {321, 0xEA, 0xE7}, {588, 0xF7, 0xF4},
                   {651, 0xFA, 0xF7}, {652, 0xFA, 0xF8}, {860, 0x05, 0x05}, {1000, 0x0C, 0x0D},
                   {3419, 0x84, 0xA4}};
    for (const bool h40 : {false, true}) {
        VdpRig vdp;
        vdp.enter_mode5(h40);
        for (const auto& sample : samples) {
            EXPECT_EQ(vdp_read_hv_counter(time_at(7, sample.clock)),
                      make_word(7, h40 ? sample.h40 : sample.h32));
        }
    }
}

TEST(HvCounter, JumpsBackDuringVerticalBlanking) {
    const struct {
        SystemHardware hardware;
        bool pal;
        u8 mode2_before, mode2;
        int last_line;
        u8 next;
    } cases[] = {
        {HW_MEGA_DRIVE, false, 0, 0x04, 0xEA, 0xE5},
        {HW_MEGA_DRIVE, true, 0, 0x04, 0x102, 0xCA},
        {HW_MEGA_DRIVE, true, 0, 0x0C, 0x10A, 0xD2},
        {HW_MEGA_DRIVE, true, 0x04, 0x0C, 0x10A, 0xD2},  // V30 set once in mode 5
        {HW_MEGA_DRIVE, false, 0, 0x08, 0xDA, 0xD5},
        {HW_MASTER_SYSTEM, true, 0, 0x10, 0xF2, 0xBA},
        {HW_MASTER_SYSTEM_II, false, 0, 0x10, 0xEA, 0xE5},
        {HW_MASTER_SYSTEM_II, true, 0, 0x08, 0x10A, 0xD2},
    };
    for (const auto& [hardware, pal, mode2_before, mode2, last_line, next] : cases) {
        VdpRig vdp{hardware, pal};
        if (mode2_before) vdp.set(1, mode2_before);
        vdp.set(1, mode2);
        EXPECT_EQ(high_byte(vdp_read_hv_counter(time_at(last_line))), low_byte(last_line));
        EXPECT_EQ(high_byte(vdp_read_hv_counter(time_at(last_line + 1))), next);
        EXPECT_EQ(high_byte(vdp_read_hv_counter(0)), 0xFF);
    }
}

TEST(HvCounter, LatchesAndFollowsEachSwitchOfInterlaceMode) {
    VdpRig vdp;
    vdp.enter_mode5(false);
    for (const auto& [mode4, v] :
         {std::pair{0x02, 0x80}, {0x06, 0x03}, {0x02, 0x80}, {0x04, 0x81}}) {
        vdp.set(12, mode4);
        vdp.begin_frame();
        EXPECT_EQ(high_byte(vdp_read_hv_counter(time_at(0x81))), v) << mode4;
    }
    vdp.set_time(time_at(9, 1000));
    vdp.set(0, 0x06);
    EXPECT_EQ(vdp_read_hv_counter(time_at(50)), 0x090C);
    vdp.set(0, 0x04);
    EXPECT_EQ(vdp_read_hv_counter(time_at(50)), 0x3285);
    vdp.set(1, 0x00);
    EXPECT_EQ(vdp_read_hv_counter(time_at(50)), 0x320C) << "mode 4 holds H alone";
    vdp.set(0, 0x06);
    vdp.set_time(time_at(60, 300));
    vdp.set(1, 0x04);
    EXPECT_EQ(vdp_read_hv_counter(time_at(70)), 0x3CE9) << "latched again on entering mode 5";
}

// The 68000's clock after each of some writes that take it no time of their own.
std::vector<u32> clocks_after_writes(VdpRig& vdp, u8 code, u32 start, int count) {
    vdp.begin_frame();
    vdp.begin_line(10);
    vdp.set_time(time_at(10, start));
    vdp.seek(code, 0);
    std::vector<u32> clocks;
    while (count--) {
        // A write that finds room leaves the clock alone, so an advance in cycle_count is time
        // spent waiting.
        vdp_hook_data_write_68k(0);
        clocks.push_back(cpu_main.cycle_count - time_at(10));
    }
    return clocks;
}

TEST(Fifo, FifthWriteWaitsForAnAccessSlot) {
    VdpRig vdp;
    vdp.enter_mode5(true);
    EXPECT_THAT(clocks_after_writes(vdp, WRITE_VRAM, 400, 9), testing::Each(400)) << "display off";
    vdp.set(1, 0x44);
    // A CRAM word takes one slot and a VRAM word two, so after the wait until 820 the sixth write
    // goes on at 948 here but at 1076 below.
    EXPECT_THAT(clocks_after_writes(vdp, WRITE_CRAM, 400, 7),
                ElementsAre(400, 400, 400, 400, 820, 948, 1076));
    EXPECT_THAT(clocks_after_writes(vdp, WRITE_VRAM, 400, 7),
                ElementsAre(400, 400, 400, 400, 820, 1076, 1460));

    // Four words of two slots each leave by the eighth slot after that.
    EXPECT_EQ(vdp_read_status_68k(time_at(10, 1843)) & 0x300, VDP_STATUS_FIFO_FULL);
    EXPECT_EQ(vdp_read_status_68k(time_at(10, 2867)) & 0x300, 0);
    EXPECT_EQ(vdp_read_status_68k(time_at(10, 2868)) & 0x300, VDP_STATUS_FIFO_EMPTY);
}

TEST(Fifo, StallsCarryOnIntoTheNextLine) {
    VdpRig vdp;
    vdp.enter_mode5(false);
    vdp.set(1, 0x44);
    // The fifth write waits ten clocks, within the line; the next ones wait beyond its end,
    // although begin_line isn't called for the new line.
    EXPECT_THAT(clocks_after_writes(vdp, WRITE_CRAM, 3360, 8),
                ElementsAre(3360, 3360, 3360, 3360, 3370, LINE + 230, LINE + 510, LINE + 810));
}

}  // namespace
