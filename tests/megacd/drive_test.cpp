// The drive's commands and movements.
#include "megacd/boot_rom.h"
#include "megacd/discs.h"

namespace {

// The first digit of a command, with the values the drive expects. BootRom::play() sends the same
// 3 as PLAY.
enum Command : u8 {
    STATUS,
    STOP,
    REPORT,
    PLAY,
    SEEK,
    PAUSE = 6,
    RESUME,
    FORWARD,
    REWIND,
    OPEN = 13
};
// The fourth digit of a REPORT command. The drive repeats it as the second digit of its answer.
enum Subject : u8 { ABSOLUTE, RELATIVE, TRACK, LENGTH, TRACKS, TRACK_START };

// The built-in table gives this disc 13 tracks, which start at 0, 2250, 25200, 41550... and 199375
// sectors in all.
class Drive : public testing::Test {
protected:
    // The drive's answer is now these nine digits, and their checksum.
    void expect(std::string_view digits) {
        // Nothing runs yet: this adds a report to the ROM and notes what it should hold, so calls
        // must follow the order of the commands. Spaces only group the digits, which are
        // hexadecimal. For "9 4 011300 0" the sum is 18, or 0x12, and the inverted low four bits
        // give 0xD.
        rom.report_answer();
        u16 sum = 0;
        for (const char digit : digits) {
            if (digit == ' ') continue;
            expected.push_back(std::stoi(std::string{digit}, nullptr, 16));
            sum += expected.back();
        }
        expected.push_back(~sum & 0xF);
    }

    void expect_report(Subject subject, std::string_view digits, u8 track = 0) {
        rom.command({REPORT, 0, 0, subject, u8(track / 10), u8(track % 10)});
        expect(digits);
    }

    void check(const Reports& reports) {
        // The sizes must agree before the loop takes ten digits at a time from both.
        ASSERT_EQ(reports.sub.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); i += 10) {
            EXPECT_THAT(std::span(&reports.sub[i], 10), ElementsAreArray(&expected[i], 10))
                << "answer " << i / 10;
        }
    }

    void check_with_disc() {
        check(rom.run(folder.put("disc.iso", data_track(20, 2048, "T-143025"))));
    }

    DiscFolder folder;
    BootRom rom;
    Report expected;
};

TEST_F(Drive, ReportsTheTableOfContents) {
    expect("0 0 000000 0");
    expect_report(TRACKS, "9 4 011300 0");
    expect_report(LENGTH, "9 3 442025 0");
    expect_report(TRACK_START, "9 5 000280 1", 1);
    expect_report(TRACK_START, "9 5 003200 2", 2);
    expect_report(TRACK_START, "9 5 053800 3", 3);
    expect_report(TRACK_START, "9 5 442025 4", 14);
    // There is no subject 6, so the answer before it stands.
    expect_report(Subject{6}, "9 5 442025 4");
    rom.command({OPEN});
    expect("5 0 000000 0");
    rom.command({STOP});
    expect("0 0 000000 0");
    rom.command({STATUS});
    expect("9 0 000000 0");
    check_with_disc();
}

// The first seek takes about 60 ticks for 135,000 sectors, and the second two ticks for 4,500.
// Times on the disc start 150 sectors early, so sector 135,000 is 135,150 / 75 = 1802 seconds, or
// 30:02:00.
TEST_F(Drive, SeekingTakesTimeByDistance) {
    rom.wait_ticks(1).command_at(SEEK, 135000);
    expect("2 F 000000 0");
    rom.wait_ticks(60).command({STATUS});
    expect("2 F 000000 0");
    rom.wait_ticks(1).command({STATUS});
    expect("4 2 090000 0");
    expect_report(ABSOLUTE, "4 0 300200 0");
    expect_report(RELATIVE, "4 1 011400 0");

    // Playing adds ten ticks to the journey's two.
    rom.wait_ticks(1).play(130500);
    expect("1 2 090000 0");
    rom.wait_ticks(12);
    expect_report(ABSOLUTE, "1 0 290200 0");
    rom.wait_ticks(5).command({PAUSE}).wait_ticks(5);
    expect_report(ABSOLUTE, "4 0 290205 0");
    check_with_disc();
}

TEST_F(Drive, WaitsOnTheDataTrackUntilSectorsAreStored) {
    // Register 10 decides whether sectors are stored. With 0x80 the head is still at sector 3, or
    // 00:02:03, after 15 ticks; with 0x84 it moves on by one sector a tick.
    rom.write_cdc(10, {0x80}).wait_ticks(1).play(3).wait_ticks(15);
    expect_report(ABSOLUTE, "1 0 000203 4");
    rom.write_cdc(10, {0x84}).wait_ticks(2);
    expect_report(ABSOLUTE, "1 0 000205 4");
    check_with_disc();
}

TEST_F(Drive, ScansAcrossTracksToBothEnds) {
    rom.wait_ticks(1).command_at(SEEK, 2260).command({FORWARD}).wait_ticks(2);
    // Scanning moves 30 sectors a tick. Track 2 starts at 2250, so the head goes from 10 to 70
    // within it.
    expect_report(RELATIVE, "3 1 000070 0");
    rom.command({REWIND}).wait_ticks(3);
    // Going back into track 1 puts the head at that track's end, sector 2250, which is 00:32:00.
    expect_report(ABSOLUTE, "3 0 003200 4");
    rom.command_at(SEEK, 40).command({REWIND}).wait_ticks(3).command({RESUME});
    expect_report(ABSOLUTE, "1 0 000200 4");
    rom.command_at(SEEK, 199335).command({FORWARD}).wait_ticks(3);
    // 40 sectors before the end, the second step passes it. The head stays at the end, 199,375,
    // and the track reads AA.
    expect_report(TRACK, "C 2 AA0000 0");
    expect_report(ABSOLUTE, "C 0 442025 0");
    check_with_disc();
}

TEST_F(Drive, WildNumbersStayInsideTheTable) {
    rom.wait_ticks(1).command({SEEK, 0, 255, 255, 255, 255, 255, 255});
    // The position is held at 99:59:74, the last time that fits the digits.
    expect_report(ABSOLUTE, "2 0 995974 0");
    rom.command({FORWARD}).wait_ticks(2).command({REWIND}).wait_ticks(2);
    expect_report(TRACK, "C 2 AA0000 0");
    expect_report(TRACKS, "C 4 019900 0");
    expect_report(TRACK_START, "C 5 000200 0", 0);
    rom.command({REPORT, 0, 0, TRACK_START, 255, 255});
    // A track beyond the last gives the end of the disc: 20 + 98 * 300 + 150 = 29,570 sectors, or
    // 06:34:20.
    expect("C 5 063420 5");

    // In the gap before a track, its time counts down.
    rom.command_at(SEEK, 160);
    // Track 2 starts at 20 + 150 = 170, ten sectors ahead.
    expect_report(RELATIVE, "2 1 000010 0");
    check(rom.run(folder.put("disc.iso", data_track(20))));
}

TEST_F(Drive, WithoutADiscPlayingEnds) {
    rom.command({STATUS});
    expect("0 0 000000 0");
    rom.wait_ticks(1).play(0);
    expect("1 2 AA0000 0");
    rom.wait_ticks(11).command({STATUS});
    expect("C 2 AA0000 0");
    rom.command_at(SEEK, -150).command({REWIND}).wait_ticks(2).command({FORWARD}).wait_ticks(2);
    // First track 1, last track 0: an empty table.
    expect_report(TRACKS, "C 4 010000 0");
    check(rom.run());
}

TEST_F(Drive, DeliversSeventyFiveSectorsASecondAndAnswersEachCommandOnce) {
    constexpr u32 ANSWERS = 0x6000, SECTORS = 0x6002;
    rom.sub_cpu.on_interrupt(4, Program68k{}.increment16(ANSWERS));
    rom.sub_cpu.on_interrupt(5, Program68k{}.increment16(SECTORS));
    rom.write_cdc(1, {0x20}).write_cdc(10, {0x84}).play(0);
    rom.sub().write8(SUB + INT_MASK, 0x30).enable_interrupts();

    const auto console = rom.boot(folder.put("disc.iso", data_track(400)));
    // Leaves time for the head to arrive, so that only steady playing is counted. The 400 sectors
    // outlast the whole 4.5 seconds, which need fewer than 340.
    console->run_seconds(0.5);
    const u16 before = prg_ram16(*console, SECTORS);
    console->run_seconds(4);
    EXPECT_NEAR(prg_ram16(*console, SECTORS) - before, 300, 1);
    // Playing was the only command sent, and the sectors that followed must not raise this
    // interrupt again.
    EXPECT_EQ(prg_ram16(*console, ANSWERS), 1);
}

}  // namespace
