// The library inside the real front end.
#include "retroarch/retroarch.h"

#include <gtest/gtest.h>

#include "scenes/scenes.h"

namespace {

// Plays our library in RetroArch and judges it by the files that a run leaves behind. The scene
// test runs a console of our own and RetroArch for the same number of frames and compares the last
// pictures. The save tests start RetroArch twice on one home folder, so that the second run finds
// what the first one left there.
class SceneInRetroArch : public testing::TestWithParam<std::string> {};

TEST_P(SceneInRetroArch, LooksAsInOurOwnHost) {
    Console console;
    load_scene(console, GetParam());
    console.run_frames(SCENE_START_FRAMES);

    // The console's folder serves as RetroArch's home too, because load_scene has put the boot ROM
    // there.
    const auto screenshot = console.folder() / "screenshot.png";
    RetroArch{console.folder(),
              guest_path(GetParam()),
              {"--max-frames=" + std::to_string(SCENE_START_FRAMES), "--max-frames-ss",
               "--max-frames-ss-path=" + screenshot.string()}}
        .wait_for_exit();
    EXPECT_TRUE(read_png(screenshot) == console.picture());
}

INSTANTIATE_TEST_SUITE_P(Every, SceneInRetroArch, testing::ValuesIn(SCENES),
                         [](const auto& scene) { return scene_machine(scene.param); });

class SavesInRetroArch : public testing::Test {
protected:
    // The guest's two bytes of battery RAM.
    int starts() const { return read_file(home.path() / "boot_counter.srm").at(1); }
    int start_in_work_ram() const { return read_file(home.path() / "boot_counter.srm").at(3); }

    // Once the guest has had time to start, has RetroArch carry out a command, and quits.
    void play_with_command(const std::string& command, const std::string& confirmation) {
        RetroArch retroarch{home.path(), game};
        retroarch.send(command);
        retroarch.wait_for_log(confirmation);
        retroarch.send("QUIT");
        retroarch.wait_for_exit();
    }

    const TempFolder home;
    const std::filesystem::path game = guest_path("boot_counter.gen");
};

TEST_F(SavesInRetroArch, BatteryRamReachesItsFileAndComesBack) {
    // The second run has to find the 1 in the file and count on to 2.
    for (int start : {1, 2}) {
        RetroArch{home.path(), game, {"--max-frames=5"}}.wait_for_exit();
        EXPECT_EQ(starts(), start);
    }
}

TEST_F(SavesInRetroArch, AStateIsSavedAndLoaded) {
    play_with_command("SAVE_STATE", "Saving state");
    play_with_command("LOAD_STATE", "Loading state");
    // The second launch has counted battery RAM up to 2, but the loaded state brings back work RAM
    // from the first launch, with its 1.
    EXPECT_EQ(starts(), 2);
    EXPECT_EQ(start_in_work_ram(), 1);
}

}  // namespace
