// The effect of each core option.
#include <gmock/gmock.h>

#include "host/measure.h"
#include "host/small_guests.h"

using testing::ElementsAre;

namespace {

// An option is read after one frame and shows in the next.
void change(Console& console, const std::string& key, const std::string& value) {
    console.set_option(key, value);
    // Two frames would do by the rule above; the third is a margin.
    console.run_frames(3);
}

TEST(Options, DisplaySettingsGiveTheirSizesAtLoadAndInMidGame) {
    const Game wide = showing_mode5().game();
    // Register 12 chooses the width: 0 gives 256 columns. In 0x87 below, bits 7 and 0 keep 320
    // columns and bits 2 and 1 turn on interlace with double resolution.
    const Game narrow = showing_mode5().vdp_register(12, 0).game();
    const Game interlaced = showing_mode5().vdp_register(12, 0x87).game();
    const Game game_gear = ProgramZ80{}.game("game.gg");
    const Game master_system = ProgramZ80{}.game();
    const struct {
        // The table refers to the games instead of copying them, so they must be declared before
        // it and outlive it.
        const Game& game;
        const char *key, *value;
        // Full borders add 28 columns and 16 rows, so 320 by 224 becomes 348 by 240. An unknown
        // value such as "nonsense" adds none. The NTSC filter widens 320 columns to 640 and 256
        // columns to 602.
        std::pair<int, int> size;
    } cases[] = {
        {wide, "overscan", "top/bottom", {320, 240}},
        {wide, "overscan", "left/right", {348, 224}},
        {wide, "overscan", "full", {348, 240}},
        {wide, "overscan", "nonsense", {320, 224}},
        {wide, "tessel_ntsc_filter", "composite", {640, 224}},
        {narrow, "tessel_ntsc_filter", "rgb", {602, 224}},
        {interlaced, "render", "single field", {320, 224}},
        {interlaced, "render", "double field", {320, 448}},
        {game_gear, "gg_extra", "disabled", {160, 144}},
        {game_gear, "gg_extra", "enabled", {256, 192}},
        {game_gear, "system_hw", "master system", {256, 192}},
        {master_system, "system_hw", "game gear", {256, 192}},
    };
    for (const auto& [game, key, value, size] : cases) {
        Console from_the_start{game, {.options = {{key, value}}}};
        from_the_start.run_frames(3);
        EXPECT_EQ(size_of(from_the_start.picture()), size) << key << " = " << value;

        // The second console starts with the default options, so the same size must also be
        // reached by a change in a running game.
        Console changed{game};
        changed.run_frames(3);
        change(changed, key, value);
        EXPECT_EQ(size_of(changed.picture()), size) << key << " changed to " << value;
    }
}

TEST(Options, TheHostIsToldTheSizeAfterARebuild) {
    Console console{ProgramZ80{}.game("game.gg")};
    const auto size_told_after = [&](const std::string& key, const std::string& value) {
        // Forgetting the earlier announcements makes the first entry below the one that this
        // change caused. If there was none, at() throws and the test fails.
        console.geometry_changes.clear();
        console.set_option(key, value);
        console.run_frames(2);
        const retro_game_geometry told = console.geometry_changes.at(0);
        // A host that asks for the size must get the same answer as the one it was told.
        EXPECT_EQ(console.av_info().geometry.base_height, told.base_height);
        return std::pair<int, int>{told.base_width, told.base_height};
    };
    EXPECT_EQ(size_told_after("system_hw", "master system"), std::pair(256, 192));
    EXPECT_EQ(size_told_after("system_hw", "game gear"), std::pair(160, 144));
    // The borders are still on when the region changes, so the size told must include them for the
    // new region: 256 + 28 columns, and 288 rows where NTSC would give 240.
    change(console, "overscan", "full");
    EXPECT_EQ(size_told_after("region_detect", "pal"), std::pair(284, 288));
}

TEST(Options, ARebuildKeepsTheBatteryRamAndTheFrameRate) {
    Program68k program;
    // The guest reads both memories before it writes 0x5A to them, so each start reports what the
    // previous one left behind.
    program.read8(VERSION_REGISTER).read8(BATTERY_RAM).read8(SPARE_RAM);
    program.write8(BATTERY_RAM, 0x5A).write8(SPARE_RAM, 0x5A);
    Console console{program.game({.region = "J"})};
    // In the version register bit 7 stands for an overseas console, bit 6 for PAL and bit 5 for no
    // disc unit. A Japanese console gives 0x20, an overseas PAL one 0xE0. The battery RAM starts
    // out as 0xFF.
    EXPECT_THAT(console.run_to_end(), ElementsAre(0x20, 0xFF, 0));
    const double frame_rate = console.av_info().timing.fps;

    change(console, "region_detect", "pal");
    EXPECT_THAT(console.run_to_end(), ElementsAre(0xE0, 0x5A, 0));
    EXPECT_EQ(console.core().get_region(), unsigned{RETRO_REGION_PAL});
    // The region is now PAL, but the frame rate reported to the host stays as it was at load.
    EXPECT_EQ(console.av_info().timing.fps, frame_rate);

    // Several rebuilds in a row, one of them through another console that does not use this
    // battery RAM, must still hand on the 0x5A.
    change(console, "region_detect", "auto");
    change(console, "system_hw", "sg-1000");
    change(console, "system_hw", "auto");
    change(console, "lock_on", "game genie");
    EXPECT_THAT(console.run_to_end(), ElementsAre(0x20, 0x5A, 0));
}

TEST(Options, LockOnPutsTheDevicesRomInFront) {
    // The two programs differ in the letter they report, which shows whose ROM the CPU started
    // from. The device's file is there from the start and must have no effect until the option
    // selects it.
    const Bytes device = Program68k{}.report('D').game({.size = 32 * KB}).image;
    Console console{Program68k{}.report('G').game(), {.files = {{"ggenie.bin", device}}}};
    EXPECT_THAT(console.run_to_end(), ElementsAre('G'));
    change(console, "lock_on", "game genie");
    EXPECT_THAT(console.run_to_end(), ElementsAre('D'));
}

// The other consoles have no slot for the device, so the choice waits for the next load.
TEST(Options, LockOnRestartsOnlyAMegaDrive) {
    // The guest adds one read to its report in each frame, so the length of the report tells how
    // long it has been running.
    const Program68k each_frame = Program68k{}.loop_from_here().wait_frames(1).read8(0x100);
    const struct {
        const char* machine;
        Game game;
        bool restarts;
    } cases[] = {
        {"Mega Drive", each_frame.game(), true},
        {"Pico", each_frame.game({.console = "SEGA PICO"}), false},
        {"Mega CD", each_frame.game({.type = "BR"}), false},
        {"Master System", ProgramZ80{}.loop_from_here().wait_frames(1).read(0x0000).game(), false},
    };
    for (const auto& [machine, game, restarts] : cases) {
        Console console{game};
        console.run_frames(10);
        const std::size_t reads = console.report().size();
        // The report holds about ten reads by now and the change runs three more frames. A
        // restarted guest is left with about three, one that carried on with about thirteen.
        change(console, "lock_on", "game genie");
        const std::size_t after = console.report().size();
        EXPECT_TRUE(restarts ? after < reads : after > reads) << machine << ": " << after;
    }
}

TEST(Options, ABiosLoadedAsAGameStaysAMegaCd) {
    Console console{Program68k{}.read8(VERSION_REGISTER).game({.type = "BR"})};
    for (const char* hardware : {"mega drive / genesis", "master system", "auto"}) {
        change(console, "system_hw", hardware);
    }
    // Bit 5 is clear, so the disc unit is still present after all three choices of hardware. A
    // Mega Drive without one would report 0xA0.
    EXPECT_THAT(console.run_to_end(), ElementsAre(0x80));
}

TEST(Options, BusSettingsApplyWithoutAReset) {
    constexpr int ADDRESS_ERROR = 3;
    Program68k program;
    // The handler reads an address where no device answers, then waits so long that it does not
    // return during the test. A bus that holds the CPU there shows as a report without the 'L'.
    program.on_exception(ADDRESS_ERROR,
                         Program68k{}.report('A').read8(0x800000).report('L').wait_clocks(~0u));
    // The word read at an odd address raises the exception. 'N' is reached just when address
    // errors are switched off.
    program.report('S').wait_frames(5).read16_unreported(SPARE_RAM + 1).report('N');
    const struct {
        const char *key, *value;
        // The first case reaches 'L' and the third 'A' although each sets one option, so both
        // address errors and the forced answer are on by default.
        Report expected;
    } cases[] = {
        {"addr_error", "enabled", {'S', 'A', 0x3C, 'L'}},
        {"addr_error", "disabled", {'S', 'N'}},
        {"force_dtack", "disabled", {'S', 'A'}},
    };
    for (const auto& [key, value, expected] : cases) {
        Console console{program.game()};
        // The option changes while the guest is still in its five-frame wait, so it is in force
        // before the odd read.
        console.run_frames(2);
        change(console, key, value);
        console.run_frames(5);
        EXPECT_EQ(console.report(), expected) << key << " = " << value;
    }
}

TEST(Options, DacQuantisationDropsTheLowBits) {
    // One operator, 66 dB down: a few steps of 14 bits, and less than one step of 9.
    const RegisterWrites faint_tone = {{0xB0, 0x07}, {0x3C, 0x01}, {0x4C, 0x58}, {0x5C, 0x1F},
                                       {0xA4, 0x24}, {0xA0, 0x3B}, {0x28, 0x80}};
    const Program68k program = Program68k{}.hold_z80().append(ym2612_writes(faint_tone));
    Console console{program.game()};
    console.run_frames(30);
    EXPECT_LT(loudest(console.take_sound()), 8);

    // Its negative half now rounds down to a whole step of 32.
    change(console, "dac_bits", "enabled");
    // Going from 14 bits to 9 drops five, and dropping them rounds downwards: 3 becomes 0 but -3
    // becomes -32. The faint tone therefore gets louder; rounding towards zero would have silenced
    // it.
    EXPECT_GT(loudest(console.take_sound()), 16);
}

TEST(Options, AutomaticFmIsDecidedOnceAndDisturbsNothing) {
    ProgramZ80 program;
    // Writing 8 to $FFFC maps the cartridge's RAM in at $8000. Reading 0x5A there later shows that
    // neither that memory nor the mapping was disturbed.
    program.write(0xFFFC, 0x08).write(0x8000, 0x5A).out(MS_FM_ENABLE, 1);
    program.out(MS_MEMORY_CONTROL, 0xAF);
    // Each frame reports two values, the FM port and then the RAM byte.
    program.loop_from_here().wait_frames(1).in(MS_FM_ENABLE).read(0x8000);
    Console console{program.game("game.sms", 128 * KB),
                    {.options = {{"system_hw", "master system"}, {"region_detect", "ntsc-j"}}}};
    const auto latest = [&] {
        // The copy is needed because both iterators must come from the same report.
        const Report report = console.report();
        return Report(report.end() - 2, report.end());
    };
    constexpr u16 FM_LATCH = 0xF9, NO_ANSWER = 0xF2;

    // Changing an option that has nothing to do with sound makes the core read its options again.
    // The FM chip, left on automatic, must stay in and keep its latch.
    change(console, "overscan", "full");
    EXPECT_THAT(latest(), ElementsAre(FM_LATCH, 0x5A));
    change(console, "ym2413", "disabled");
    EXPECT_THAT(latest(), ElementsAre(NO_ANSWER, 0x5A));
    change(console, "ym2413", "auto");
    EXPECT_THAT(latest(), ElementsAre(FM_LATCH, 0x5A));
}

}  // namespace
