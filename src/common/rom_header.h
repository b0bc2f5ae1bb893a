// What the loaded game says about itself.
#pragma once

#include <string>

#include "common/machine.h"
#include "common/types.h"

constexpr u16 ROM_PERIPHERAL_6BUTTON_PAD = 1 << 1;

struct RomHeaderInfo {
    std::string console;
    std::string title_domestic;  // in both titles, a run of spaces is one space
    std::string title_overseas;
    std::string type;
    std::string serial;
    u16 checksum = 0;
    u16 computed_checksum = 0;
    std::string region;
    u16 peripherals = 0;
};

inline RomHeaderInfo rom_header;

// The machine the game was made for, whatever the settings make it run on.
inline SystemHardware rom_hardware_type = HW_NONE;
