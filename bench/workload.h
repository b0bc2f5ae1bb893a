// A game running in the real library, for a host that costs nothing.
#pragma once

#include "host/console.h"

struct Workload {
    std::filesystem::path game;
    std::map<std::string, std::string> options{};
};

// Throws if the game is refused. Otherwise it has started up, and its next frame is a steady one.
class RunningGame {
public:
    explicit RunningGame(const Workload& workload);

    void run_frame() { core_.run(); }
    void save_and_load_state();
    double frame_rate() { return console_.av_info().timing.fps; }

private:
    Console console_;
    const Library& core_ = console_.core();
    Bytes state_;
};
