// Bank switching on 8-bit cartridges.
#include "mscart/stamped_game.h"

namespace {

// Checks which part of a ROM the CPU sees after writes to a board's registers. The 8 KB blocks of
// an image carry their numbers, so a program that reads the stamps, or calls the routines that
// hold them, reports the mapping as a list. The table feeds one parameterized test, which also
// repeats the run from a state; the tests after it cover what needs a program, an image or input
// of its own.
struct Write {
    u16 address;
    u8 value;
};

struct MappingCase {
    const char* name;
    Stamping image;
    std::vector<Write> writes;
    Report windows;  // the stamps of the first KB, and of $0000, $2000 ... $A000
};

// GoogleTest finds this by argument type, and PrintToStringParamName names the tests with it, so
// names must be unique and made of letters, digits or underscores.
void PrintTo(const MappingCase& mapping, std::ostream* out) { *out << mapping.name; }

// A 16 KB page p shows stamps 2p and 2p + 1, modulo 256. Page numbers wrap at the image's page
// count: 80 KB is 5 pages, so 254 becomes 4 and shows 8, 9. At 10 MB page 200 shows 400 and 401,
// read as 144 and 145. Bank shift 1 adds 24: page 9 becomes 33, wraps at 32 to 1 and shows 2, 3.
const MappingCase MAPPINGS[] = {
    {"NoMapperUpTo48K", {.size = 48 * KB}, {{0xFFFE, 2}, {0xFFFF, 0}}, {0, 0, 1, 2, 3, 4, 5}},
    {"SegaAbove48K", {.size = 48 * KB + 1}, {{0xFFFE, 2}, {0xFFFF, 4}}, {0, 0, 1, 4, 5, 0, 1}},
    {"SegaAtPowerOn", {}, {}, {0, 0, 1, 2, 3, 4, 5}},
    {"SegaKeepsTheFirstKb",
     {},
     {{0xFFFD, 3}, {0xFFFE, 31}, {0xFFFF, 9}},
     {0, 6, 7, 62, 63, 18, 19}},
    {"SegaWrapsAtThePageCount",
     {.size = 80 * KB},
     {{0xFFFE, 8}, {0xFFFF, 254}},
     {0, 0, 1, 6, 7, 8, 9}},
    {"SegaShiftsBanks", {}, {{0xFFFC, 1}, {0xFFFD, 9}, {0xFFFE, 0}}, {0, 2, 3, 48, 49, 52, 53}},
    {"SegaIgnoresRomWrites", {}, {{0x4000 + STAMP, 9}, {0x8000, 9}}, {0, 0, 1, 2, 3, 4, 5}},
    {"Sega4MB", {.size = 4 * MB}, {{0xFFFF, 255}}, {0, 0, 1, 2, 3, 254, 255}},
    {"Sega10MB", {.size = 10 * MB}, {{0xFFFF, 200}}, {0, 0, 1, 2, 3, 144, 145}},
    {"SegaWithoutShift", {CRC_SEGA_NO_SHIFT}, {{0xFFFC, 1}, {0xFFFE, 9}}, {0, 0, 1, 18, 19, 4, 5}},
    {"EepromHasNoRamBits", {CRC_SEGA_EEPROM}, {{0xFFFC, 9}, {0xFFFE, 9}}, {0, 0, 1, 18, 19, 0, 1}},
    {"At0000And4000And8000",
     {CRC_0000_4000_8000},
     {{0x0000, 3}, {0x4000, 5}, {0x8000, 7}, {0xFFFF, 1}},
     {6, 6, 7, 10, 11, 14, 15}},
    {"At3FFEAnd7FFFAndBFFF",
     {CRC_3FFE_7FFF_BFFF},
     {{0x3FFE, 0x11}, {0x7FFF, 5}, {0xBFFF, 2}},
     {34, 34, 35, 10, 11, 36, 37}},
    {"AtA000", {CRC_A000}, {{0xA000, 6}, {0xFFFE, 3}}, {0, 0, 1, 2, 3, 12, 13}},
    {"At4000And8000",
     {CRC_4000_8000},
     {{0x4000, 4}, {0x8000, 6}, {0xFFFD, 8}},
     {0, 16, 17, 8, 9, 12, 13}},
    {"Swap8KWindows",
     {CRC_8K_SWAP},
     {{0x4000, 9}, {0x6000, 7}, {0x8000, 69}, {0xA000, 3}},
     {0, 0, 1, 9, 7, 5, 3}},
    {"Swap8KPairs", {CRC_8K_SWAP}, {{0xFFFE, 0x85}, {0xFFFF, 3}}, {0, 0, 1, 10, 11, 6, 7}},
    {"At0000For8KWindows", {CRC_8K_0000}, {{0, 9}, {1, 7}, {2, 69}, {4, 3}}, {0, 0, 1, 5, 0, 9, 7}},
};

class Mapping : public testing::TestWithParam<MappingCase> {};

TEST_P(Mapping, ShowsItsPagesToReadsAndFetchesAndAfterAState) {
    const auto& [name, image, writes, windows] = GetParam();
    ProgramZ80 program = ram_program();
    for (const auto [address, value] : writes) program.write(address, value);
    // The state is taken inside this wait, after the register writes and before the reads.
    program.wait_t_states(200'000).read(FIRST_KB_STAMP);
    read_stamps(program);
    for (u32 window = 0; window < 0xC000; window += 8 * KB) {
        // The call checks the fetch as well as the read, so the window stamps are expected twice,
        // but that of the first KB once.
        program.call(window + STAMP_ROUTINE).report_a();
    }
    Report expected = windows;
    expected.insert(expected.end(), windows.begin() + 1, windows.end());

    const Game game = stamped_game(program, image);
    Console console{game};
    console.run_frames(2);
    const Bytes state = console.save_state();
    EXPECT_EQ(console.run_to_end(), expected);

    // Loading the game anew drops the mapping, so the state has to bring it back.
    console.load(game);
    ASSERT_TRUE(console.load_state(state));
    EXPECT_EQ(console.run_to_end(), expected);
}

INSTANTIATE_TEST_SUITE_P(Mapper, Mapping, testing::ValuesIn(MAPPINGS),
                         testing::PrintToStringParamName());

TEST(Mapper, ABankShiftReachesTheLowerAreasOnlyWithTheirNextPage) {
    // Shift 3 adds 8. Area 1 takes it with its write, 1 + 8 = 9; area 0 has had no write and stays
    // at 0, while area 2 moves from 2 to 10 by itself.
    ProgramZ80 program = ram_program().write(0xFFFC, 3).write(0xFFFE, 1);
    EXPECT_THAT(Console{stamped_game(read_stamps(program))}.run_to_end(),
                ElementsAre(0, 1, 18, 19, 20, 21));
}

TEST(Mapper, TheFixedBoardBootsFromItsSixteenthPage) {
    ProgramZ80 program = ram_program().write(0x0003, 8);
    Game game = stamped_game(read_stamps(program), {.size = 128 * KB});
    // Block 15 starts at 15 * 0x2000 = 0x1E000 and is seen at 0x0000, so the program's start has
    // to move there. The CRC is forged afterwards because the swap would change it.
    std::swap_ranges(&game.image[0], &game.image[FIRST_KB_STAMP], &game.image[0x1E000]);
    forge_crc(game.image, CRC_8K_0000_FIXED);
    EXPECT_THAT(Console{game}.run_to_end(), ElementsAre(15, 1, 0, 8, 0, 0));
}

TEST(Mapper, TheSwapBoardReversesReadsButNotFetches) {
    ProgramZ80 program = ram_program();
    // Bit 7 is taken from the lower window of a pair and counts for both: 0x83 at 0x6000 reverses
    // nothing, but 0x81 at 0x8000 also makes block 0x0F at 0xA000 read as 0xF0.
    program.write(0x4000, 0x01).write(0x6000, 0x83).write(0x8000, 0x81).write(0xA000, 0x0F);
    read_stamps(program).call(0x8000 + STAMP_ROUTINE).report_a();
    // Bit 6 reverses here: page 1 puts block 3 at 0x6000, read as 0xC0. The value also lands in
    // RAM, which 0xDFFE mirrors.
    program.write(0xFFFE, 0x41).read(0x6000 + STAMP).read(0xDFFE);
    EXPECT_THAT(Console{stamped_game(program, {CRC_8K_SWAP})}.run_to_end(),
                ElementsAre(0, 1, 0x01, 0x03, 0x80, 0xF0, 0x01, 0xC0, 0x41));
}

TEST(Mapper, TheConsolesRamRepeatsAtItsOwnSize) {
    ProgramZ80 program;
    for (const u16 offset : {0x2000, 0x1000, 0x0800, 0x0400}) {
        // Reads 1 if the second write hit the same byte: 2 KB of RAM repeats at 0x0800 but not at
        // 0x0400.
        program.write(0xC200, 0).write(0xC200 + offset, 1).read(0xC200);
    }
    const std::pair<Stamping, Report> cases[] = {
        {{.size = 32 * KB, .name = "game.sg"}, {1, 1, 1, 1}},
        {{CRC_PLAIN_SG1000_II, 32 * KB}, {1, 1, 1, 0}},
        {{CRC_RAM_C000_8K, 32 * KB}, {1, 0, 0, 0}},
        {{.size = 32 * KB}, {1, 0, 0, 0}},
    };
    for (const auto& [image, mirrored] : cases) {
        EXPECT_EQ(Console{stamped_game(program, image)}.run_to_end(), mirrored);
    }
}

TEST(Mapper, AOneByteImageRuns) {
    using namespace opcodes_z80;
    Console console{Game{"tiny.sms", {RST_0}}};
    console.run_frames(2);
    EXPECT_EQ(console.ram8_z80_system(0xDFFD), 0x01);  // its return address, again and again
}

TEST(TerebiTablet, MeasuresTheAxisItIsAskedFor) {
    ProgramZ80 program;
    program.wait_t_states(300'000).read(0x8000).read(0x8000).read(0xA000);
    // 0 selects y and 1 selects x, both measured from 128: 7 gives 135 and -28 gives 100. Large
    // moves stop at 0 and 250.
    program.write(0x6000, 1).read(0xA000).read(0x8000).write(0x6000, 0).read(0x8000);
    const struct {
        s16 x, y, pressed;
        Report reads;
    } cases[] = {{-28, 7, 1, {0x80, 0x00, 135, 100, 0x00, 0x80}},
                 {32767, -32768, 0, {0x81, 0x01, 0, 250, 0x01, 0x81}}};
    for (const auto& [x, y, pressed, reads] : cases) {
        Console console{stamped_game(program, {CRC_TEREBI, 32 * KB})};
        console.set_input(0, RETRO_DEVICE_MOUSE, 0, RETRO_DEVICE_ID_MOUSE_X, x);
        console.set_input(0, RETRO_DEVICE_MOUSE, 0, RETRO_DEVICE_ID_MOUSE_Y, y);
        console.run_frames(1);
        console.release_all();
        console.set_input(0, RETRO_DEVICE_MOUSE, 0, RETRO_DEVICE_ID_MOUSE_LEFT, pressed);
        EXPECT_EQ(console.run_to_end(), reads);
    }
}

}  // namespace
