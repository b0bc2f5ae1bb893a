// The whole console, as the host glue drives it.
#pragma once

#include <span>
#include <string>

#include "common/machine.h"
#include "common/types.h"

// Called once a frame, at the start of vertical blanking.
inline void (*sys_hook_poll_input)() = [] {};

// Before a new game is loaded: clears all that a reset keeps, so that the same game and
// input always give the same run.
void sys_power_on();

// Puts the cartridge or disc into the machine and chooses the hardware type, the region and any
// controller that the game needs. A failure is logged, once.
bool rom_load(const std::string& path);

// The machine on which the settings run a game made for `wanted`.
SystemHardware rom_choose_hardware(SystemHardware wanted);

// Takes the region from the game; an empty image stands for the game that is loaded. The region
// setting then has the last word, and the video standard and the master clock follow.
void rom_detect_region(std::span<const u8> image);

// Wires up the machine that `sys_hardware` names. A reset must follow.
void sys_init();
void sys_reset();

void sys_run_frame_md();
void sys_run_frame_mcd();
void sys_run_frame_sms();

constexpr std::size_t STATE_SIZE = 0xFD000;

// Both return the number of bytes used. A refused state gives 0 and changes nothing.
std::size_t state_write(std::span<u8> buffer);
std::size_t state_read(std::span<const u8> buffer);
