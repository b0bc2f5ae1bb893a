// What the fuzzers' host does to a game, and what it demands of the core.
#include "fuzz/front_end.h"

#include <sstream>

#include "fuzz/memory_checks.h"
#include "fuzz/require.h"
#include "fuzz/state_damage.h"
#include "system/system.h"

namespace {

constexpr unsigned PLAYERS = 8;
constexpr std::size_t LONGEST_FRAME_IN_SAMPLES = 1100;

// Under the sanitizer, allocating a state takes longer than running a frame.
std::array<u8, STATE_SIZE> slot, offered, before, after;

// Those of "Label; first|second", and one that was not offered.
std::vector<std::string> values_of(const std::string& announcement) {
    // "Label; first|second" becomes "first|second|other" and so three values. The value announced
    // first stays first, where a spent input picks it.
    std::istringstream list{announcement.substr(announcement.find("; ") + 2) + "|other"};
    std::vector<std::string> values;
    for (std::string value; std::getline(list, value, '|');) values.push_back(value);
    return values;
}

}  // namespace

// The slot outlives each front end, so without this an input's result would depend on the one run
// before it.
FrontEnd::FrontEnd() { slot.fill(0); }

FrontEnd::~FrontEnd() {
    // Unloading comes first, so that files written at that moment are judged as well.
    console.unload();
    for (const auto& file : std::filesystem::directory_iterator{console.folder()}) {
        require(own_files_.contains(file.path()) || file.path().extension() == ".brm",
                "the core writes only its backup files");
    }
}

std::filesystem::path FrontEnd::put(const std::string& name, std::span<const u8> contents) {
    const auto path = console.folder() / name;
    write_file(path, contents);
    own_files_.insert(path);
    return path;
}

void FrontEnd::change_option(Choices& choices) {
    const auto& [key, announcement] = choices.one_of(console.announced_options);
    // `one_of` returns a reference into the temporary list, which lives just until the end of this
    // statement. The value has to be used here.
    console.set_option(key, choices.one_of(values_of(announcement)));
}

void FrontEnd::change_controller(Choices& choices) {
    const unsigned listed = choices.one_of(console.announced_controllers.back()).second;
    // Ports 0 and 1 are listed twice, to come up in four cases of six. One device in 16 is any
    // number at all, announced or not.
    console.plug(choices.one_of({0, 1, 0, 1, 2, -1}), choices.one_in(16) ? choices.word() : listed);
}

void FrontEnd::change_input(Choices& choices) {
    // The shift favours the first players: 7 can become 3, 1 or 0.
    const unsigned player = choices.below(PLAYERS) >> choices.below(4);
    const u16 held = choices.word();
    const auto x = static_cast<s16>(choices.edgy(16)), y = static_cast<s16>(choices.edgy(16));
    for (unsigned id = 0; id < 16; ++id) {
        // The same choices go to every kind of device, because the one the core asks for depends
        // on what is plugged in. For the mouse and the light gun the ids 0 and 1 are the axes, and
        // the rest are buttons.
        const s16 pressed = held >> id & 1, axis_or_button = id == 0 ? x : id == 1 ? y : pressed;
        console.set_input(player, RETRO_DEVICE_JOYPAD, 0, id, pressed);
        console.set_input(player, RETRO_DEVICE_MOUSE, 0, id, axis_or_button);
        console.set_input(player, RETRO_DEVICE_LIGHTGUN, 0, id, axis_or_button);
        console.set_input(player, RETRO_DEVICE_ANALOG, id / 2, id % 2, id % 2 ? y : x);
    }
}

void FrontEnd::change_settings(Choices choices) {
    for (u32 count = choices.below(5); count > 0; --count) change_option(choices);
    for (u32 count = choices.below(4); count > 0; --count) change_controller(choices);
    for (u32 count = choices.below(3); count > 0; --count) change_input(choices);
}

bool FrontEnd::load(const std::filesystem::path& path) {
    // Kept even if the load fails, so that misbehave can try the same path again.
    game_ = path;
    // Cleared so that a line found below belongs to this load.
    console.error_lines.clear();
    const bool loaded = console.load_path(path);
    require(loaded || !console.error_lines.empty(), "a refused file gets an error line");
    check_memory_maps();
    return loaded;
}

void FrontEnd::run_frames(int count) {
    for (; count > 0; --count) {
        console.run_frames(1);
        check_memory_maps();
        // The sound is taken after every single frame, or the limit would be held against several
        // at once.
        require(console.take_sound().size() <= LONGEST_FRAME_IN_SAMPLES,
                "a frame brings a frame's worth of sound");
        const retro_game_geometry size = console.av_info().geometry;
        require(size.base_width <= size.max_width && size.base_height <= size.max_height,
                "the picture fits the frame buffer");
    }
}

void FrontEnd::save_state() { console.core().serialize(slot.data(), slot.size()); }

void FrontEnd::copy_state(std::span<const u8> state) { std::ranges::copy(state, slot.begin()); }

void FrontEnd::load_state(Choices damage) {
    // The damage is done to a copy, and the slot can be loaded again unharmed.
    offered = slot;
    damage_state(offered, damage);
    offer_state(offered);
}

Bytes FrontEnd::battery_ram() {
    const auto memory = console.save_ram();
    // A copy, since the span shows the core's live memory and would change along with what it is
    // compared to.
    return {memory.begin(), memory.end()};
}

void FrontEnd::offer_state(std::span<const u8> state) {
    const Bytes saves = battery_ram();
    // Serves as the reference for a refusal. The result is kept too, as there may be no game
    // running to serialize.
    const bool running = console.core().serialize(before.data(), before.size());
    console.error_lines.clear();
    if (!console.load_state(state)) {
        require(!console.error_lines.empty(), "a refused state gets an error line");
        // Starting from the same bytes, whatever the second serialize leaves unwritten compares as
        // equal, even when it fails as the first one did.
        after = before;
        require(console.core().serialize(after.data(), after.size()) == running && after == before,
                "a refused state changes nothing");
    }
    // Holds for accepted and refused states alike, so a state never brings back older saves.
    require(battery_ram() == saves, "loading a state keeps the battery RAM");
    check_memory_maps();
}

void FrontEnd::reset() {
    const Bytes saves = battery_ram();
    console.reset();
    require(battery_ram() == saves, "a reset keeps the battery RAM");
}

void FrontEnd::act(Choices& choices) {
    // Five of the 16 cases do nothing, among them 0, which is what a spent input gives. Play can
    // therefore go on for more frames than there are choices.
    switch (choices.below(16)) {
        case 1:
        case 2: return change_option(choices);
        case 3:
        case 4: return change_controller(choices);
        case 5:
        case 6: return change_input(choices);
        case 7: return save_state();
        // Saving and loading at once tries a round trip, while 9 alone returns to an older state,
        // or to the zeros of an unused slot.
        case 8: save_state(); [[fallthrough]];
        case 9: return load_state();
        case 10: return reset();
        case 11: std::ranges::fill(console.save_ram(), choices.byte()); return;
    }
}

void FrontEnd::play(Choices choices, int frames) {
    for (; frames > 0; --frames) {
        run_frames(1);
        act(choices);
    }
}

void FrontEnd::misbehave(Choices choices) {
    const Library& core = console.core();
    // Each round takes at least one byte, which ends the loop. The calls come in any order, so the
    // core may be unloaded twice, or run without a game.
    while (!choices.empty()) {
        switch (choices.below(24)) {
            case 0: core.unload_game(); break;
            case 1: core.deinit(); break;
            case 2: core.init(); break;
            case 3:
            case 4: load(game_); break;
            case 5:
                // A folder, a file that does not exist and an empty path.
                load(choices.one_of({console.folder(), console.folder() / "none.cue", {}}));
                break;
            case 6: require(!core.load_game(nullptr), "no game is no success"); break;
            case 7:
                // The frames that follow have to manage without callbacks until something sets
                // them again.
                core.set_video_refresh(nullptr);
                core.set_audio_sample_batch(nullptr);
                core.set_input_poll(nullptr);
                core.set_input_state(nullptr);
                break;
            // The length is below STATE_SIZE, so the state is always cut short, down to nothing at
            // all.
            case 8: offer_state(std::span{slot}.first(choices.below(STATE_SIZE))); break;
            case 9:
                save_state();
                load_state(choices.part(8));
                break;
            case 10:
                core.serialize(nullptr, core.serialize_size());
                core.cheat_set(0, true, nullptr);
                core.cheat_reset();
                core.get_system_av_info(nullptr);
                break;
            case 11:
            case 12:
            case 13: run_frames(1); break;
            default: act(choices);
        }
    }
}
