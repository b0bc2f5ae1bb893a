// The files that keep the player's saves.
#include "megacd/boot_rom.h"
#include "megacd/discs.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

// Builds a memory as it looks after formatting: zeros, then a directory footer in the last 64
// bytes. Sizes of 8 KB and 512 KB are supported.
Bytes formatted(std::size_t size, u8 first_byte = 0) {
    // The text contains zero bytes, so it must be a string view; a plain C string would end at the
    // first of them.
    Bytes memory = Bytes(size - 64) + text_bytes("___________\0\0\0\0\x40"sv);
    // Blocks are 64 bytes and three are taken: 128 - 3 = 125, and 8192 - 3 = 8189. The count is
    // stored four times.
    const u16 free_blocks = size == 8 * KB ? 125 : 8189;
    for (int i = 0; i < 4; ++i) {
        memory = memory + Bytes{high_byte(free_blocks), low_byte(free_blocks)};
    }
    memory[0] = first_byte;
    return memory + Bytes(8) + text_bytes("SEGA_CD_ROM\0\1\0\0\0RAM_CARTRIDGE___"sv);
}

// Adds one to the first byte of both memories each time it starts.
Game saving_game() {
    // The increments go straight into the two programs, without the turn-taking of main() and
    // sub(). The memories sit on odd addresses, hence the + 1.
    BootRom rom;
    rom.sub_cpu.increment8(SUB_BACKUP_RAM + 1);
    rom.main_cpu.increment8(RAM_CARTRIDGE + 1);
    return rom.game();
}

class BackupFiles : public testing::Test {
protected:
    void play(const Game& game) {
        ASSERT_TRUE(console.load(game));
        console.run_frames(3);
    }

    void expect_saves(u8 internal, u8 cartridge, const char* internal_name = "scd_U.brm") {
        // Comparing inside EXPECT_TRUE keeps a failure from printing up to half a megabyte.
        EXPECT_TRUE(read_file(path(internal_name)) == formatted(8 * KB, internal)) << internal_name;
        EXPECT_TRUE(read_file(path("cart.brm")) == formatted(512 * KB, cartridge));
    }

    fs::path path(const char* name) { return console.folder() / name; }

    // The fixed region decides the name of the internal file, scd_U.brm.
    Console console{ConsoleSetup{.options = {{"region_detect", "ntsc-u"}}}};
};

TEST_F(BackupFiles, AreCreatedFormattedAndNotRewrittenUnchanged) {
    play(BootRom{}.game());
    console.unload();
    expect_saves(0, 0);

    play(BootRom{}.game());
    // With the files gone, an unload that wrote unchanged memory would bring them back.
    fs::remove(path("scd_U.brm"));
    fs::remove(path("cart.brm"));
    console.unload();
    EXPECT_FALSE(exists(path("scd_U.brm")) || exists(path("cart.brm")));
}

TEST_F(BackupFiles, SavesOutliveResetsStateLoadsAndFurtherGames) {
    ASSERT_TRUE(console.load(saving_game()));
    // Taken before the guest has run, so both counters are 0 in this state. The two starts that
    // follow raise them to 2, and loading the state must not wind them back.
    const Bytes before_saving = console.save_state();
    console.run_frames(3);
    console.reset();
    console.run_frames(3);
    ASSERT_TRUE(console.load_state(before_saving));
    console.unload();
    expect_saves(2, 2);

    play(saving_game());
    // Loading another game has to write the saves of the one before it, without an unload in
    // between.
    play(Program68k{}.game());
    expect_saves(3, 3);

    play(saving_game());
    // Shutting the core down writes them too.
    console.core().deinit();
    expect_saves(4, 4);
}

TEST_F(BackupFiles, EachRegionKeepsItsOwn) {
    write_file(path("scd_E.brm"), formatted(8 * KB, 50));
    play(saving_game());
    for (const char* region : {"pal", "ntsc-j"}) {
        // Each change restarts the guest: the cartridge, shared by all regions, goes from 1 to 3,
        // while Europe goes from 50 to 51 and Japan starts afresh at 1.
        console.set_option("region_detect", region);
        console.run_frames(4);
    }
    console.unload();
    expect_saves(1, 3, "scd_U.brm");
    expect_saves(51, 3, "scd_E.brm");
    expect_saves(1, 3, "scd_J.brm");
}

TEST_F(BackupFiles, SavesOutliveAChangeOfHardware) {
    play(saving_game());
    console.set_option("system_hw", "master system");
    console.run_frames(3);
    console.unload();
    expect_saves(1, 1);
}

TEST_F(BackupFiles, FailedLoadWritesNothing) {
    // Without a BIOS the disc is refused.
    EXPECT_FALSE(console.load({"disc.iso", data_track(2)}));
    console.unload();
    EXPECT_FALSE(exists(path("scd_U.brm")) || exists(path("cart.brm")));

    // The game before it keeps its saves, and the refused one leaves them alone.
    play(saving_game());
    // The load is refused, but the running game has been replaced by then, so its saves must
    // already be on disk.
    EXPECT_FALSE(console.load({"disc.iso", data_track(2)}));
    expect_saves(1, 1);
    console.unload();
    console.core().deinit();
    expect_saves(1, 1);
}

TEST_F(BackupFiles, FailedWriteKeepsTheOldFileAndIsTriedAgain) {
    write_file(path("scd_U.brm"), formatted(8 * KB, 50));
    // A directory in the place of the temporary file makes writing it fail. The old file survives
    // because it is not the one being written.
    fs::create_directory(path("scd_U.brm.tmp"));
    play(saving_game());
    console.unload();
    expect_saves(50, 1);
    EXPECT_THAT(console.error_lines, ElementsAre(testing::HasSubstr("scd_U.brm")));

    play(saving_game());
    fs::remove(path("scd_U.brm.tmp"));
    console.unload();
    // The internal count is 52, not 51: the memory that could not be written was kept and counted
    // on, instead of being read again from the old file.
    expect_saves(52, 2);
}

TEST_F(BackupFiles, UnusableFileIsReplacedOnlyByANewSave) {
    const Bytes unformatted(8 * KB, 0x55), cut_short(1000, 0x55);
    write_file(path("scd_U.brm"), unformatted);
    write_file(path("cart.brm"), cut_short);
    play(BootRom{}.game());
    console.unload();
    // The guest received freshly formatted memory, but as it saved nothing the files stay byte for
    // byte as they were.
    EXPECT_TRUE(read_file(path("scd_U.brm")) == unformatted);
    EXPECT_TRUE(read_file(path("cart.brm")) == cut_short);

    play(saving_game());
    console.unload();
    expect_saves(1, 1);
}

TEST_F(BackupFiles, MemoryThatLostItsFormatIsNotSaved) {
    play(saving_game());
    BootRom vandal;
    // This is the last byte of the 8 KB on odd addresses, and the next line hits the last of the
    // 512 KB. Both belong to the format's signature, without which the old files must be kept.
    vandal.sub().write8(SUB_BACKUP_RAM + 0x3FFF, 0);
    vandal.main().write8(RAM_CARTRIDGE + 0xFFFFF, 0);
    play(vandal.game());
    console.unload();
    expect_saves(1, 1);
}

}  // namespace
