// Each machine's scene moves, sounds and answers its pad.
#include "scenes/scenes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Brings each machine's scene to frame 90 and checks it through the picture, the sound and the
// pad. The first test wants a new picture on every frame and a healthy swing of the sound in every
// six. The second goes back to one saved state for each button, and compares the strip of the
// picture that shows the lamps.
class Scene : public testing::TestWithParam<std::string> {
protected:
    Scene() {
        load_scene(console, GetParam());
        console.run_frames(SCENE_START_FRAMES);
    }

    // The row of cells that has the pad's lamps.
    std::vector<u16> panel() {
        const Picture picture = console.picture();
        const int top = picture.height - (picture.width == 320 ? 16 : 8);
        const auto first = picture.pixels.begin() + top * picture.width;
        return {first, first + 8 * picture.width};
    }

    Console console;
};

int swing(const Sound& sound) {
    // The sound must not be empty, as minmax needs at least one element. Only the left side is
    // measured.
    const auto [low, high] = std::ranges::minmax(sound, {}, &StereoSample::left);
    return high.left - low.left;
}

TEST_P(Scene, MovesOnEveryFrameAndSounds) {
    for (int tenth = 0; tenth < 20; ++tenth) {
        // Starts afresh, so that a silent tenth is not hidden by the sound before it.
        console.take_sound();
        for (int frame = 0; frame < 6; ++frame) {
            const Picture before = console.picture();
            console.run_frames(1);
            ASSERT_FALSE(console.picture() == before) << "frame " << tenth * 6 + frame;
        }
        const int loudness = swing(console.take_sound());
        ASSERT_GT(loudness, 1000) << "silent after " << tenth << " tenths of a second";
        ASSERT_LT(loudness, 60000) << "clipped after " << tenth << " tenths of a second";
    }
}

TEST_P(Scene, ShowsAPadPress) {
    const Bytes start = console.save_state();
    const auto panel_when_holding = [&](std::optional<unsigned> button) {
        EXPECT_TRUE(console.load_state(start));
        console.release_all();
        if (button) console.press(0, *button);
        console.run_frames(4);
        return panel();
    };
    const auto idle = panel_when_holding({});
    const auto up = panel_when_holding(RETRO_DEVICE_ID_JOYPAD_UP);
    const auto down = panel_when_holding(RETRO_DEVICE_ID_JOYPAD_DOWN);
    EXPECT_TRUE(up != idle && down != idle && up != down);
    // Idle comes last once more, to show that the lamps follow the buttons and not the number of
    // loads.
    EXPECT_TRUE(panel_when_holding({}) == idle);
}

INSTANTIATE_TEST_SUITE_P(Every, Scene, testing::ValuesIn(SCENES),
                         [](const auto& scene) { return scene_machine(scene.param); });

}  // namespace
