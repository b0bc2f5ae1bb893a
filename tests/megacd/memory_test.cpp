// The memories, as each CPU sees them.
#include "host/program_z80.h"
#include "megacd/boot_rom.h"
#include "megacd/discs.h"

namespace {

// Checks where each memory appears to the main CPU, the sub-CPU and the Z80, who may write it, and
// what the mode registers do to those views. Most tests queue writes and reads for both CPUs, run
// the program once and compare the reported reads in order. Steps given alternately to the two
// CPUs must run in the order they are queued, because one side often reads what the other has just
// stored. The later tests boot from a cartridge, resume a saved state or change the hardware
// setting.
TEST(MegaCdMemory, OnlyTheFirstPrgRamWindowIsSwitched) {
    BootRom rom;
    rom.sub().write16(0x15000, 0xAAAA).write16(0x55000, 0xCCCC);
    // Mode 0x80 selects bank 2, so window offset 0x15000 is PRG-RAM 0x55000, while 0x075000 still
    // shows 0x15000. Mode 0xC0 then selects bank 3, at 0x60000.
    rom.main().write8(MAIN + MEMORY_MODE, 0x80).read16(MAIN_PRG_RAM + 0x15000).read16(0x075000);
    rom.main().write8(MAIN + MEMORY_MODE, 0xC0).write8(MAIN_PRG_RAM + 1, 0xDD);
    rom.sub().read16(0x60000);

    const Reports reports = rom.run();
    EXPECT_THAT(reports.main, ElementsAre(0xCCCC, 0xAAAA));
    EXPECT_THAT(reports.sub, ElementsAre(0x00DD));
}

TEST(MegaCdMemory, WriteProtectionBindsOnlyTheSubCpu) {
    BootRom rom;
    rom.main().write8(MAIN + WRITE_PROTECT, 0x40).write16(MAIN_PRG_RAM + 0x7FFC, 0x1111);
    // The value 0x40 protects everything below 0x8000. The long write straddles that limit: 0x2222
    // is dropped at 0x7FFE and 0x3333 lands at 0x8000, where the byte write makes it 0x3355.
    rom.sub().write32(0x7FFE, 0x22223333).write8(0x7FFD, 0x44).write8(0x8001, 0x55);
    rom.sub().read16(0x7FFC).read16(0x7FFE).read16(0x8000);
    EXPECT_THAT(rom.run().sub, ElementsAre(0x1111, 0, 0x3355));
}

TEST(MegaCdMemory, SubCpuFindsBackupRamOnOddBytesAndOpenBusElsewhere) {
    BootRom rom;
    rom.sub().write8(0xFD0001, 0x12).write8(0xFD0000, 0x99).write16(0xFD0002, 0x9934);
    // Reading 0x12 at 0xFD4001 and 0x34 through 0xFE0002 shows that the memory repeats. In 2M mode
    // nothing answers at SUB_BANK, so that read returns the opcode fetched after it.
    rom.sub().read8(0xFD0000).read8(0xFD4001).read16(0xFE0002);
    rom.sub().read16(SUB_BANK).read8(0x500001).read8(0xFF0000);
    EXPECT_THAT(rom.run().sub, ElementsAre(0xFF, 0x12, 0xFF34, OPCODE_AFTER_READ, 0xC0, 0x3C));
}

TEST(MegaCdMemory, WordRamChangesHands) {
    enum Side { BY_MAIN, BY_SUB };
    const struct {
        Side side;
        u8 written, mode;
    } steps[] = {
        {BY_SUB, 0x00, 0x01},   // 2M: the sub-CPU cannot take it
        {BY_MAIN, 0x02, 0x02},  // it is given
        {BY_SUB, 0x18, 0x1A},   // only the priority mode changes
        {BY_SUB, 0x01, 0x01},   // and given back
        {BY_SUB, 0x04, 0x04},   // 1M
        {BY_MAIN, 0x40, 0x46},  // asks for a swap
        {BY_SUB, 0x05, 0x45},   // swapped
        {BY_SUB, 0x00, 0x41},   // back in 2M it is the main CPU's...
        {BY_SUB, 0x05, 0x45},  {BY_MAIN, 0x02, 0x05},
        {BY_SUB, 0x00, 0x02},  // ...unless that had offered it
    };
    BootRom rom;
    Report expected;
    // The main CPU reads the mode after each step, whoever wrote it. The 0x40 in later results is
    // its PRG-RAM bank, set along with the swap request and kept until it writes 0x02.
    for (const auto& [side, written, mode] : steps) {
        side == BY_MAIN ? rom.main().write8(MAIN + MEMORY_MODE, written)
                        : rom.sub().write8(SUB + MEMORY_MODE, written);
        rom.main().read8(MAIN + MEMORY_MODE);
        expected.push_back(mode);
    }
    EXPECT_EQ(rom.run().main, expected);
}

TEST(MegaCdMemory, WordRamSplitsIntoBanksOfAlternateWords) {
    BootRom rom;
    rom.main().write32(MAIN_WORD_RAM + 0x3FFFC, 0xA0A0B1B1);
    rom.sub().read16(SUB_WORD_RAM + 0x3FFFE);
    for (const u8 mode : {0x04, 0x05}) {
        rom.sub().write8(SUB + MEMORY_MODE, mode).read16(SUB_BANK + 0x1FFFE);
        // Marks the first word of whichever bank the sub-CPU holds: 4 goes to the odd bank and 5
        // to the even one. Back in 2M the banks interleave again, so the main CPU reads 5, then 4.
        rom.sub().write16(SUB_BANK, mode);
        rom.main().read16(MAIN_WORD_RAM + 0x1FFFE);
    }
    rom.sub().write8(SUB + MEMORY_MODE, 0x01);
    rom.main().read16(0x3C0000).read16(0x3C0002);

    const Reports reports = rom.run();
    EXPECT_THAT(reports.sub, ElementsAre(0xB1B1, 0xB1B1, 0xA0A0));
    EXPECT_THAT(reports.main, ElementsAre(0xA0A0, 0xB1B1, 0x05, 0x04));
}

TEST(MegaCdMemory, DotImageWritesPixelsByPriority) {
    const u16 stored[] = {0x5530, 0x7539, 0x5539, 0x7009};  // 5, 5, 3, 0 over 7, 0, 0, 9
    for (const u8 ret : {0, 1}) {
        BootRom rom;
        Report expected{0x050C, 0x5, 0xC};
        rom.sub().write8(SUB + MEMORY_MODE, 4 | ret).write8(SUB_BANK + 0x1FFFF, 0x5C);
        rom.sub().read16(0xBFFFE).read8(0xBFFFE).read8(0xBFFFF);
        for (u8 priority = 0; priority < 4; ++priority) {
            rom.sub().write8(SUB + MEMORY_MODE, priority << 3 | 4 | ret);
            // Restores the background that the previous pass drew over. Priority does not affect
            // writes to the bank itself, or 0x7009 could not be stored under priority 3.
            rom.sub().write16(SUB_BANK + 2, 0x7009);
            // Each byte of the dot image is one pixel and only its low half counts, so 0x35 writes
            // 5 and 0xF3F0 writes 3 and 0.
            rom.sub().write8(SUB_WORD_RAM + 4, 0x35).write8(SUB_WORD_RAM + 5, 0x35);
            rom.sub().write16(SUB_WORD_RAM + 6, 0xF3F0).read16(SUB_BANK + 2);
            expected.push_back(stored[priority]);
        }
        EXPECT_EQ(rom.run().sub, expected) << "RET " << +ret;
    }
}

TEST(MegaCdMemory, CellImageWalksDownEachBitmap) {
    const struct {
        u32 seen_at, stored_at;
    } places[] = {{0x00004, 0x00100}, {0x00022, 0x00802}, {0x00400, 0x00004}, {0x0FFF8, 0x0FEFC},
                  {0x101FC, 0x17F00}, {0x10204, 0x10104}, {0x180FC, 0x1BF00}, {0x18100, 0x18004},
                  {0x1C07C, 0x1DF00}, {0x1C080, 0x1C004}, {0x1E084, 0x1E104}, {0x1FF82, 0x1E0FE}};
    for (const u8 mode : {0x04, 0x05}) {
        BootRom rom;
        Report expected;
        rom.sub().write8(SUB + MEMORY_MODE, mode);
        for (u8 i = 1; const auto& [seen_at, stored_at] : places) {
            rom.main().write16(MAIN_WORD_RAM + stored_at, make_word(i, 0));
            rom.main().write8(MAIN_CELL_IMAGE + seen_at + 1, 0xEE);
            rom.main().read16(MAIN_CELL_IMAGE + seen_at);
            rom.main().write16(MAIN_CELL_IMAGE + seen_at, i).read8(MAIN_WORD_RAM + stored_at + 1);
            expected.insert(expected.end(), {make_word(i, 0xEE), i});
            ++i;
        }
        EXPECT_EQ(rom.run().main, expected) << "mode " << +mode;
    }
}

TEST(MegaCdMemory, Z80ReachesTheCellImageAndTheRamCartridge) {
    ProgramZ80 z80{REPORT_ADDRESS_SOUND_CPU};
    z80.select_bank(MAIN_CELL_IMAGE).read(0x8005).select_bank(RAM_CARTRIDGE).write(0x8003, 0x77);
    BootRom rom;
    rom.sub().write8(SUB + MEMORY_MODE, 0x04);
    // Byte 5 of the cell image is the second line's second byte, stored at 0x101.
    rom.main().write8(MAIN_WORD_RAM + 0x101, 0x42).start_z80(z80);
    rom.main().wait_clocks(5000).read8(RAM_CARTRIDGE + 3);

    Console console{rom.game()};
    EXPECT_THAT(console.run_to_end(), ElementsAre(0x77));
    EXPECT_THAT(console.sound_cpu_report(), ElementsAre(0x42));
}

TEST(MegaCdMemory, RamCartridgeReportsItsSizeAndCanBeLocked) {
    BootRom rom;
    rom.main().read8(0x400001).read8(0x400000).read16(0x500000).read8(0x700001);
    rom.main().write16(RAM_CARTRIDGE, 0x9912).write8(RAM_CARTRIDGE, 0x99).read16(RAM_CARTRIDGE);
    // Writing the even byte does not lock the cartridge, so 0x34 is stored. The word 0xFE clears
    // bit 0 of the odd byte, which does, and both writes of 0x56 are lost.
    rom.main().write8(0x700000, 0).write8(RAM_CARTRIDGE + 1, 0x34).read8(RAM_CARTRIDGE + 1);
    rom.main().write16(0x7FFFFE, 0xFE).write8(RAM_CARTRIDGE + 1, 0x56).write16(RAM_CARTRIDGE, 0x56);
    rom.main().read8(RAM_CARTRIDGE + 1).read8(0x700001);
    EXPECT_THAT(rom.run().main, ElementsAre(6, 0xFF, 0xFF06, 1, 0xFF12, 0x34, 0x34, 0xFE));
}

TEST(MegaCdMemory, CodeAndStacksInRegisterBanksHarmNothing) {
    // PRG-RAM is empty but for the start address, so the sub-CPU runs wild with its stack at 0.
    for (const u32 sub_start : {0x000000, 0xFD0000, 0xFF0000}) {
        Program68k program;
        program.write32(MAIN_PRG_RAM + 4, sub_start).write8(MAIN + SUB_CONTROL, 1);
        // The trap pushes six bytes below 0x600008, so offset 7 is the last byte of its frame. The
        // handler then waits about four frames and jumps into the cartridge's size register.
        program.on_exception(
            32, Program68k{}.read8(RAM_CARTRIDGE + 7).wait_clocks(500'000).call(0x400000));
        program.opcodes({0x4FF9, 0x60, 0x0008, 0x4E40});  // lea $600008,sp; trap #0

        Console console{program.game({.type = "BR"})};
        console.run_frames(3);
        EXPECT_THAT(console.report(), ElementsAre(0)) << "the exception's frame reached the saves";
        // Long enough for that jump to be taken; the test passes if the console survives it.
        console.run_frames(20);
    }
}

TEST(MegaCdMemory, CartridgeBootMovesTheMegaCdUp) {
    constexpr u32 AREA = 0x400000;
    BootRom rom{AREA};
    rom.main().read16(0x120).read16(AREA + 0x120).write16(AREA + MAIN_WORD_RAM, 0xC0DE);
    rom.sub().read16(SUB_WORD_RAM).write8(SUB + MEMORY_MODE, 0x04);
    rom.buffer_sector(9).start_transfer(2, 4, 2048);
    rom.main().read16(AREA + MAIN_CELL_IMAGE).read16(MAIN + HOST_DATA);
    // The wait keeps this last read out of the first console's run, so the resumed one has to make
    // it through the restored mapping.
    rom.main().wait_frames(3).read16(AREA + MAIN_WORD_RAM);

    // A lock-on device would take the cartridge's place at boot.
    const Game game = rom.game({.name = "game.md", .title = "FLUX"});
    const ConsoleSetup setup{
        .options = {{"lock_on", "game genie"}},
        .files = {{"bios_CD_U.bin", Program68k{}.game({.title = "BIOS"}).image},
                  {"ggenie.bin", Bytes(32 * KB, 0xFF)},
                  {"game.iso", data_track(20)}}};
    Console console{game, setup};
    while (console.report().size() < 4 && console.input_polls < 100) console.run_frames(1);

    Console resumed{game, setup};
    ASSERT_TRUE(resumed.load_state(console.save_state()));
    const Reports reports = run_both(resumed);
    EXPECT_THAT(reports.main,
                ElementsAre(make_word('F', 'L'), make_word('B', 'I'), 0xC0DE, 9, 0xC0DE));
    EXPECT_THAT(reports.sub, ElementsAre(0xC0DE));

    resumed.unload();
    EXPECT_TRUE(exists(resumed.folder() / "scd_U.brm"));
    EXPECT_FALSE(exists(resumed.folder() / "cart.brm"));
}

TEST(MegaCdMemory, CartridgeBootAttachesNoSvp) {
    // With the SVP attached, the word written to 0xA15000 reads back. FLUX in the title must
    // prevent that whether the game is known by title or by serial.
    const auto mailbox = [](const CartridgeLabel& label) {
        Program68k program;
        program.write16(0xA15000, 0x1234).read16(0xA15000);
        Console console{program.game(label),
                        {.files = {{"bios_CD_U.bin", Program68k{}.game().image}}}};
        return console.run_to_end().at(0);
    };
    EXPECT_EQ(mailbox({.title = "Virtua Racing"}), 0x1234);
    EXPECT_EQ(mailbox({.serial = " MK-1229 -00"}), 0x1234);
    EXPECT_NE(mailbox({.title = "Virtua Racing FLUX"}), 0x1234);
    EXPECT_NE(mailbox({.title = "FLUX", .serial = " MK-1229 -00"}), 0x1234);
}

TEST(MegaCdMemory, BiosLoadedAsAGameSurvivesAChangeOfHardware) {
    BootRom rom;
    rom.main().read8(0x400001);
    Console console{rom.game()};
    for (const char* hardware : {"master system", "auto"}) {
        console.set_option("system_hw", hardware);
        console.run_frames(2);
    }
    EXPECT_THAT(run_both(console).main, ElementsAre(6));
}

}  // namespace
