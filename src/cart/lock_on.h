// The devices that sit between the console and the game. Their ROMs are files of the player's.
#pragma once

#include <array>
#include <span>

#include "common/types.h"

class InputFile;

// Attaches the device that the settings name. Without its files the game runs alone.
void lock_on_attach();

// These act on whichever device is attached, which the settings may no longer name.
void lock_on_detach();
void lock_on_reset();

// Fills the area with the start of the file, in host-order words and padded with 0xFF.
void lock_on_read_rom(InputFile& file, std::span<u8> area);

// A code's address has six bits above its low word.
constexpr u32 lock_on_code_address(u32 high, u16 low) { return (high & 0x3F) << 16 | low; }

// Cheat codes are applied to the image itself. Only what was replaced is ever put back.
class RomPatches {
public:
    static constexpr std::size_t MAX_CODES = 6;

    void apply(u32 address, u16 word);
    void undo();

private:
    std::array<u32, MAX_CODES> code_addresses_{};
    std::array<u16, MAX_CODES> old_words_{};
    std::size_t count_ = 0;
};

void gamegenie_init();
void gamegenie_shutdown();
void gamegenie_reset();

// A state holds nothing of the device but what bank 0 shows.
void gamegenie_follow_loaded_state();

void actionreplay_init();
void actionreplay_shutdown();
void actionreplay_reset();
bool actionreplay_ram_is_shown(u32 bank);

void sonic_knuckles_init();
void sonic_knuckles_shutdown();
void sonic_knuckles_reset();
void sonic_knuckles_show_upper_rom();
