// quenlow_bench [--frames=N] [Google Benchmark's options] [GAME]
//
// Measures the built library on the scenes, or on one game. The Time column is that of one frame
// or one load, and each row ends with its budget.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "rows.h"
#include "scenes/scenes.h"

namespace {

// Registers benchmark rows and runs them: a fixed set over the scenes, or a shorter set for one
// game named on the command line. Google Benchmark takes its own options out of argv first, and
// the rest is parsed here. Parsing has to finish before a row is added, because the rows copy the
// frame count and the workload when they are registered. An exception that reaches main ends the
// program with a message and a failure code.
constexpr std::string_view FRAMES_OPTION = "--frames=";
int frames = 3600;

template <class Measure, class... Arguments>
auto* add_row(const std::string& name, const std::string& budget, Measure measure,
              Arguments... arguments) {
    // Captured by copy, because this runs from RunSpecifiedBenchmarks, when the strings and
    // workloads of the add functions are gone.
    const auto run = [=](benchmark::State& state) {
        if (!budget.empty()) state.SetLabel("budget: " + budget);
        measure(state, arguments...);
    };
    // The row is returned so that callers can replace the single iteration and the unit set here.
    return benchmark::RegisterBenchmark(name.c_str(), run)
        ->Iterations(1)
        ->Unit(benchmark::kMicrosecond);
}

void add_timed_row(const std::string& name, const std::string& budget, auto measure,
                   const Workload& workload) {
    // An iteration is a batch of 60 frames, so 3600 frames make 60 iterations and 100 frames make
    // only one. With manual time the Time column shows the seconds per frame that the measure
    // reports, not the length of the batch.
    add_row(name, budget, measure, workload)->Iterations(frames / BATCH_FRAMES)->UseManualTime();
}

void add_slowest_frame_row(const std::string& name, const Workload& workload) {
    // This stays at one iteration, since the measure takes the whole frame count and repeats the
    // run itself.
    add_row("slowest_frame/" + name, "3 x median", measure_slowest_frame, workload, frames)
        ->UseManualTime();
}

void add_memory_row(const std::string& name, const Workload& workload) {
    add_row("memory/" + name, "32 MB, no allocations", measure_memory, workload, frames)
        ->Unit(benchmark::kMillisecond);
}

// Only the Master System heeds the option.
Workload scene(const std::string& name) { return {guest_path(name), {{"ym2413", "enabled"}}}; }

void add_scene_rows() {
    const Workload md{guest_path("scene_md.gen")};
    const Workload filtered{md.game, {{"tessel_ntsc_filter", "composite"}}};
    add_timed_row("frame/md", "7 floors", measure_frames, md);
    add_timed_row("frame/md_ntsc", "14 floors", measure_frames, filtered);
    add_timed_row("frame/sms_fm", "3.5 floors", measure_frames, scene("scene_sms.sms"));
    add_timed_row("frame/mcd", "14 floors", measure_frames, scene("scene_mcd.cue"));
    add_timed_row("frame/svp", "22 floors", measure_frames, scene("scene_svp.gen"));
    add_timed_row("save_load_frame/md", "3 ordinary frames", measure_rewinding, md);
    for (const auto& name : SCENES) add_slowest_frame_row(scene_machine(name), scene(name));
    add_row("load_4MB", "50 ms", measure_loading)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (const auto& name : SCENES) add_memory_row(scene_machine(name), scene(name));
    add_row("library", "2 MB", measure_library, 2.0);
}

void add_game_rows(const Workload& game) {
    const std::string name = game.game.filename().string();
    add_timed_row("frame/" + name, "", measure_frames, game);
    add_timed_row("save_load_frame/" + name, "3 ordinary frames", measure_rewinding, game);
    add_slowest_frame_row(name, game);
    add_memory_row(name, game);
}

}  // namespace

int main(int argc, char** argv) try {
    benchmark::Initialize(&argc, argv);
    std::optional<Workload> game;
    for (const std::string_view argument : std::span{argv + 1, argv + argc}) {
        if (argument.starts_with(FRAMES_OPTION)) {
            // Text that is no number gives 0, and anything below one batch is raised to 60, so
            // timed rows have at least one iteration. The view ends where its argv string ends,
            // which gives atoi its terminating null.
            frames = std::max(BATCH_FRAMES, std::atoi(argument.data() + FRAMES_OPTION.size()));
        } else if (game || argument.starts_with('-')) {
            // Reached by a second game, or by an option that Initialize left in argv.
            std::fputs("Usage: quenlow_bench [--frames=N] [--benchmark_...] [GAME]\n", stderr);
            return EXIT_FAILURE;
        } else {
            game = {argument};
        }
    }
    game ? add_game_rows(*game) : add_scene_rows();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
} catch (const std::exception& error) {
    std::fprintf(stderr, "quenlow_bench: %s\n", error.what());
    return EXIT_FAILURE;
}
