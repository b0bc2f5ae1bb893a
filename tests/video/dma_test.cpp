// The three kinds of DMA: what they move, and how long they take.
#include <gmock/gmock.h>

#include "bus/bus.h"
#include "cart/cartridge.h"
#include "host/state_layout.h"
#include "input/input.h"
#include "megacd/megacd.h"
#include "video/vdp_rig.h"

namespace {

using testing::ElementsAre;

// The kind of DMA sits in the top two bits of register 23, which program() takes from bit 17 of
// the source upwards. As part of a source address these values therefore select a fill or a copy,
// and the bits below remain free for an address.
constexpr u32 FILL = 0x80 << 17, COPY = 0xC0 << 17;

// Over a cartridge of 256 KB whose words count up from 0, and in its second half from 0x100.
class Dma : public testing::Test {
protected:
    Dma() { restart(HW_MEGA_DRIVE, true); }

    void restart(SystemHardware hardware, bool h40, bool pal = false) {
        vdp = VdpRig{hardware, pal};
        for (u32 at = 0; at < rom.size(); at += 2) {
            // The sum is cut to 16 bits: the word at 0x1FFFE is 0xFFFF, and the one at 0x20000 is
            // 0x10000 + 0x100, stored as 0x0100. A transfer that ran on into the next 128 KB would
            // thus show other words than one that wraps.
            store_word(&rom[at], at / 2 + (at >> 17) * 0x100);
        }
        bus_map_memory({0x00, 0x7F}, rom);
        bus_map_reads({0x00, 0x7F}, BUS_READS_DIRECT);
        vdp.enter_mode5(h40);
        vdp.begin_frame();
        vdp.begin_vblank();
    }

    // The registers take the source as a word address, hence the shifts by 1, 9 and 17. For
    // 0x0FF00 that is 0x7F80: 0x80 in register 21 and 0x7F in 22.
    void program(u32 source, u16 length) {
        vdp.set({{19, length},
                 {20, length >> 8},
                 {21, source >> 1},
                 {22, source >> 9},
                 {23, source >> 17}});
    }

    void start(u32 source, u16 length, u8 code, u16 address) {
        program(source, length);
        // The address comes last because its DMA bit starts a transfer or a copy at once, with
        // whatever the registers hold. A fill still waits for a data write.
        vdp.seek(code | BY_DMA, address);
    }

    Bytes rom = Bytes(256 * KB);
    VdpRig vdp;
};

TEST_F(Dma, BusTransferEqualsTheSameWordsWrittenOneByOne) {
    const struct {
        u32 source;
        u16 length, address;
        u8 code, increment;
    } cases[] = {
        {0x00100, 900, 0x0F00, WRITE_VRAM, 2},  // over the sprite table
        {0x0FF00, 301, 0x1200, WRITE_VRAM, 2},  // into the next bank
        {0x3FFE0, 50, 0xFFF0, WRITE_VRAM, 2},   // both addresses wrap
        {0x00100, 3, 0x1000, WRITE_VRAM, 2},   {0x00100, 40, 0x0FF1, WRITE_VRAM, 2},
        {0x00100, 40, 0x0FF0, WRITE_VRAM, 6},  {0x00E00, 70, 0x0010, WRITE_CRAM, 2},
        {0x00100, 40, 0x0002, WRITE_VSRAM, 4},
    };
    for (const auto& [source, length, address, code, increment] : cases) {
        restart(HW_MEGA_DRIVE, true);
        // Register 5 puts the sprite table at 0x1000, in the path of the first case, which writes
        // 1800 bytes from 0x0F00.
        vdp.set({{5, 0x08}, {15, increment}});
        start(source, length, code, address);
        Bytes by_dma = vdp.save_state();

        restart(HW_MEGA_DRIVE, true);
        vdp.set({{5, 0x08}, {15, increment}});
        Words words;
        // The address of a word after the wrap within 128 KB. From 0x3FFE0, word 16 would be at
        // 0x40000 and is read at 0x20000 instead.
        const auto after = [source = source](u32 count) {
            return (source & ~0x1FFFF) | (source + 2 * count) % 0x20000;
        };
        for (u32 i = 0; i < length; ++i) words.push_back(load_word(&rom[after(i)]));
        // A finished transfer leaves its registers at the next source and a length of 0. They are
        // set to the same here, since the registers are part of the states that are compared.
        program(after(length), 0);
        vdp.write(code, address, words);
        Bytes by_port = vdp.save_state();

        // All but the code's DMA bit, and the DMA unit's own fields at the end.
        by_dma[STATE_VDP_CODE] &= ~BY_DMA;
        by_dma.resize(STATE_VDP_DMA);
        by_port.resize(STATE_VDP_DMA);
        EXPECT_TRUE(by_dma == by_port) << source << ' ' << length;
    }
}

TEST_F(Dma, NewTilesAndSpritesShowInTheNextFrame) {
    vdp.write(WRITE_CRAM, 2, {0x0EEE});
    vdp.set({{2, 0x30}, {4, 0x06}, {5, 0x70}, {1, 0x54}});
    vdp.run_frame();
    vdp.begin_vblank();

    // A sprite of two tiles, of which the transfer reaches the first in its last two rows only.
    std::fill_n(work_ram.begin(), 0x100, 0x11);
    // The transfer covers 0x1018 to 0x1097. Tile 0x80 lies at 0x1000 and gets its rows 6 and 7,
    // and tile 0x81 is filled whole. With the sprite's top at 50 that shows as rows 56 to 65.
    start(0xFF0000, 64, WRITE_VRAM, 0x1018);
    for (u32 at = 0x100; const u16 word : {128 + 50, 0x0100, 0x0080, 128 + 60}) {
        store_word(&work_ram[at], word);
        at += 2;
    }
    start(0xFF0100, 600, WRITE_VRAM, 0xE000);
    vdp.run_frame();
    for (int y = 50; y < 70; ++y) EXPECT_EQ(vdp.pixel(60, y) != 0, y >= 56 && y < 66) << y;
}

TEST_F(Dma, ReadsWhatAnswersInEachArea) {
    // Moves two words to VRAM and reads them back, so a source that does not advance would show
    // too.
    const auto first_words = [&](u32 source) {
        start(source, 2, WRITE_VRAM, 0);
        return vdp.read(READ_VRAM, 0, 2);
    };
    store_word(&work_ram[0x20], 0x1357);
    for (const u32 source : {0x800020, 0xA00020, 0xA10020, 0xB00020, 0xC00020, 0xFF0020}) {
        EXPECT_THAT(first_words(source), ElementsAre(0x1357, 0)) << source;
    }
    z80_bus_state = Z80BUS_GRANTED;
    EXPECT_THAT(first_words(0xA00020), ElementsAre(0xFFFF, 0xFFFF));
    io_regs[4] = 0x40;
    io_regs[5] = 0x12;
    EXPECT_THAT(first_words(0xA10008), ElementsAre(0x4040, 0x1212));
    // The handler returns the upper bits of the address it is given. The second word, from
    // 0x312300, reads 0x3123, so the handler sees the full address of each word.
    cpu_main.memory_map[0x31].read_word = [](u32 address) { return address >> 8; };
    EXPECT_THAT(first_words(0x3122FE), ElementsAre(0x3122, 0x3123));
}

TEST_F(Dma, WordRamAndSvpSourcesLagByOneWord) {
    // Starts at word 1 of the area. An undelayed transfer gives 1, 2, 3, and one that lags repeats
    // the word before its start and gives 0, 1, 2. VRAM is cleared first, so the fourth word also
    // shows that the length was kept.
    const auto lags = [&](u32 source) {
        vdp.write(WRITE_VRAM, 0, {0, 0, 0, 0});
        start(source + 2, 3, WRITE_VRAM, 0);
        const Words words = vdp.read(READ_VRAM, 0, 4);
        EXPECT_THAT(words, testing::AnyOf(Words{0, 1, 2, 0}, Words{1, 2, 3, 0}));
        return words[0] == 0;
    };
    EXPECT_FALSE(lags(0x200000));
    svp_board = reinterpret_cast<SvpBoard*>(rom.data());
    EXPECT_TRUE(lags(0x300000));
    EXPECT_FALSE(lags(0x400000));

    restart(HW_MEGA_CD, true);
    for (const McdBootMode mode : {MCD_BOOT_CART, MCD_BOOT_CD}) {
        mcd_set_boot_mode(mode);
        // Word RAM lies at 0x200000 when the console boots from CD and at 0x600000 when it boots
        // from cartridge, and the lag moves with it.
        EXPECT_EQ(lags(0x200000), mode == MCD_BOOT_CD);
        EXPECT_EQ(lags(0x600000), mode == MCD_BOOT_CART);
    }
}

TEST_F(Dma, HoldsThe68000ForItsLengthInBlanking) {
    // VRAM takes 102 words a line in H40 and 83 in H32; CRAM and VSRAM take 205 and 167. With 3420
    // clocks to a line, 0x800 words last 2048 * 3420 / 102 = 68668 clocks, rounded down.
    const struct {
        bool h40;
        u8 code;
        u16 length;
        u32 clocks;
    } cases[] = {{true, WRITE_VRAM, 0x800, 68668},
                 {false, WRITE_CRAM, 64, 1310},
                 {false, WRITE_VRAM, 83, LINE},
                 {true, WRITE_VSRAM, 205, LINE}};
    for (const auto& [h40, code, length, clocks] : cases) {
        restart(HW_MEGA_DRIVE, h40);
        start(0, length, code, 0);
        EXPECT_EQ(cpu_main.cycle_count - time_at(224), clocks);
        EXPECT_EQ(vdp.status() & VDP_STATUS_DMA, 0);
    }
    for (const bool pal : {false, true}) {
        restart(HW_MEGA_DRIVE, true, pal);
        start(0, 0, WRITE_VRAM, 0);
        // A length of 0 stands for 0x10000 words. An NTSC frame uses 37 lines of its blanking for
        // the transfer, which leaves 65536 - 37 * 102 = 61762 words.
        EXPECT_EQ(vdp_dma_length, 0x10000 - (pal ? 88 : 37) * 102) << "until the frame's end";
    }
}

TEST_F(Dma, GoesLineByLineInThePictureAndDefersAControlWord) {
    vdp.set(1, 0x54);
    vdp.begin_frame();
    vdp.begin_line(0);
    start(0, 21, WRITE_VRAM, 0);
    vdp.set(7, 0x15);
    EXPECT_EQ(cpu_main.cycle_count, time_at(1));
    vdp.begin_line(1);
    EXPECT_EQ(vdp_dma_length, 3);
    EXPECT_EQ(vdp_regs[7], 0);
    vdp.begin_line(2);
    EXPECT_EQ(cpu_main.cycle_count, time_at(2, LINE / 3));
    EXPECT_EQ(vdp_regs[7], 0x15);
    EXPECT_THAT(vdp.read(READ_VRAM, 38, 3), ElementsAre(19, 20, 0));
}

TEST_F(Dma, FillInThePictureStaysBusyUntilItsLastLine) {
    vdp.set(1, 0x54);
    vdp.begin_frame();
    vdp.begin_line(0);
    program(FILL, 40);
    vdp.seek(WRITE_VRAM | BY_DMA, 0);
    // The fill starts with this write, not with the address.
    vdp_hook_data_write_68k(0);
    // 18 bytes a line: 22 are left when the first line ends, and the last 4 take 760 clocks.
    EXPECT_TRUE(vdp_read_status_68k(time_at(1)) & VDP_STATUS_DMA);
    vdp.begin_line(1);
    vdp.begin_line(2);
    EXPECT_TRUE(vdp_read_status_68k(time_at(2, 759)) & VDP_STATUS_DMA);
    EXPECT_FALSE(vdp_read_status_68k(time_at(2, 760)) & VDP_STATUS_DMA);
}

TEST_F(Dma, FillAndCopyMoveBytesInTheOtherLaneAndAreBusyMeanwhile) {
    vdp.set(15, 1);
    program(FILL, 4);
    vdp.seek(WRITE_VRAM | BY_DMA, 0x100);
    EXPECT_TRUE(vdp_read_status_68k(time_at(250)) & VDP_STATUS_DMA) << "waiting for the value";
    vdp_hook_data_write_68k(0xAB12);
    EXPECT_TRUE(vdp_read_status_68k(time_at(224, 4 * LINE / 205 - 1)) & VDP_STATUS_DMA);
    EXPECT_FALSE(vdp_read_status_68k(time_at(224, 4 * LINE / 205)) & VDP_STATUS_DMA);

    // A copy counts its source in bytes, so the address is shifted up to undo the halving in
    // program(). This first attempt lacks the copy bit and must neither write nor take time.
    start(COPY | 0x100 << 1, 3, 0, 0x301);
    start(COPY | 0x100 << 1, 3, BY_COPY, 0x201);
    EXPECT_TRUE(vdp_read_status_68k(time_at(224, 3 * LINE / 102 - 1)) & VDP_STATUS_DMA);
    EXPECT_FALSE(vdp_read_status_68k(time_at(224, 3 * LINE / 102)) & VDP_STATUS_DMA);
    // Fills and copies run inside the VDP, so the 68000's clock has not moved, unlike after a bus
    // transfer.
    EXPECT_EQ(cpu_main.cycle_count, time_at(224));

    vdp.set(15, 2);
    // The value is first written as a word at 0x100. The fill then puts 0xAB at 0x101 to 0x104
    // with the lowest address bit flipped, that is at 0x100, 0x103, 0x102 and 0x105, which leaves
    // 0x12 in place and 0x104 empty.
    EXPECT_THAT(vdp.read(READ_VRAM, 0x100, 3), ElementsAre(0xAB12, 0xABAB, 0x00AB));
    // The copy flips the bit on both sides: the bytes at 0x101, 0x100 and 0x103 go to 0x200, 0x203
    // and 0x202.
    EXPECT_THAT(vdp.read(READ_VRAM, 0x200, 3), ElementsAre(0x1200, 0xABAB, 0));
    EXPECT_THAT(vdp.read(READ_VRAM, 0x300, 2), ElementsAre(0, 0)) << "without the copy bit";
}

TEST_F(Dma, CramAndVsramAreFilledWithTheOldestFifoWord) {
    for (const auto& [write, read] :
         {std::pair{WRITE_CRAM, READ_CRAM}, {WRITE_VSRAM, READ_VSRAM}}) {
        vdp.write(WRITE_VRAM, 0, {0x0246, 0, 0});
        program(FILL, 2);
        // The FIFO holds four words. After three writes and this one its oldest is 0x0246, and the
        // two filled entries take that instead of the 0x0444 that set the fill off.
        vdp.write(write | BY_DMA, 0, {0x0444});
        EXPECT_THAT(vdp.read(read, 0, 4), ElementsAre(0x0444, 0x0246, 0x0246, 0));
    }
}

TEST_F(Dma, TransfersNothingFromTheBusOfAZ80Game) {
    restart(HW_MEGA_DRIVE_MS, false);
    start(0x0102, 4, WRITE_VRAM, 0x100);

    // A fill whose kind is changed before it runs.
    start(FILL, 4, WRITE_VRAM, 0);
    // The fill is already waiting for its data when register 23 turns it into a bus transfer. The
    // data write then has to count the length down to 0 without bringing anything in from the bus.
    program(0x0102, 4);
    vdp.write(WRITE_VRAM, 0x200, {0});
    EXPECT_EQ(vdp_dma_length, 0);
    EXPECT_THAT(vdp.read(READ_VRAM, 0x100, 200), testing::Each(0));
}

}  // namespace
