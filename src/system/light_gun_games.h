// The games that need a light gun, and where each expects it to point. The first match wins.
#pragma once

#include <string_view>

#include "input/input.h"

struct LightGunGame {
    std::string_view title;     // part of the overseas title
    std::string_view subtitle;  // another part, if one is needed to tell a sequel apart
    PortDevice gun;
    s32 offset_x, offset_y;
};

constexpr s32 MENACER_DEFAULT_OFFSET_X = 64;

// clang-format off
constexpr LightGunGame LIGHT_GUN_GAMES[] = {
    {"MENACER",                  "",             PORT_DEVICE_MENACER,     82,   0},
    {"T2 ; THE ARCADE GAME",     "",             PORT_DEVICE_MENACER,    133,  -8},
    {"BODY COUNT",               "",             PORT_DEVICE_MENACER,     68, -24},
    {"CORPSE KILLER",            "",             PORT_DEVICE_MENACER,     64,  -8},
    {"CRIME PATROL",             "",             PORT_DEVICE_MENACER,     61,   0},
    {"MAD DOG II THE LOST GOLD", "",             PORT_DEVICE_MENACER,     70,  18},
    {"MAD DOG MCCREE",           "",             PORT_DEVICE_MENACER,     49,   0},
    {"WHO SHOT JOHNNY ROCK?",    "",             PORT_DEVICE_MENACER,     60,  30},
    {"LETHAL ENFORCERS",         "GUN FIGHTERS", PORT_DEVICE_JUSTIFIERS,  24,   0},
    {"LETHAL ENFORCERS",         "",             PORT_DEVICE_JUSTIFIERS,   0,   0},
    {"SNATCHER",                 "GUN FIGHTERS", PORT_DEVICE_JUSTIFIERS,  24,   0},
    {"SNATCHER",                 "",             PORT_DEVICE_JUSTIFIERS,   0,   0},
};
// clang-format on
