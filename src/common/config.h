// The settings that every part of the machine reads.
#pragma once

#include <array>

#include "common/machine.h"
#include "common/types.h"

enum PadType : u8 { PAD_TYPE_3BUTTON, PAD_TYPE_6BUTTON, PAD_TYPE_2BUTTON, PAD_TYPE_AUTO };

enum LockOnKind : u8 {
    LOCKON_NONE,
    LOCKON_GAME_GENIE,
    LOCKON_ACTION_REPLAY,
    LOCKON_SONIC_KNUCKLES
};

enum RegionChoice : u8 {
    REGION_CHOICE_AUTO,
    REGION_CHOICE_USA,
    REGION_CHOICE_EUROPE,
    REGION_CHOICE_JAPAN,
};

enum TimingOverride : u8 { TIMING_BY_REGION, TIMING_NTSC, TIMING_PAL };

// Bits of SystemConfig::ym2413. While the choice is automatic, the cartridge sets the other bit.
constexpr u8 YM2413_PRESENT = 0x01;
constexpr u8 YM2413_AUTOMATIC = 0x02;

// Bits of SystemConfig::bios_enable.
constexpr u8 BIOS_ENABLE_BOOT = 0x01;
constexpr u8 BIOS_ENABLE_KEEP_CARTRIDGE = 0x02;

// Bits of SystemConfig::overscan.
constexpr u8 OVERSCAN_TOP_BOTTOM = 0x01;
constexpr u8 OVERSCAN_LEFT_RIGHT = 0x02;

constexpr int PLAYER_SLOTS = 8;

struct SystemConfig {
    u8 psg_noise_shift = 1;
    u8 dac_bits = 14;
    u8 ym2413 = YM2413_AUTOMATIC;
    s16 psg_gain = 150;  // percent
    s16 fm_gain = 100;   // percent

    SystemHardware system_hw = HW_NONE;  // HW_NONE: whatever the game is for
    RegionChoice region_detect = REGION_CHOICE_AUTO;
    TimingOverride clock_override = TIMING_BY_REGION;
    TimingOverride video_override = TIMING_BY_REGION;
    bool force_dtack = false;  // unmapped accesses are acknowledged and lock nothing up
    bool addr_error = true;
    u8 bios_enable = 0;
    LockOnKind lock_on = LOCKON_NONE;

    u8 overscan = 0;
    bool ntsc_filter = false;
    bool gg_extra = false;  // show the Game Gear's whole picture, not just its window
    bool render = false;    // show both fields of an interlaced picture

    std::array<PadType, PLAYER_SLOTS> pad_type = {PAD_TYPE_AUTO, PAD_TYPE_AUTO, PAD_TYPE_AUTO,
                                                  PAD_TYPE_AUTO, PAD_TYPE_AUTO, PAD_TYPE_AUTO,
                                                  PAD_TYPE_AUTO, PAD_TYPE_AUTO};
};

inline SystemConfig sys_config;

inline bool sys_bios_enabled() { return sys_config.bios_enable & BIOS_ENABLE_BOOT; }
inline bool sys_boots_ms_bios() { return sys_bios_enabled() && sys_bios_flags & BIOS_MS_LOADED; }
inline bool sys_has_ym2413() { return sys_config.ym2413 & YM2413_PRESENT; }
