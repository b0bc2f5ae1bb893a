// The built core, loaded as a front end loads it.
#pragma once

#include <libretro.h>

#include <filesystem>
#include <memory>

// Each Library has a machine of its own, as fresh as in a new process. Only a program that has
// the core linked in, as the fuzzers do, gets that one every time.
class Library {
    // Closes the handle when the Library goes. Function pointers taken from it must not be called
    // after that.
    struct Unloader {
        void operator()(void* handle) const;
    };
    // Takes the program's own symbols if retro_run is among them, else the built file if nobody
    // has it loaded, else a temporary copy. The copy's folder may go at once, because the mapping
    // outlives the file's name.
    static void* open();
    // Throws for a missing symbol, so a Library can only be constructed if the core exports every
    // function below.
    void* find(const char* name) const;

    // Must stay the first data member: members are initialised in the order of their declaration,
    // and each Export below looks up its name through this handle.
    std::unique_ptr<void, Unloader> handle_{open()};

    // The type comes from the declaration in libretro.h, so calls are checked against that header.
    // decltype does not use the function itself, so nothing has to be linked in.
    template <class Function>
    struct Export {
        Export(const Library* library, const char* name)
            : function(reinterpret_cast<Function*>(library->find(name))) {}
        // Lets a member be called like the function itself, as in library.run().
        operator Function*() const { return function; }
        Function* function;
    };

public:
    static std::filesystem::path path();

    Export<decltype(retro_api_version)> api_version{this, "retro_api_version"};
    Export<decltype(retro_set_environment)> set_environment{this, "retro_set_environment"};
    Export<decltype(retro_set_video_refresh)> set_video_refresh{this, "retro_set_video_refresh"};
    Export<decltype(retro_set_audio_sample)> set_audio_sample{this, "retro_set_audio_sample"};
    Export<decltype(retro_set_audio_sample_batch)> set_audio_sample_batch{
        this, "retro_set_audio_sample_batch"};
    Export<decltype(retro_set_input_poll)> set_input_poll{this, "retro_set_input_poll"};
    Export<decltype(retro_set_input_state)> set_input_state{this, "retro_set_input_state"};
    Export<decltype(retro_init)> init{this, "retro_init"};
    Export<decltype(retro_deinit)> deinit{this, "retro_deinit"};
    Export<decltype(retro_get_system_info)> get_system_info{this, "retro_get_system_info"};
    Export<decltype(retro_get_system_av_info)> get_system_av_info{this, "retro_get_system_av_info"};
    Export<decltype(retro_set_controller_port_device)> set_controller_port_device{
        this, "retro_set_controller_port_device"};
    Export<decltype(retro_reset)> reset{this, "retro_reset"};
    Export<decltype(retro_run)> run{this, "retro_run"};
    Export<decltype(retro_serialize_size)> serialize_size{this, "retro_serialize_size"};
    Export<decltype(retro_serialize)> serialize{this, "retro_serialize"};
    Export<decltype(retro_unserialize)> unserialize{this, "retro_unserialize"};
    Export<decltype(retro_cheat_reset)> cheat_reset{this, "retro_cheat_reset"};
    Export<decltype(retro_cheat_set)> cheat_set{this, "retro_cheat_set"};
    Export<decltype(retro_load_game)> load_game{this, "retro_load_game"};
    Export<decltype(retro_load_game_special)> load_game_special{this, "retro_load_game_special"};
    Export<decltype(retro_unload_game)> unload_game{this, "retro_unload_game"};
    Export<decltype(retro_get_region)> get_region{this, "retro_get_region"};
    Export<decltype(retro_get_memory_data)> get_memory_data{this, "retro_get_memory_data"};
    Export<decltype(retro_get_memory_size)> get_memory_size{this, "retro_get_memory_size"};
};
