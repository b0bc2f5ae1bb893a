// The same game, state and input give the same run.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

#include "host/state_layout.h"
#include "scenes/scenes.h"

namespace {

// Checks that a run depends on nothing but the game, the state and the buttons. play_frame feeds a
// fixed pattern of buttons, record boils a run down to checksums, and the tests compare recordings
// from consoles with different pasts: other games, loads, resets or saves. The test that loads
// before each frame compares pictures and states directly instead.
constexpr int RUN_FRAMES = 24;

// Checksums of what one frame gave.
struct FrameRecord {
    u32 picture, sound, state;
    bool operator==(const FrameRecord&) const = default;
};
using Recording = std::vector<FrameRecord>;

template <class T>
u32 crc_of(const std::vector<T>& values) {
    // The raw bytes of the elements are hashed, so T must have no padding, whose content could
    // differ between equal values.
    return crc32_z(0, reinterpret_cast<const u8*>(values.data()), values.size() * sizeof(T));
}

// Holds another button on each frame. A state does not hold the buttons as they were last polled,
// so the runs that are compared end with none.
void play_frame(Console& console, int frame) {
    constexpr unsigned BUTTONS[] = {RETRO_DEVICE_ID_JOYPAD_UP, RETRO_DEVICE_ID_JOYPAD_B,
                                    RETRO_DEVICE_ID_JOYPAD_LEFT, RETRO_DEVICE_ID_JOYPAD_Y,
                                    RETRO_DEVICE_ID_JOYPAD_START};
    console.release_all();
    // Frame 7 holds button 7 % 5 = 2, which is Left. Frame 23, the last of a recording, holds
    // none.
    if (frame != RUN_FRAMES - 1) console.press(0, BUTTONS[frame % std::size(BUTTONS)]);
    console.run_frames(1);
}

enum Saving { WITHOUT_STATES, WITH_STATES };

Recording record(Console& console, Saving saving = WITH_STATES) {
    Recording recording;
    // Drops the sound from before the run, which would otherwise count towards the first frame's
    // checksum.
    console.take_sound();
    for (int frame = 0; frame < RUN_FRAMES; ++frame) {
        play_frame(console, frame);
        // Braces evaluate from left to right, so the picture and the sound are taken before the
        // save. Without states a 0 fills the field.
        recording.push_back({crc_of(console.picture().pixels), crc_of(console.take_sound()),
                             saving == WITH_STATES ? crc_of(console.save_state()) : 0});
    }
    return recording;
}

// A state holds neither the part of a stopwatch tick nor the part of an output sample that has
// elapsed.
void blank_mega_cd_fractions(Bytes& state) {
    constexpr std::size_t STOPWATCH = 0x0C;
    // The state must have a Mega CD block at this offset, so lasting_state looks at the machine
    // first.
    u8* const block = &state[STATE_MCD];
    store_word(block + STOPWATCH, 0);
    std::fill(block + STATE_MCD_PCM, block + STATE_MCD_PCM_CONTROL, 0);
}

class Repeatability : public testing::TestWithParam<std::string> {
protected:
    static void start(Console& console, const std::string& scene = GetParam()) {
        load_scene(console, scene);
        console.run_frames(SCENE_START_FRAMES);
    }

    static Bytes lasting_state(Console& console) {
        Bytes state = console.save_state();
        if (scene_machine(GetParam()) == "mcd") blank_mega_cd_fractions(state);
        return state;
    }
};

TEST_P(Repeatability, ARunIsTheSameAfterAnyOtherGame) {
    const auto whole_run = [](Console& console) {
        load_scene(console, GetParam());
        const Recording boot = record(console);
        // 90 - 24 = 66 frames go by unrecorded, so the second recording starts at frame 90, as it
        // does after start().
        console.run_frames(SCENE_START_FRAMES - RUN_FRAMES);
        return std::pair{boot, record(console)};
    };
    Console fresh, used;
    const auto expected = whole_run(fresh);

    // The list includes the scene under test, so the used console has run that one too.
    for (const std::string& other : SCENES) {
        load_scene(used, other);
        used.reset();
        // START stays down at the end of this loop. The first play_frame of a recording releases
        // it.
        used.press(0, RETRO_DEVICE_ID_JOYPAD_START);
        used.run_frames(SCENE_START_FRAMES / 2);
    }
    EXPECT_TRUE(whole_run(used) == expected);
    EXPECT_TRUE(whole_run(used) == expected) << "after the same game";
}

TEST_P(Repeatability, RunsFromOneStateAgreeEvenAcrossAReset) {
    Console first, second;
    start(first);
    const Bytes state = first.save_state();
    const auto run_from_state = [&](Console& console) {
        EXPECT_TRUE(console.load_state(state));
        const Recording resumed = record(console);
        // The game is not loaded again, so anything of the resumed run that outlives a reset shows
        // up in the second recording.
        console.reset();
        return std::pair{resumed, record(console)};
    };

    const auto expected = run_from_state(first);
    // The same console goes again, now from where the recording after the reset left it.
    EXPECT_TRUE(run_from_state(first) == expected);
    load_scene(second, GetParam());
    EXPECT_TRUE(run_from_state(second) == expected) << "in a core that has run nothing";
}

// As run-ahead does, from the boot on, with one console never interrupted.
TEST_P(Repeatability, LoadingAStateBeforeEveryFrameChangesNoPictureAndNoMemory) {
    Console unbroken, resumed;
    load_scene(unbroken, GetParam());
    load_scene(resumed, GetParam());
    for (int frame = 0; frame < SCENE_START_FRAMES; ++frame) {
        // What the state leaves out is lost here on each frame, while the unbroken console keeps
        // it. A difference that matters then shows in the picture or the next state.
        ASSERT_TRUE(resumed.load_state(resumed.save_state()));
        play_frame(unbroken, frame);
        play_frame(resumed, frame);
        ASSERT_TRUE(resumed.picture() == unbroken.picture()) << "frame " << frame;
        ASSERT_TRUE(lasting_state(resumed) == lasting_state(unbroken)) << "frame " << frame;
    }
}

TEST_P(Repeatability, SavingChangesNothing) {
    Console saving, playing;
    start(saving);
    start(playing);
    Recording recording = record(saving, WITH_STATES);
    // The other recording has zeros here, so only pictures and sound are compared. The states are
    // compared once, at the end.
    for (FrameRecord& frame : recording) frame.state = 0;
    EXPECT_TRUE(recording == record(playing, WITHOUT_STATES));
    EXPECT_TRUE(saving.save_state() == playing.save_state());
}

// Only a Mega CD can tell. The others run what they are given, until they get a state of their own.
TEST_P(Repeatability, AnotherMachinesStateDoesNoLastingHarm) {
    Console console;
    start(console);
    const Bytes own = console.save_state();
    // The expected run starts from a load as well, so that both recordings have the same
    // beginning.
    ASSERT_TRUE(console.load_state(own));
    const Recording expected = record(console);

    for (const std::string& other : SCENES) {
        if (other == GetParam()) continue;
        Console stranger;
        start(stranger, other);
        // A Mega CD has to refuse the state of any other machine. The others accept it, and then
        // have to get through five frames with it.
        EXPECT_EQ(console.load_state(stranger.save_state()), scene_machine(GetParam()) != "mcd");
        console.run_frames(5);
    }
    ASSERT_TRUE(console.load_state(own));
    EXPECT_TRUE(record(console) == expected);
}

INSTANTIATE_TEST_SUITE_P(Every, Repeatability, testing::ValuesIn(SCENES),
                         [](const auto& scene) { return scene_machine(scene.param); });

}  // namespace
