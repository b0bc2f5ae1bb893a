// Starting a game for the benchmark.
#include "workload.h"

#include <stdexcept>

#include "scenes/scenes.h"

namespace {

// The boot ROMs that lie beside a game. They are copied, so that no saves are written there.
std::map<std::string, Bytes> boot_roms_beside(const std::filesystem::path& game) {
    std::map<std::string, Bytes> roms;
    for (const char* name : {"bios_CD_E.bin", "bios_CD_U.bin", "bios_CD_J.bin"}) {
        const auto path = game.parent_path() / name;
        if (exists(path)) roms[name] = read_file(path);
    }
    return roms;
}

}  // namespace

RunningGame::RunningGame(const Workload& workload)
    : console_{
          ConsoleSetup{.options = workload.options, .files = boot_roms_beside(workload.game)}} {
    core_.set_audio_sample_batch([](const s16*, std::size_t pairs) { return pairs; });
    if (!console_.load_path(workload.game)) {
        throw std::runtime_error{"the core refused " + workload.game.string()};
    }
    state_.resize(core_.serialize_size());
    console_.run_frames(SCENE_START_FRAMES);
}

void RunningGame::save_and_load_state() {
    if (!core_.serialize(state_.data(), state_.size()) || !console_.load_state(state_)) {
        throw std::runtime_error{"the core refused its own state"};
    }
}
