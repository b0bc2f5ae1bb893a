// The rows that measure memory.
#include <fstream>

#include "heap.h"
#include "rows.h"

namespace {

// Measures how far the process grows and how often it allocates while a game runs, and how large
// the library file is. The process figures come from Linux's /proc files, and their order matters:
// the peak is reset and the resident size read before the game is built, and the peak is read
// last, while the game still exists.
constexpr double MEGABYTE = 1024 * KB;

// One of the figures that Linux keeps of this process's memory.
double process_megabytes(std::string_view field) {
    std::ifstream status{"/proc/self/status"};
    for (std::string word; status >> word;) {
        if (double kilobytes; word == field && status >> kilobytes) {
            // The file counts in kilobytes, so 20480 gives 20.
            return kilobytes * KB / MEGABYTE;
        }
    }
    return 0;
}

// Writing 5 makes Linux lower VmHWM to the current resident size.
void forget_peak_memory() { std::ofstream{"/proc/self/clear_refs"} << 5; }

}  // namespace

// The peak is what the process grows by, the host's copy of a state included.
void measure_memory(benchmark::State& state, const Workload& workload, int frames) {
    for (auto _ : state) {
        forget_peak_memory();
        const double resident_before = process_megabytes("VmRSS:");
        RunningGame game{workload};

        // The constructor has already run the start-up frames, and the state is saved only after
        // the count, so neither adds to it.
        const std::size_t allocations_before = heap_allocations_so_far();
        for (int frame = 0; frame < frames; ++frame) game.run_frame();
        const std::size_t allocations = heap_allocations_so_far() - allocations_before;

        game.save_and_load_state();
        state.counters["peak_MB"] = process_megabytes("VmHWM:") - resident_before;
        state.counters["allocations"] = static_cast<double>(allocations);
        if (allocations) state.SkipWithError("a steady frame allocates");
    }
}

void measure_library(benchmark::State& state, double limit_megabytes) {
    for (auto _ : state) {
        const auto size = static_cast<double>(std::filesystem::file_size(STRIPPED_LIBRARY));
        state.counters["stripped_MB"] = size / MEGABYTE;
        if (RELEASE_LIBRARY && size > limit_megabytes * MEGABYTE) {
            state.SkipWithError("the library is too large");
        }
    }
}
