// The little of the libretro interface, version 1, that Quenlow uses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/log.h"

// Declares the numbers, structures and callback types through which the core and its host talk.
// They are a binary contract with a program compiled separately, so values, field types and field
// order must stay as they are. Most requests go through the environment callback, where the
// request number decides what the pointer refers to and which side fills it in.
constexpr unsigned RETRO_API_VERSION = 1;

// Requests to the host's environment callback.
constexpr unsigned RETRO_ENVIRONMENT_SET_PERFORMANCE_LEVEL = 8;
constexpr unsigned RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY = 9;
constexpr unsigned RETRO_ENVIRONMENT_SET_PIXEL_FORMAT = 10;
constexpr unsigned RETRO_ENVIRONMENT_GET_VARIABLE = 15;
constexpr unsigned RETRO_ENVIRONMENT_SET_VARIABLES = 16;
constexpr unsigned RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE = 17;
constexpr unsigned RETRO_ENVIRONMENT_GET_LOG_INTERFACE = 27;
constexpr unsigned RETRO_ENVIRONMENT_SET_CONTROLLER_INFO = 35;
constexpr unsigned RETRO_ENVIRONMENT_SET_GEOMETRY = 37;

constexpr int RETRO_PIXEL_FORMAT_RGB565 = 2;
constexpr unsigned RETRO_REGION_NTSC = 0;
constexpr unsigned RETRO_REGION_PAL = 1;
constexpr unsigned RETRO_MEMORY_SAVE_RAM = 0;

// Kinds of input device.
constexpr unsigned RETRO_DEVICE_NONE = 0;
// The kinds fit in the low eight bits, which leaves the bits above free for the subclasses that
// the controller table makes.
constexpr unsigned RETRO_DEVICE_JOYPAD = 1;
constexpr unsigned RETRO_DEVICE_MOUSE = 2;
constexpr unsigned RETRO_DEVICE_LIGHTGUN = 4;
constexpr unsigned RETRO_DEVICE_ANALOG = 5;

// A core option. Lists of them end with an empty entry.
struct retro_variable {
    const char* key;
    // Has two uses: when options are announced it is the label with the list of values, and when
    // one is asked for the host puts the chosen value here.
    const char* value;
};

// One type of controller, and all the types of one port.
struct retro_controller_description {
    const char* description;
    unsigned id;
};
struct retro_controller_info {
    // Points to an array that the core owns; `type_count` gives its length.
    const retro_controller_description* types;
    unsigned type_count;
};

struct retro_log_callback {
    // Filled in by the host when it grants the log interface.
    LogFunction log;
};

struct retro_system_info {
    const char* library_name;
    const char* library_version;
    const char* valid_extensions;
    bool need_fullpath;
    bool block_extract;
};

struct retro_game_geometry {
    // The size of the current picture, whereas the maximum below is the largest that the core will
    // send.
    unsigned base_width, base_height;
    unsigned max_width, max_height;
    float aspect_ratio;
};

struct retro_system_av_info {
    retro_game_geometry geometry;
    double frame_rate;
    double sample_rate;
};

struct retro_game_info {
    // The only field that the core reads.
    const char* path;
    const void* data;
    std::size_t size;
    const char* meta;
};

using EnvironmentCallback = bool (*)(unsigned request, void* data);
using VideoCallback = void (*)(const void* pixels, unsigned width, unsigned height,
                               std::size_t pitch);
using AudioSampleCallback = void (*)(std::int16_t left, std::int16_t right);
using AudioBatchCallback = std::size_t (*)(const std::int16_t* samples, std::size_t pairs);
using InputPollCallback = void (*)();
using InputStateCallback = std::int16_t (*)(unsigned port, unsigned device, unsigned index,
                                            unsigned id);
