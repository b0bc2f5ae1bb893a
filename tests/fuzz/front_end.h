// A front end that does as the input says, and holds the core to its promises.
#pragma once

#include <set>

#include "fuzz/choices.h"
#include "host/console.h"

class FrontEnd {
public:
    FrontEnd();
    ~FrontEnd();

    Console console;

    // Files go into the console's folder, which is also its system directory.
    std::filesystem::path put(const std::string& name, std::span<const u8> contents);

    void change_option(Choices& choices);
    void change_controller(Choices& choices);
    void change_input(Choices& choices);

    // A few of each of those.
    void change_settings(Choices choices);

    bool load(const std::filesystem::path& path);
    void run_frames(int count);

    // A front end has one slot, which stays as it is while there is no game.
    void save_state();
    void copy_state(std::span<const u8> state);
    void load_state(Choices damage = Choices{{}});

    // What a player may do between frames, with so many frames in between.
    void play(Choices choices, int frames);

    // Calls in an order that no sensible host would make them in.
    void misbehave(Choices choices);

private:
    void offer_state(std::span<const u8> state);
    void reset();
    void act(Choices& choices);
    Bytes battery_ram();

    std::set<std::filesystem::path> own_files_;
    std::filesystem::path game_;
};
