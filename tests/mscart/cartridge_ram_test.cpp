// The RAM and the EEPROM on 8-bit cartridges.
#include "host/state_layout.h"
#include "mscart/stamped_game.h"

namespace {

// Checks what a cartridge's writable memory gives a running game and what of it reaches the host.
// A Z80 program is built first, stamped into an image whose CRC can pick the board, and run to its
// end; its reads are compared in order and save_ram() directly. For the EEPROM, helpers turn bits
// into writes of the chip's lines, and expect_word adds reads to the program and to the expected
// report in step.
TEST(BatteryRam, SegasMapperShowsEitherPageAndTheHostKeepsThem) {
    ProgramZ80 program;
    // Bit 3 of 0xFFFC puts the RAM at 0x8000 and bit 2 picks its second 16 KB page. Fresh RAM
    // reads 0xFF.
    program.write(0xFFFC, 0x08).read(0x8001).write(0x8001, 0x11);
    // Switching the ROM to page 7 must not push the RAM out. The 0x22 lies at 0x4000 + 0x3FFF =
    // 0x7FFF of the save.
    program.write(0xFFFC, 0x0C).write(0xBFFF, 0x22).write(0xFFFF, 7).read(0xBFFF);
    // With the RAM off, 0x33 falls on ROM and is lost, and page 7 shows its stamp, 2 * 7 = 14.
    program.write(0xFFFC, 0x00).write(0x8001, 0x33).read(0x8000 + STAMP);
    // Over the console's RAM, the report is out of reach until the bit is cleared again.
    program.write(0xFFFC, 0x10).write(0xE002, 0x44).write(0xFFFC, 0x00);

    Bytes saved;
    {
        Console console{stamped_game(program)};
        EXPECT_THAT(console.run_to_end(), ElementsAre(0xFF, 0x22, 14));
        saved.assign(console.save_ram().begin(), console.save_ram().end());
    }
    Bytes expected(64 * KB, 0xFF);
    expected[0x0001] = 0x11;
    expected[0x7FFF] = 0x22;
    expected[0x2002] = 0x44;
    // The mapping changes before the byte is stored, so 0x10 lands here, at 0xFFFC - 0xC000, while
    // the closing 0x00 already goes to the console's RAM.
    expected[0x3FFC] = 0x10;  // the register write itself
    EXPECT_TRUE(saved == expected);

    Console console{stamped_game(program)};
    std::ranges::copy(saved, console.save_ram().begin());
    EXPECT_EQ(console.run_to_end().front(), 0x11);
}

TEST(BatteryRam, Bit7OfThe4000RegisterCoversTheUpperHalfOfArea2) {
    ProgramZ80 program;
    // 0x83 is page 3 with bit 7 set. The RAM keeps the offset into the whole area: 0xBF01 - 0x8000
    // = 0x3F01.
    program.write(0x4000, 0x83).write(0xA000 + STAMP, 0x55).write(0x8000, 5);
    read_stamps(program).write(0x4000, 0x03).write(0xA000 + STAMP, 0x66).read(0xA000 + STAMP);
    Console console{stamped_game(program, {CRC_0000_4000_8000})};
    EXPECT_THAT(console.run_to_end(), ElementsAre(0, 1, 6, 7, 10, 0x55, 11));
    EXPECT_EQ(console.save_ram()[0x2000 + STAMP], 0x55);
}

TEST(BatteryRam, AnImageOver8MBHasNoneAndTakesNoHarm) {
    ProgramZ80 program;
    program.write(0xFFFC, 0x0C).write(0x8000 + STAMP, 0x55).write(0xFFFC, 0x00);
    Console console{stamped_game(program.read(0x8000 + STAMP), {.size = 8 * MB + 64 * KB})};
    EXPECT_THAT(console.run_to_end(), ElementsAre(4));
    EXPECT_EQ(console.save_ram().data(), nullptr);
    EXPECT_EQ(console.save_ram().size(), 0);
}

TEST(ExtraRam, LiesWhereItsBoardPutsItAndSurvivesAState) {
    const struct {
        u32 crc;
        u16 address, mirror;
    } boards[] = {{CRC_RAM_2000, 0x3FFF, 0x3FFF}, {CRC_RAM_8000, 0x8123, 0xA123}};
    for (const auto& [crc, address, mirror] : boards) {
        ProgramZ80 program;
        // Two frames end inside this wait, so the state holds the written byte with both reads
        // still to come.
        program.write(address, 0x5A).wait_t_states(200'000).read(mirror).read(0x4000 + STAMP);
        Console console{stamped_game(program, {crc, 32 * KB})};
        console.run_frames(2);
        Bytes state = console.save_state();
        ASSERT_TRUE(console.load_state(state));
        EXPECT_THAT(console.run_to_end(), ElementsAre(0x5A, 2));

        // A state that ends with the mapper's registers still loads.
        std::fill(state.begin() + STATE_8BIT_END, state.end(), 0x77);
        ASSERT_TRUE(console.load_state(state));
        // The RAM comes up cleared: neither the 0x77 filler nor the 0x5A of the run before may
        // show.
        EXPECT_THAT(console.run_to_end(), ElementsAre(0x00, 2));
    }
}

constexpr u16 EEPROM = 0x8000;
constexpr u8 CS = 0x04, CLK = 0x02;
// These four share the command bits 00 and are told apart by the top two address bits.
constexpr u8 DISABLE_WRITES = 0x00, WRITE_ALL = 0x10, ERASE_ALL = 0x20, ENABLE_WRITES = 0x30;
constexpr u8 WRITE = 0x40, READ = 0x80, ERASE = 0xC0;
constexpr std::size_t EEPROM_SIZE = 128;

// Sends the low count bits, highest first. The data line is set while the clock is low and held
// while it rises.
void clock_in(ProgramZ80& program, u32 bits, int count) {
    while (count-- > 0) {
        const u8 lines = CS | (bits >> count & 1);
        program.write(EEPROM, lines).write(EEPROM, lines | CLK);
    }
}

// A start bit, two bits of command and six of address.
void send_command(ProgramZ80& program, u8 command) {
    // Dropping CS ends the command before. WRITE | 5 then goes out as 1 01 000101.
    program.write(EEPROM, 0);
    clock_in(program, 0x100 | command, 9);
}

// Clocks a word out, and adds what each read should give.
void expect_word(ProgramZ80& program, Report& expected, u16 word) {
    for (int bit = 15; bit >= 0; --bit) {
        clock_in(program, 0, 1);
        program.read(EEPROM);
        // The lines read back as last written, with the chip's output in bit 0: a 1 gives 0x07, a
        // 0 gives 0x06.
        expected.push_back(CS | CLK | (word >> bit & 1));
    }
}

TEST(Eeprom, AWordWrittenThroughTheMapperIsSavedAndReadsBack) {
    constexpr u16 WORD = 0xA5C3;
    ProgramZ80 program;
    program.write(0xFFFC, 0x08);
    send_command(program, ENABLE_WRITES);
    send_command(program, WRITE | 5);
    clock_in(program, WORD, 16);
    send_command(program, READ | 5);
    Report expected;
    expect_word(program, expected, WORD);
    // A reset also takes the chip off the bus, which shows the ROM's first byte, a jump.
    program.write(0xFFFC, 0x88).read(EEPROM).write(0xFFFC, 0x08).read(EEPROM);
    expected.insert(expected.end(), {0xC3, CLK | 1});

    Console console{stamped_game(program, {CRC_SEGA_EEPROM})};
    EXPECT_EQ(console.run_to_end(), expected);
    // Word 5 is bytes 10 and 11, low byte first. The bytes on either side must stay erased.
    EXPECT_THAT(Bytes(&console.save_ram()[9], &console.save_ram()[13]),
                ElementsAre(0xFF, 0xC3, 0xA5, 0xFF));
}

TEST(Eeprom, ReadsASaveAfterADummyZeroAndWrapsFromTheLastWord) {
    ProgramZ80 program;
    send_command(program.write(0xFFFC, 0x08), READ | 63);
    // Nothing has been clocked since the last address bit, so this reads the dummy zero.
    program.read(EEPROM);
    Report expected{CS | CLK};
    for (const u16 word : {0x1234, 0xC65A}) expect_word(program, expected, word);

    Console console{stamped_game(program, {CRC_SEGA_EEPROM})};
    store_word(&console.save_ram()[EEPROM_SIZE - 2], 0x1234);
    store_word(&console.save_ram()[0], 0xC65A);
    EXPECT_EQ(console.run_to_end(), expected);
}

TEST(Eeprom, ErasesAndFillsOnlyWhileWritesAreEnabled) {
    const struct {
        u8 command;
        std::size_t first, count;  // the bytes that it changes
        u8 value;
    } cases[] = {
        {WRITE | 63, 126, 2, 0x5A},
        {ERASE | 1, 2, 2, 0xFF},
        {WRITE_ALL, 0, EEPROM_SIZE, 0x5A},
        {ERASE_ALL, 0, EEPROM_SIZE, 0xFF},
    };
    for (const auto& [command, first, count, value] : cases) {
        for (const u8 latch : {ENABLE_WRITES, DISABLE_WRITES}) {
            ProgramZ80 program = ProgramZ80{}.write(0xFFFC, 0x08);
            // Enabling first makes the latch step matter: DISABLE_WRITES has to undo it, not
            // merely find writes off.
            for (const u8 step : {ENABLE_WRITES, latch, command}) send_command(program, step);
            clock_in(program, 0x5A5A, 16);

            Console console{stamped_game(program, {CRC_SEGA_EEPROM, 64 * KB})};
            std::ranges::fill(console.save_ram(), 0);
            console.run_to_end();
            Bytes expected(64 * KB, 0);
            if (latch == ENABLE_WRITES) std::fill_n(&expected[first], count, value);
            EXPECT_TRUE(std::ranges::equal(console.save_ram(), expected))
                << +command << ", " << +latch;
        }
    }
}

}  // namespace
