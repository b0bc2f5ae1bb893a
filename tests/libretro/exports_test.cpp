// The exported functions, as a host calls them.
#include <gmock/gmock.h>

#include <cstdio>
#include <functional>
#include <random>

#include "host/small_guests.h"

using testing::Contains;
using testing::ElementsAre;

namespace {

// Runs nm over the built library and checks its dynamic symbols: there must be 25, each starting
// with retro_. A helper that leaks out, or an interface function that goes missing, changes the
// count or breaks the prefix.
TEST(Exports, AreTheInterfaceAndNothingElse) {
    const std::string command =
        NM " --dynamic --defined-only --format=just-symbols '" + Library::path().string() + "'";
    // Owning the pipe through pclose closes it and collects the child process however the test
    // ends.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> listing{popen(command.c_str(), "r"),
                                                                  pclose};
    std::vector<std::string> symbols;
    for (char line[256]; std::fgets(line, sizeof line, listing.get());) symbols.emplace_back(line);
    EXPECT_THAT(symbols,
                testing::AllOf(testing::SizeIs(25), testing::Each(testing::StartsWith("retro_"))));
}

TEST(Exports, IntroduceTheCore) {
    Console console{showing_mode5().game()};
    retro_system_info info{};
    console.core().get_system_info(&info);
    EXPECT_EQ(console.core().api_version(), unsigned{RETRO_API_VERSION});
    EXPECT_STREQ(info.library_name, "Quenlow");
    EXPECT_STREQ(info.library_version, "v1.7.4");
    EXPECT_STREQ(info.valid_extensions, "mdx|md|smd|gen|bin|cue|iso|sms|gg|sg");
    EXPECT_TRUE(info.need_fullpath);
    EXPECT_FALSE(info.block_extract);
    EXPECT_EQ(console.pixel_format, RETRO_PIXEL_FORMAT_RGB565);
    EXPECT_THAT(console.performance_levels, ElementsAre(1, 7));
    EXPECT_EQ(console.announced_options.size(), 11u);

    // The picture size follows what the guest has written to the video chip, so it is read after
    // the program has had some frames to set its mode.
    console.run_frames(10);
    const auto [geometry, timing] = console.av_info();
    EXPECT_EQ(std::tuple(geometry.base_width, geometry.base_height, geometry.max_width,
                         geometry.max_height),
              std::tuple(320u, 224u, 720u, 576u));
    EXPECT_FLOAT_EQ(geometry.aspect_ratio, 4.0f / 3);
    EXPECT_EQ(timing.sample_rate, 44100);
    // The guest may pass through one other size on its way to 320 by 224, so two announcements are
    // accepted. Announcing on each frame would give about ten.
    ASSERT_THAT(console.geometry_changes,
                testing::SizeIs(testing::AllOf(testing::Ge(1), testing::Le(2))));
    EXPECT_EQ(console.geometry_changes.back().base_width, 320u);

    EXPECT_EQ(console.save_ram().size(), 64 * KB);
    EXPECT_EQ(console.core().get_memory_data(RETRO_MEMORY_SYSTEM_RAM), nullptr);
    EXPECT_EQ(console.core().get_memory_size(RETRO_MEMORY_SYSTEM_RAM), 0u);
}

TEST(Exports, LookForSystemFilesInTheHostsDirectoryOrBesideTheGame) {
    const TempFolder root;
    // Two names of 200 characters make a path of over 400, too long for a 256-byte buffer, while
    // each name stays below the usual limit of 255 for one component.
    const auto deep = root.path() / std::string(200, 'a') / std::string(200, 'b');
    std::filesystem::create_directories(deep);
    const auto line_for = [](const std::filesystem::path& folder) {
        return "Sega CD NTSC-U BIOS should be located at: " + (folder / "bios_CD_U.bin").string() +
               "\n";
    };
    const Game game = Program68k{}.game();
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_THAT((Console{game, {.folder = deep}}.info_lines), Contains(line_for(deep)));

    // With no system directory from the host, the folder of the game takes its place.
    Console console{game, {.folder = deep, .offers_system_directory = false}};
    EXPECT_THAT(console.info_lines,
                Contains("[quenlow]: Defaulting system directory to " + deep.string() + ".\n"));
    EXPECT_THAT(console.info_lines, Contains(line_for(deep)));
    // A path without a folder part falls back to the current directory. The line is logged
    // although the load itself fails.
    EXPECT_FALSE(console.load_path("a"));
    EXPECT_THAT(console.info_lines, Contains(line_for(".")));
}

TEST(Exports, TellTheSizeAgainAfterAResetOrAStateLoad) {
    // The guest leaves the display alone for three frames and then sets the 320 by 224 mode. Six
    // frames are therefore enough to save a state with the wide picture.
    Console console{Program68k{}.wait_frames(3).append(showing_mode5()).game()};
    console.run_frames(6);
    const Bytes wide = console.save_state();

    // One frame after the reset the guest is still in its three-frame wait, so the picture has the
    // size of an unprogrammed chip, 256 by 192.
    console.reset();
    console.run_frames(1);
    EXPECT_EQ(size_of(console.picture()), std::pair(256, 192));
    EXPECT_EQ(console.geometry_changes.back().base_height, 192u);

    // Loading the state brings the wide mode back without the guest writing a register, so the
    // core itself has to notice the change and tell the host.
    ASSERT_TRUE(console.load_state(wide));
    console.run_frames(1);
    EXPECT_EQ(size_of(console.picture()), std::pair(320, 224));
    EXPECT_EQ(console.geometry_changes.back().base_height, 224u);
}

TEST(Exports, WorkWithoutAnyCallback) {
    const TempFolder folder;
    const auto path = folder.path() / "game.gen";
    write_file(path, red_and_humming_68000(DATA_A).game().image);
    // The data pointer is null and the size zero: the core gets a path and reads the file itself,
    // in line with need_fullpath.
    const retro_game_info game{path.c_str(), nullptr, 0, nullptr};

    // The test calls neither init nor a callback setter before it loads and runs the game.
    const Library core;
    ASSERT_TRUE(core.load_game(&game));
    core.run();
    Bytes state(core.serialize_size());
    EXPECT_TRUE(core.serialize(state.data(), state.size()));
    core.deinit();
}

TEST(Exports, MayBeCalledInAnyOrder) {
    const Game games[] = {red_and_humming_68000(DATA_A).game(), ProgramZ80{}.game(),
                          Program68k{}.game({.type = "BR"})};
    // This state comes from the "BR" game, yet below it must load whichever game is running. It is
    // refused just when no game is loaded.
    Bytes state = Console{games[2]}.save_state();
    Console console{{.offers_log = false}};
    bool loaded = false;
    // The seed is fixed and the standard defines the generator's sequence, so a failing order of
    // calls comes back on the next run.
    std::mt19937 random{1};
    const auto any = [&](const auto& list) { return list[random() % std::size(list)]; };

    // Each entry makes a call and keeps `loaded` in step with what the core should now hold. Of
    // the fourteen entries four leave no game and two load one, so the walk spends time in both
    // conditions.
    const std::function<void()> calls[] = {
        [&] { console.core().init(), loaded = false; },
        [&] { console.core().deinit(), loaded = false; },
        [&] { console.unload(), loaded = false; },
        [&] { loaded = console.load_path("missing.gen"); },
        [&] { EXPECT_TRUE(loaded = console.load(any(games))); },
        [&] { EXPECT_TRUE(loaded = console.load(any(games))); },
        [&] { console.reset(); },
        [&] { console.plug(random() % 3, random() % 3); },
        [&] {
            console.set_option("region_detect", any(std::array{"auto", "pal"}));
        },
        [&] { console.core().cheat_set(0, true, "FF0000:00"), console.core().cheat_reset(); },
        [&] { EXPECT_FALSE(console.core().load_game_special(0, nullptr, 0)); },
        [&] { EXPECT_EQ(console.load_state(state), loaded); },
        [&] {
            Bytes unused(state.size());
            EXPECT_EQ(console.core().serialize(unused.data(), unused.size()), loaded);
        },
        [&] {
            // Sound comes out exactly when a game is loaded; running without one must be harmless
            // and silent.
            console.run_frames(1);
            EXPECT_EQ(console.take_sound().empty(), !loaded);
        },
    };
    for (int step = 0; step < 600; ++step) any(calls)();
}

}  // namespace
