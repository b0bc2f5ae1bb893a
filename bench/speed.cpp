// The rows that measure time.
#include <algorithm>
#include <chrono>
#include <limits>
#include <stdexcept>

#include "clock.h"
#include "floor.h"
#include "rows.h"

namespace {

constexpr double MICROSECONDS = 1e6;

// Adds up frames and floors side by side, so that both feel the same load on the machine.
class Tally {
public:
    // Returns the batch's seconds per frame.
    double add_batch(auto&& frame) {
        const double seconds = cpu_seconds_of(BATCH_FRAMES, frame) / BATCH_FRAMES;
        frame_sum_ += seconds;
        floor_sum_ += measure_floor();
        ++batches_;
        return seconds;
    }

    double frame_seconds() const { return frame_sum_ / batches_; }

    void report(benchmark::State& state, double frame_rate) const {
        state.counters["floors"] = frame_sum_ / floor_sum_;
        state.counters["floor_us"] = floor_sum_ / batches_ * MICROSECONDS;
        state.counters["x_real_time"] = 1 / (frame_seconds() * frame_rate);
    }

private:
    double frame_sum_ = 0, floor_sum_ = 0;
    int batches_ = 0;
};

// A scene's code and header, in a cartridge of the largest plain size.
Game large_cartridge() {
    Game game = guest("scene_md.gen");
    game.image.resize(4096 * KB, 0xFF);
    return game;
}

}  // namespace

void measure_frames(benchmark::State& state, const Workload& workload) {
    RunningGame game{workload};
    Tally tally;
    for (auto _ : state) state.SetIterationTime(tally.add_batch([&] { game.run_frame(); }));
    tally.report(state, game.frame_rate());
}

void measure_rewinding(benchmark::State& state, const Workload& workload) {
    RunningGame game{workload};
    Tally ordinary, rewinding;
    for (auto _ : state) {
        ordinary.add_batch([&] { game.run_frame(); });
        state.SetIterationTime(rewinding.add_batch([&] {
            game.save_and_load_state();
            game.run_frame();
        }));
    }
    rewinding.report(state, game.frame_rate());
    state.counters["ordinary_frames"] = rewinding.frame_seconds() / ordinary.frame_seconds();
}

// Every run has the same frames. Each counts with its best time, which leaves out the host's
// interrupts and keeps what the core itself does.
void measure_slowest_frame(benchmark::State& state, const Workload& workload, int frames) {
    constexpr int RUNS = 3;
    std::vector<double> times(frames, std::numeric_limits<double>::infinity());
    for (auto _ : state) {
        for (int run = 0; run < RUNS; ++run) {
            RunningGame game{workload};
            for (double& best : times) {
                best = std::min(best, cpu_seconds_of(1, [&] { game.run_frame(); }));
            }
        }
        std::ranges::sort(times);
        state.SetIterationTime(times.back());
    }
    state.counters["x_median"] = times.back() / times[times.size() / 2];
}

// From before the library is opened, by the wall clock.
void measure_loading(benchmark::State& state) {
    const TempFolder folder;
    const auto path = folder.path() / "large.gen";
    write_file(path, large_cartridge().image);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Console console;
        if (!console.load_path(path)) throw std::runtime_error{"the core refused the cartridge"};
        const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(taken.count());
    }
}
