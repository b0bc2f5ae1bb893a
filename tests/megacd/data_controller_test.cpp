// Sectors on their way from the disc to the five destinations.
#include "megacd/boot_rom.h"
#include "megacd/discs.h"

namespace {

enum Destination : u8 { MAIN_CPU = 2, SUB_CPU, PCM_RAM, PRG_RAM, WORD_RAM = 7 };

constexpr int SECTOR = 87;
u16 word(u32 offset) { return disc_word(SECTOR, offset); }

// Each test runs on both kinds of image.
class DataController : public testing::TestWithParam<u32> {
protected:
    Reports run() { return rom.run(folder.put("disc.iso", data_track(100, GetParam()))); }

    DiscFolder folder;
    BootRom rom;
};
INSTANTIATE_TEST_SUITE_P(SectorSize, DataController, testing::Values(2048, 2352));

TEST_P(DataController, RegistersDescribeTheSector) {
    rom.write_cdc(2, {0x34, 0x12}).write_cdc(8, {0x00, 0x10}).buffer_sector(SECTOR, 0x104);
    rom.write_cdc(10, {0x94, 0x0C}).read_cdc(1, 16).read_cdc(1, 1).read_cdc(15, 1);
    rom.write_cdc(11, {0x01}).read_cdc(6, 2).write_cdc(15, {0}).read_cdc(6, 2);
    EXPECT_THAT(run().sub,
                ElementsAreArray({0xDF, 0x34, 0x12,        // a sector is waiting
                                  0x00, 0x03, 0x12, 0x01,  // 00:03:12, mode 1
                                  0x00, 0x01, 0x30, 0x19,  // its place, and the write address
                                  0x80, 0x00, 0x08, 0x00,  // status
                                  0xFF,                    // the address stops at 0
                                  0xFF, 0x80,              // reading the status acknowledged it
                                  0x00, 0x00,              // the sub-header
                                  0x00, 0x01}));           // after a reset
}

TEST_P(DataController, CpusReadSectorsWordByWord) {
    // This one straddles the end of the buffer.
    constexpr u16 PLACE = 16000;
    rom.buffer_sector(SECTOR, PLACE).start_transfer(SUB_CPU, PLACE, 2048);
    rom.sub().read8(SUB + CDC_TRANSFER);
    rom.sub().repeat(1024, Program68k{BootRom::SUB_REPORT}.read16(SUB + HOST_DATA));
    rom.sub().read8(SUB + CDC_TRANSFER).read16(SUB + HOST_DATA);
    rom.read_cdc(1, 3).write_cdc(7, {0}).read_cdc(1, 3).start_transfer(MAIN_CPU, PLACE + 6, 4);
    rom.main().read8(MAIN + CDC_TRANSFER).read16(MAIN + HOST_DATA);
    rom.main().read16(MAIN + HOST_DATA).read8(MAIN + CDC_TRANSFER);

    Report expected{0x43};
    for (u32 offset = 0; offset < 2048; offset += 2) expected.push_back(word(offset));
    expected.insert(expected.end(), {0x83, 0xFFFF, 0x9F, 0x00, 0xF0, 0xDF, 0x00, 0x00});
    const Reports reports = run();
    EXPECT_EQ(reports.sub, expected);
    EXPECT_THAT(reports.main, ElementsAre(0x42, word(6), word(8), 0x82));
}

TEST_P(DataController, DmaFillsPrgRamAt512BytesALine) {
    rom.buffer_sector(SECTOR).sub().write16(SUB + STOPWATCH, 0);
    rom.start_transfer(PRG_RAM, 4, 2048, 0x50000 / 8).wait_for_transfer();
    rom.sub().read16(SUB + STOPWATCH).read16(SUB + DMA_ADDRESS).read16(0x50000);
    rom.sub().read16(0x507FE).read16(0x50800);

    // It ends as its fourth line begins; a line is 2.07 ticks of the stopwatch.
    const auto three_to_four_lines = testing::AllOf(testing::Ge(6), testing::Le(10));
    EXPECT_THAT(run().sub, ElementsAre(three_to_four_lines, 0x50800 / 8, word(0), word(2046), 0));
}

TEST_P(DataController, DmaDropsChunksThatStartInProtectedPrgRam) {
    rom.main().write8(MAIN + WRITE_PROTECT, 0x8000 / 512);
    rom.buffer_sector(SECTOR).start_transfer(PRG_RAM, 4, 1024, 0x7F00 / 8).wait_for_transfer();
    rom.sub().read16(0x7F00).read16(0x80FE).read16(0x8100);
    EXPECT_THAT(run().sub, ElementsAre(0, 0, word(512)));
}

TEST_P(DataController, DmaFillsTheSubCpusWordRam) {
    rom.buffer_sector(SECTOR).start_transfer(WORD_RAM, 4, 16);
    rom.sub()
        .wait_clocks(5000)
        .read8(SUB + CDC_TRANSFER)
        .read16(SUB_WORD_RAM);  // not the sub-CPU's yet
    rom.main().write8(MAIN + MEMORY_MODE, 2);
    rom.start_transfer(WORD_RAM, 4, 16, 0x7FFF).wait_for_transfer();
    rom.sub().read16(SUB_WORD_RAM + 0x3FFF8).read16(SUB_WORD_RAM);
    for (const u8 mode : {4, 5}) {
        rom.sub().write8(SUB + MEMORY_MODE, mode);
        rom.start_transfer(WORD_RAM, 4 + 16 * mode, 16, 0x3FFF).wait_for_transfer();
        rom.sub().read16(SUB_BANK + 0x1FFF8).read16(SUB_BANK);
    }
    EXPECT_THAT(run().sub,
                ElementsAre(0x07, 0, word(0), word(8), word(64), word(72), word(80), word(88)));
}

TEST_P(DataController, DmaFillsThePcmChipsBankWindow) {
    rom.buffer_sector(SECTOR).sub().write8(pcm_register(7), 3);
    rom.start_transfer(PCM_RAM, 6, 512, 0x3FF).wait_for_transfer();
    rom.sub().read16(SUB + DMA_ADDRESS).read8(pcm_window(0xFFC));
    rom.sub().read8(pcm_window(0xFFD)).read8(pcm_window(1));
    rom.sub().write8(pcm_register(7), 4).read8(pcm_window(1));
    EXPECT_THAT(run().sub,
                ElementsAre(0x47F, high_byte(word(2)), low_byte(word(2)), low_byte(word(6)), 0));
}

// A flag that is already raised interrupts once it is enabled; disabling it withdraws the request,
// and acknowledging the flag leaves nothing to enable. The sub-CPU takes an interrupt that a write
// raised within the next line.
TEST(DataControllerInterrupts, FollowTheFlagsThatIfctrlEnables) {
    constexpr u32 COUNT = 0x6000, LINE = 1000;
    BootRom rom;
    rom.sub_cpu.on_interrupt(5, Program68k{}.increment16(COUNT));
    rom.buffer_sector(SECTOR).sub().write8(SUB + INT_MASK, 0x20).enable_interrupts();
    rom.sub().wait_clocks(LINE).read16(COUNT);
    rom.write_cdc(1, {0x20}).sub().wait_clocks(LINE).read16(COUNT);
    rom.sub().write8(SUB + INT_MASK, 0);
    rom.write_cdc(1, {0x20}).write_cdc(1, {0x00});
    rom.sub().write8(SUB + INT_MASK, 0x20).wait_clocks(LINE).read16(COUNT);
    rom.sub().write8(SUB + INT_MASK, 0);
    rom.write_cdc(1, {0x20}).sub().write8(SUB + INT_MASK, 0x20).wait_clocks(LINE).read16(COUNT);
    rom.read_cdc(15, 1).write_cdc(1, {0x20}).sub().wait_clocks(LINE).read16(COUNT);

    const DiscFolder folder;
    EXPECT_THAT(rom.run(folder.put("disc.iso", data_track(100))).sub,
                ElementsAre(0, 1, 1, 2, /* STAT3: the sector is valid */ 0, 2));
}

// A reset moves the head to sector 0 without a seek.
TEST_P(DataController, ResumingAfterAResetReadsTheFirstSector) {
    rom.buffer_sector(SECTOR).sub().write8(SUB + CHIP_RESET, 0);
    rom.write_cdc(10, {0x84, 0, 0, 0}).wait_ticks(1).command({7}).wait_ticks(1);
    rom.start_transfer(SUB_CPU, 2352 + 4, 2).sub().read16(SUB + HOST_DATA);
    EXPECT_THAT(run().sub, ElementsAre(make_word('S', 'E')));
}

}  // namespace
