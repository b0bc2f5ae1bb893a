// The benchmark's rows. Each leaves its figures in the state's counters.
#pragma once

#include <benchmark/benchmark.h>

#include "workload.h"

// These run one batch of frames for each iteration, with a floor measured after it.
constexpr int BATCH_FRAMES = 60;
void measure_frames(benchmark::State& state, const Workload& workload);
void measure_rewinding(benchmark::State& state, const Workload& workload);

void measure_slowest_frame(benchmark::State& state, const Workload& workload, int frames);
void measure_loading(benchmark::State& state);

// Fails if a steady frame allocates.
void measure_memory(benchmark::State& state, const Workload& workload, int frames);

// Fails if an optimised library is larger than the limit.
void measure_library(benchmark::State& state, double limit_megabytes);
