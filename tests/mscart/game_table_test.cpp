// What the 8-bit game database decides.
#include "cart/ms/game_table.h"

#include <set>

#include "cart/cartridge.h"
#include "mscart/stamped_game.h"

namespace {

// Checks the settings that follow from a game's CRC: region, FM unit, console, controllers,
// shutter glasses and light gun calibration. The tests that run a program forge the CRC into a
// stamped image and judge by port reads or by the picture, some with a core option laid over the
// database's choice. The last test does without a Console: it fills the global cartridge itself
// and calls mscart_init.
constexpr u32 CRC_FM_USA = 0x1C951F8E, CRC_FM_ONLY_IN_JAPAN = 0x22CCA9BB;
constexpr u32 CRC_NO_FM_USA = 0xFF67359B, CRC_NO_FM_JAPAN = 0xC9DD4E5F;
constexpr u32 CRC_EUROPE = 0x72420F38, CRC_MS_GAME_ON_GG = 0x59840FD6;
constexpr u32 CRC_SPORTS_PAD = 0x0CB7E21F, CRC_GLASSES = 0x6BD5C2BF;

TEST(GameTable, NoRowHidesAnother) {
    std::set<u32> crcs;
    for (const MsGameEntry& game : mscart_game_table) {
        EXPECT_NE(game.hardware, HW_NONE);
        // The second member is false for a CRC already in the set, so a duplicate row fails and
        // prints its CRC.
        EXPECT_TRUE(crcs.insert(game.rom_crc).second) << std::hex << game.rom_crc;
    }
}

TEST(GameTable, ChoosesTheRegionAndTheFmUnit) {
    // With the pads switched off, only an FM unit answers. The probe reads 0xFF overseas.
    ProgramZ80 program;
    // 0xF5 drives both TH lines high. A Japanese console reads them back low, in bits 7 and 6,
    // which turns 0xFF into 0x3F.
    program.out(MS_IO_CONTROL, 0xF5).in(MS_PORT_DD).out(MS_MEMORY_CONTROL, 0xAC);
    program.out(MS_FM_ENABLE, 0x01).in(MS_FM_ENABLE);
    const struct {
        u32 crc;
        // The setting is for the ym2413 option. For CRC_FM_ONLY_IN_JAPAN it decides the region
        // too: "auto" makes the console Japanese, "disabled" leaves it overseas.
        const char *setting, *name;
        bool japanese, pal, fm;
    } cases[] = {
        {CRC_FM_USA, "auto", "game.sms", false, false, true},
        {CRC_FM_USA, "disabled", "game.sms", false, false, false},
        {CRC_NO_FM_USA, "auto", "game.sms", false, false, false},
        {CRC_NO_FM_USA, "enabled", "game.sms", false, false, true},
        {CRC_NO_FM_JAPAN, "auto", "game.sms", true, false, true},
        {CRC_NO_FM_JAPAN, "auto", "game.gg", true, false, true},
        {CRC_FM_ONLY_IN_JAPAN, "auto", "game.sms", true, false, true},
        {CRC_FM_ONLY_IN_JAPAN, "disabled", "game.sms", false, false, false},
        {CRC_EUROPE, "auto", "game.sms", false, true, false},
    };
    for (const auto& [crc, setting, name, japanese, pal, fm] : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << crc << ", " << setting << ", " << name);
        Console console{stamped_game(program, {crc, 64 * KB, name}),
                        {.options = {{"ym2413", setting}}}};
        const Report reads = console.run_to_end();
        EXPECT_EQ(reads[0], japanese ? 0x3F : 0xFF);
        // Without an FM unit, anything but 0xF9 passes.
        EXPECT_EQ(reads[1] == 0xF9, fm);
        EXPECT_EQ(console.core().get_region(), pal ? RETRO_REGION_PAL : RETRO_REGION_NTSC);
    }
}

TEST(GameTable, ChoosesTheConsoleUnlessTheUserHas) {
    const struct {
        u32 crc;
        const char* setting;
        int width;
    } cases[] = {
        {CRC_MS_GAME_ON_GG, "auto", 256}, {CRC_MS_GAME_ON_GG, "game gear", 256},
        {CRC_NO_FM_USA, "auto", 256},     {CRC_NO_FM_USA, "game gear", 160},
        {CRC_SEGA_NO_SHIFT, "auto", 160}, {CRC_SEGA_NO_SHIFT, "master system", 256},
    };
    for (const auto& [crc, setting, width] : cases) {
        // The name ends in .gg in all cases, so a width of 256 under "auto" shows the database
        // overruling the extension.
        Console console{stamped_game(ProgramZ80{}, {crc, 64 * KB, "game.gg"}),
                        {.options = {{"system_hw", setting}}}};
        console.run_frames(2);
        EXPECT_EQ(console.picture().width, width) << std::hex << crc << ", " << setting;
    }
}

TEST(GameTable, PlugsInTheGamesControllersForThatGameOnly) {
    ProgramZ80 program;
    program.in(MS_PORT_DC).in(MS_PORT_DD);
    Console console{stamped_game(program, {CRC_SPORTS_PAD, 64 * KB})};
    // The direction lines of both pads read zero: port 1 in bits 0-3 of the first byte, port 2 in
    // its bits 6-7 and in bits 0-1 of the second.
    EXPECT_THAT(console.run_to_end(), ElementsAre(0x30, 0xFC));
    // The same program without a forged CRC, in the same Console, must find ordinary pads again.
    console.load(program.game());
    EXPECT_THAT(console.run_to_end(), ElementsAre(0xFF, 0xFF));
}

// The game turns the screen from red to green, once it has told the glasses which eye is next.
TEST(Glasses, HideEveryFrameThatStartsWithTheShutterBitSet) {
    constexpr u16 SHUTTER = 0xFFFB;
    constexpr u8 CRAM_RED = 0x03, CRAM_GREEN = 0x0C;
    constexpr u16 RED = rgb565(15, 0, 0), GREEN = rgb565(0, 15, 0);
    const struct {
        u32 crc;
        u8 shutter;
        // A hidden frame leaves the last shown picture standing, so red means that green was held
        // back. 0xFE has bit 0 clear, so its frames are shown.
        u16 shown;
    } cases[] = {{CRC_GLASSES, 0x01, RED}, {CRC_GLASSES, 0xFE, GREEN}, {CRC_FM_USA, 0x01, GREEN}};
    for (const auto& [crc, shutter, shown] : cases) {
        ProgramZ80 program;
        program.vdp_register(1, 0x40).vdp_address(WRITE_CRAM, 0).out(MS_VDP_DATA, CRAM_RED);
        program.wait_frames(2).write(SHUTTER, shutter).wait_line(200);
        program.vdp_address(WRITE_CRAM, 0).out(MS_VDP_DATA, CRAM_GREEN).wait_frames(2);
        Console console{stamped_game(program, {crc, 64 * KB})};
        console.run_to_end();
        for (const int row : {8, 100, 191}) {
            EXPECT_EQ(console.picture().at(128, row), shown) << std::hex << crc << ", " << +shutter;
        }
    }
}

TEST(GameTable, SetsThePhasersCalibrationAndTheGlassesForThatGameOnly) {
    const struct {
        u32 crc;
        s32 gun_offset;
        u8 flags;
    } cases[] = {{CRC_GLASSES, 20, CART_FLAG_3D_GLASSES}, {0x12345678, 20, 0}, {0x5359762D, 16, 0}};
    // The globals carry over from case to case, so the second one also checks that the glasses
    // flag set by the first is cleared.
    for (const auto& [crc, gun_offset, flags] : cases) {
        const Bytes image = stamped_game(ProgramZ80{}, {crc, 64 * KB}).image;
        std::ranges::copy(image, cartridge.rom.begin());
        cartridge.rom_size = image.size();
        mscart_init();
        EXPECT_EQ(input_state.gun_offset_x, gun_offset);
        EXPECT_EQ(cartridge.feature_flags, flags);
    }
}

}  // namespace
