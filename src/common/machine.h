// Which console is being emulated.
#pragma once

#include "common/types.h"

// The order matters: hw_is_mega_drive_family() takes everything from 0x80 up, so a new console's
// number decides its family.
enum SystemHardware : u8 {
    HW_NONE = 0x00,
    HW_SG1000 = 0x10,
    HW_SG1000_II = 0x11,
    HW_MARK_III = 0x12,
    HW_MASTER_SYSTEM = 0x20,
    HW_MASTER_SYSTEM_II = 0x21,
    HW_GAME_GEAR = 0x40,
    HW_GAME_GEAR_MS = 0x41,
    HW_MEGA_DRIVE = 0x80,
    HW_MEGA_DRIVE_MS = 0x81,
    HW_PICO = 0x82,
    HW_MEGA_CD = 0x84,
};

// The top two bits combine: Europe is overseas and PAL, 0x80 | 0x40 = 0xC0.
enum RegionCode : u8 {
    REGION_JAPAN_NTSC = 0x00,
    REGION_JAPAN_PAL = 0x40,
    REGION_USA = 0x80,
    REGION_EUROPE = 0xC0,
};
constexpr u8 REGION_BIT_PAL = 0x40;
constexpr u8 REGION_BIT_OVERSEAS = 0x80;

// Which BIOS images are in memory.
enum BiosFlags : u8 {
    // A European image has 0xC0 >> 4 = 0x0C here, an American one 0x80 >> 4 = 0x08.
    BIOS_REGION_MASK = 0x0C,  // RegionCode >> 4 of the image
    BIOS_MCD_LOADED = 0x10,
    BIOS_MS_LOADED = 0x20,
    BIOS_GG_LOADED = 0x40,
    // Two bits, so a test with & is true when either image is loaded.
    BIOS_8BIT_LOADED = BIOS_MS_LOADED | BIOS_GG_LOADED,
    BIOS_TMSS_LOADED = 0x80,
};

inline SystemHardware sys_hardware = HW_NONE;
inline RegionCode sys_region = REGION_JAPAN_NTSC;
inline u8 sys_bios_flags = 0;

// Built around the Mega Drive's VDP, whichever CPU runs the game.
constexpr bool hw_is_mega_drive_family(SystemHardware hardware) {
    return hardware >= HW_MEGA_DRIVE;
}

inline bool sys_is_mega_drive_family() { return hw_is_mega_drive_family(sys_hardware); }
inline bool sys_is_68000() {
    // Pico and Mega CD pass: only 0x81 is taken out of the family.
    return sys_is_mega_drive_family() && sys_hardware != HW_MEGA_DRIVE_MS;
}
inline bool sys_is_mega_cd() { return sys_hardware == HW_MEGA_CD; }
inline bool sys_is_sg1000() { return sys_hardware == HW_SG1000 || sys_hardware == HW_SG1000_II; }
inline bool sys_is_master_system() {
    // The Mark III, 0x12, matches neither this nor the SG-1000 test.
    return sys_hardware == HW_MASTER_SYSTEM || sys_hardware == HW_MASTER_SYSTEM_II;
}
inline bool sys_is_japanese_master_system() {
    // An exact match, so the Japanese PAL code, 0x40, gives false.
    return sys_is_master_system() && sys_region == REGION_JAPAN_NTSC;
}
inline bool sys_is_game_gear() {
    return sys_hardware == HW_GAME_GEAR || sys_hardware == HW_GAME_GEAR_MS;
}
inline bool sys_is_overseas() { return sys_region & REGION_BIT_OVERSEAS; }
