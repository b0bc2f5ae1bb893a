// Damaged states, loaded into a scene or into a guest that goes on to use every chip.
#include <map>

#include "fuzz/boards.h"
#include "fuzz/bus_programs.h"
#include "scenes/scenes.h"

namespace {

const Bytes& state_in_full_swing(const std::string& scene) {
    static std::map<std::string, Bytes> states;
    if (!states.contains(scene)) {
        Console console;
        load_scene(console, scene);
        console.run_frames(SCENE_START_FRAMES);
        states[scene] = console.save_state();
    }
    return states[scene];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size) {
    constexpr int ROUNDS = 4;
    Choices choices{{data, size}};

    // A scene's state also goes into the other machines.
    const std::string& scene = choices.one_of(SCENES);
    const bool runs_scene = choices.one_in(3), takes_scene_state = runs_scene != choices.one_in(8);
    const Bytes* scene_state = takes_scene_state ? &state_in_full_swing(scene) : nullptr;

    FrontEnd front_end;
    front_end.change_settings(choices.part(48));
    Choices rounds = choices.part(ROUNDS * 256);
    if (runs_scene) put_mega_cd_files(front_end, guest_image("bios_CD_U.bin"), choices);
    if (!front_end.load(runs_scene ? guest_path(scene) : put_bus_program(front_end, choices)))
        return 0;
    if (scene_state) {
        front_end.copy_state(*scene_state);
    } else {
        front_end.run_frames(3);
        front_end.save_state();
    }

    // Much damage stops the guest at once, and hides what a little would have done.
    for (int round = 0; round < ROUNDS && !rounds.empty(); ++round) {
        const Choices play = rounds.part(8);
        const std::size_t extent = 8 << rounds.below(6);
        front_end.load_state(rounds.part(247).part(extent));
        front_end.play(play, 2);
    }
    return 0;
}
