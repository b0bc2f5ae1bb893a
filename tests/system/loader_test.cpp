// From a file to a running game, or to a refusal.
#include <gmock/gmock.h>

#include <optional>

#include "common/rom_header.h"
#include "host/checksums.h"
#include "host/small_guests.h"
#include "system/rom.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;

namespace {

// Builds an interleaved dump: 512 header bytes, here zero, then for each 16 KB block its odd bytes
// followed by its even ones. Bytes 0, 1, 2, 3 of a block thus land at offsets 8192, 0, 8193, 1.
// The raw size must be a multiple of 16 KB, or the inner loop reads past its end.
Bytes as_smd(const Bytes& raw) {
    Bytes dump(512);
    for (std::size_t block = 0; block < raw.size(); block += 16 * KB) {
        for (const std::size_t parity : {1, 0}) {
            for (std::size_t i = parity; i < 16 * KB; i += 2) dump.push_back(raw[block + i]);
        }
    }
    return dump;
}

// Puts four filler bytes before the image and one behind it, and flips bit 6 of each image byte,
// so 0x5A is stored as 0x1A. The filler is left unflipped.
Bytes as_mdx(const Bytes& raw) {
    Bytes dump(raw.size() + 5, 0xAA);
    std::ranges::transform(raw, dump.begin() + 4, [](u8 byte) { return byte ^ 0x40; });
    return dump;
}

// Takes its own copy, so the caller's image stays as it was. The size must be even, since the last
// step touches i + 1.
Bytes swapped(Bytes image) {
    for (std::size_t i = 0; i < image.size(); i += 2) std::swap(image[i], image[i + 1]);
    return image;
}

TEST(Loader, EveryKindOfDumpRunsAlike) {
    // The reported byte shows that the image's far end was decoded, while sound and picture are
    // returned for comparison with the plain dump's.
    const auto output_of = [](const Game& game) {
        Console console{game};
        console.run_frames(4);
        EXPECT_EQ(console.report().at(0), 0x5A) << game.name;
        return std::pair{console.take_sound(), console.picture()};
    };
    for (const char* console : {"SEGA MEGA DRIVE", "SEGA GENESIS"}) {
        Bytes raw = red_and_humming_68000(128 * KB - 1).game({.console = console}).image;
        raw.back() = 0x5A;
        // These 512 extra bytes lie at the end and leave the same remainder over whole 16 KB
        // blocks as an interleaved dump's header, so size alone must not mark the image as
        // interleaved.
        Bytes odd_blocks = raw;
        odd_blocks.resize(raw.size() + 512);

        const auto expected = output_of({"game.gen", raw});
        EXPECT_TRUE(output_of({"game.smd", as_smd(raw)}) == expected);
        EXPECT_TRUE(output_of({"game.MdX", as_mdx(raw)}) == expected);
        EXPECT_TRUE(output_of({"game.bin", swapped(raw)}) == expected);
        EXPECT_TRUE(output_of({"g", odd_blocks}) == expected);
    }
}

TEST(Loader, DropsTheCopierHeaderOfAn8BitGame) {
    // The guest reads the last byte of its 32 KB. If the 512 bytes put in front were kept, address
    // 0x7FFF would show the image's byte 0x7DFF instead of 0x5A.
    Game game = ProgramZ80{}.read(0x7FFF).game("game.SMS");
    game.image.back() = 0x5A;
    game.image.insert(game.image.begin(), 512, 0x76);
    EXPECT_THAT(Console{game}.run_to_end(), ElementsAre(0x5A));
}

TEST(Loader, TheHeaderChoosesRegionAndFrameRate) {
    constexpr u16 JAPAN = 0x20, ASIA = 0x60, USA = 0xA0, EUROPE = 0xE0;
    // Rows with the same region letter differ in one other field. Serial T-45033 gives Europe with
    // checksum 0x0F81 but USA without it, so the serial alone does not decide.
    const struct {
        CartridgeLabel label;
        u16 version;
        std::optional<u16> sum_of_words = {};  // behind the header, in the file's byte order
    } cases[] = {
        {{.region = "JUE"}, USA},
        {{.region = "EJ"}, JAPAN},
        {{.region = "e"}, EUROPE},
        {{.region = "8"}, EUROPE},
        {{.region = "2"}, ASIA},
        {{.region = ""}, USA},
        {{.region = "K"}, JAPAN},
        {{.region = "A"}, EUROPE},
        {{.region = "EUROPE"}, EUROPE},
        {{.region = "Europe"}, USA},
        {{.region = "japan"}, JAPAN},
        {{.region = "   EU"}, EUROPE},
        {{.region = std::string{"\0\x08", 2}}, EUROPE},
        {{.serial = " T-70096 -00", .region = "U"}, EUROPE},
        {{.serial = " T-45033", .checksum = 0x0F81, .region = "U"}, EUROPE},
        {{.serial = " T-45033", .region = "U"}, USA},
        {{.serial = " G-1011-00", .region = "U"}, JAPAN, 0x532E},
        {{.serial = " G-1011-00", .region = "U"}, USA, 0x2E53},
    };
    for (const auto& [label, version, sum_of_words] : cases) {
        SCOPED_TRACE(label.region + label.serial);
        Game game = Program68k{}.read8(VERSION_REGISTER).game(label);
        // Only the two G-1011-00 rows set a sum. Their values are each other's bytes swapped, so
        // the pair pins down the order in which the loader reads words.
        if (sum_of_words) forge_checksum(game.image, *sum_of_words, game.image.size() - 2);
        Console console{game};
        // Bit 6 of the version byte tells PAL from NTSC: it is set in 0x60 and 0xE0, clear in 0x20
        // and 0xA0.
        const bool pal = version & 0x40;
        EXPECT_THAT(console.run_to_end(), ElementsAre(version));
        EXPECT_EQ(console.core().get_region(), pal ? RETRO_REGION_PAL : RETRO_REGION_NTSC);
        // The rate is the master clock over lines times clocks per line, about 49.70 frames a
        // second for PAL and 59.92 for NTSC.
        EXPECT_DOUBLE_EQ(console.av_info().timing.fps,
                         pal ? 53203424.0 / (313 * 3420) : 53693175.0 / (262 * 3420));
    }
}

TEST(Loader, RefusesWithOneLineThatSaysWhyAndLeavesNoGame) {
    // The sizes sit on the limits: one byte above 10 MB, and 512 and 5 bytes, which is just what
    // as_smd and as_mdx add to an image.
    Console console{{.files = {{"empty.gen", {}},
                               {"large.gen", Bytes(10 * MB + 1)},
                               {"header.smd", Bytes(512)},
                               {"short.mdx", Bytes(5)}}}};
    std::filesystem::create_directory(console.folder() / "folder.gen");
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {"", "Unable to open file."},
        {console.folder() / "missing.gen", "Unable to open file."},
        {console.folder() / "folder.gen", "directory"},
        {console.folder() / "empty.gen", "empty"},
        {console.folder() / "large.gen", "File is too large."},
        {console.folder() / "header.smd", "nothing but a header"},
        {console.folder() / "short.mdx", "nothing but a header"},
        {"/sys/kernel/uevent_seqnum", "Unable to"},  // claims 4 KB and holds a few bytes
    };
    for (const auto& [path, reason] : cases) {
        // A working game is loaded before each refusal, so the checks below show that the failed
        // load also removed it. Clearing the lines afterwards leaves only the refusal's own.
        ASSERT_TRUE(console.load(Program68k{}.game()));
        console.error_lines.clear();
        EXPECT_FALSE(console.load_path(path)) << path;
        EXPECT_THAT(console.error_lines, ElementsAre(HasSubstr(reason))) << path;
        EXPECT_THROW(console.save_state(), std::runtime_error);
        EXPECT_TRUE(console.save_ram().empty());
    }

    console.error_lines.clear();
    // A null path and a null info pointer must each be refused with one line.
    const retro_game_info no_path{};
    EXPECT_FALSE(console.core().load_game(&no_path));
    EXPECT_FALSE(console.core().load_game(nullptr));
    EXPECT_THAT(console.error_lines, SizeIs(2));
}

TEST(Loader, TakesTenMegabytesAndShowsNoneOfThemToTheNextGame) {
    Game large = Program68k{}.read8(10 * MB - 1).game({.size = 10 * MB});
    // The first 4 KB are spared because the guest itself has to run from there.
    std::fill(large.image.begin() + 4 * KB, large.image.end(), 0x5A);
    Console console{large};
    EXPECT_THAT(console.run_to_end(), ElementsAre(0x5A));

    // Rotating the banks brings what lies above the image into view.
    Program68k peeking;
    // The code runs from RAM because the bank write changes what the cartridge area shows.
    peeking.run_from_ram().write8(0xA13010, 0).read8(0x000000).read8(0x100000);
    ASSERT_TRUE(console.load(peeking.game()));
    EXPECT_THAT(console.run_to_end(), testing::Each(testing::Ne(0x5A)));
}

TEST(Loader, AnOddSizedImageKeepsItsLastByte) {
    // The last byte is at 0x5000, an even address, so it becomes the high byte of the word read
    // there. The absent low byte reads as 0xFF.
    Game game = Program68k{}.read16(0x5000).game({.size = 0x5001});
    game.image.back() = 0x5A;
    EXPECT_THAT(Console{game}.run_to_end(), ElementsAre(0x5AFF));
}

// Nothing on the 8-bit consoles reads these fields yet, so they are looked at directly.
TEST(Loader, ReadsTheFirstMasterSystemHeaderItFinds) {
    Bytes image(32 * KB);
    // The fields start 10 bytes after the tag, low byte first. Product bytes 0x85 and 0x23 with
    // version 0x41 give serial 042385-1: the version byte's high digit leads the product code and
    // its low digit follows the dash. The region is the high digit of the last byte.
    const auto put_header = [&](std::size_t place, u8 product_low, u8 version, u8 region) {
        std::ranges::copy(std::string_view{"TMR SEGA"}, image.begin() + place);
        const u8 fields[] = {0x34, 0x12, product_low, 0x23, version, region};
        std::ranges::copy(fields, image.begin() + place + 0x0A);
    };
    // This tag is wrong in its last letter only, so a partial match would stop the search too
    // early.
    std::ranges::copy(std::string_view{"TMR SEGB"}, image.begin() + 0x1FF0);
    put_header(0x7FF0, 0x85, 0x41, 0x4C);
    put_header(0x3FF0 + 1, 0x45, 0x11, 0x30);  // not where a header can be

    // The parser is called without a console, so the global it depends on is set by hand, and put
    // back at the end for later tests.
    sys_hardware = HW_MASTER_SYSTEM;
    rom_parse_header(image, image.size());
    EXPECT_EQ(rom_header.serial, "042385-1");
    EXPECT_EQ(rom_header.checksum, 0x1234);
    EXPECT_EQ(rom_header.region, "SMS Export");

    // Two valid headers now exist, and the lower one must win. Its version digit 0xF is written in
    // decimal, as 15.
    put_header(0x3FF0, 0x45, 0x1F, 0x9C);
    rom_parse_header(image, image.size());
    EXPECT_EQ(rom_header.serial, "012345-15");
    EXPECT_EQ(rom_header.region, "Unknown (9)");

    // With no header left, the results of the previous parse must be cleared from the shared
    // rom_header.
    image.assign(image.size(), 0);
    rom_parse_header(image, image.size());
    EXPECT_TRUE(rom_header.serial.empty() && rom_header.region.empty());
    EXPECT_EQ(rom_header.checksum, 0);
    sys_hardware = HW_NONE;
}

TEST(Loader, ACartridgeThatWantsAMegaCdGetsOneIfThereIsABios) {
    // Bit 5 of the version byte is clear when a Mega CD is attached.
    constexpr u16 WITH_MEGA_CD = 0x80, WITHOUT = 0xA0;
    const Game game = Program68k{}.read8(VERSION_REGISTER).game({.title = "WONDER   LIBRARY"});
    const std::map<std::string, Bytes> bios{{"bios_CD_U.bin", Bytes(128 * KB)}};

    Console without_disc{game, {.files = bios}};
    EXPECT_THAT(without_disc.run_to_end(), ElementsAre(WITH_MEGA_CD));
    EXPECT_THAT(without_disc.error_lines, testing::IsEmpty());

    // A missing BIOS costs one error line but does not stop the cartridge from running.
    Console without_bios{game};
    EXPECT_THAT(without_bios.run_to_end(), ElementsAre(WITHOUT));
    EXPECT_THAT(without_bios.error_lines, ElementsAre(HasSubstr("Unable to open CD BIOS: ")));

    // A console chosen by option overrides the title, even with the BIOS at hand.
    Console forced{game, {.options = {{"system_hw", "mega drive / genesis"}}, .files = bios}};
    EXPECT_THAT(forced.run_to_end(), ElementsAre(WITHOUT));
}

TEST(Loader, ADiscBootsTheBiosOfItsRegionWhateverItsHeaderSays) {
    // Makes a cartridge image pass for a disc by writing the disc tag over its start. The byte at
    // 0x20B picks the region: z boots the U BIOS, ? the J one, and d asks for E.
    const auto disc = [](char region) {
        Game game = Program68k{}.game({.name = "game.iso", .size = 600 * KB, .type = "BR"});
        std::ranges::copy(std::string_view{"SEGADISCSYSTEM"}, game.image.begin());
        game.image[0x20B] = region;
        return game;
    };
    // Each BIOS reports its own letter, which shows which one was booted.
    Console console{{.files = {{"bios_CD_U.bin", Program68k{}.report('U').image()},
                               {"bios_CD_J.bin", Program68k{}.report('J').image()}}}};
    ASSERT_TRUE(console.load(disc('z')));
    EXPECT_THAT(console.run_to_end(), ElementsAre('U'));
    ASSERT_TRUE(console.load(disc('?')));
    EXPECT_THAT(console.run_to_end(), ElementsAre('J'));

    // A BIOS that was loaded as a game does not stand in for a missing file.
    ASSERT_TRUE(console.load(Program68k{}.game({.type = "BR", .region = "E"})));
    EXPECT_FALSE(console.load(disc('d')));
    EXPECT_THAT(console.error_lines, ElementsAre(HasSubstr("bios_CD_E.bin")));
}

}  // namespace
