// Loading a game and finding out what it is for.
#pragma once

#include <span>
#include <string>

#include "common/machine.h"
#include "common/types.h"

// Puts the cartridge or disc into the machine and chooses the hardware type, the region and any
// controller that the game needs. A failure is logged, once.
bool rom_load(const std::string& path);

// The machine on which the settings run a game made for `wanted`.
SystemHardware rom_choose_hardware(SystemHardware wanted);

// Takes the region from the game; an empty image stands for the game that is loaded. The region
// setting then has the last word, and the video standard and the master clock follow.
void rom_detect_region(std::span<const u8> image);

// The rest serves rom_load().

// Returns the file's size, or 0 after logging why it was not read.
std::size_t host_load_file(const std::string& path, std::span<u8> destination);

// Turns the first `size` bytes, in file order, into host-order words. Returns the new size: a last
// odd byte gets a whole word.
std::size_t rom_convert_to_words(std::span<u8> memory, std::size_t size);

// Undoes, in place, what copiers and dumping tools did to the first `size` bytes of the memory.
// Returns the size of the plain image.
std::size_t rom_decode_dump(std::span<u8> memory, std::size_t size, bool is_mdx);

// The image is in file order, and `memory` goes on with zeros behind its `size` bytes.
void rom_parse_header(std::span<const u8> memory, std::size_t size);

// Loads the BIOS of `sys_hardware`. Returns its size, 0 if there is none, or -1 if it was there.
int rom_load_bios();

// Makes the start of the cartridge the Mega CD's BIOS.
void rom_install_game_as_bios();

// Whether the image has this text at this offset.
inline bool rom_has_text(std::span<const u8> image, std::size_t offset, std::string_view text) {
    return std::memcmp(image.subspan(offset, text.size()).data(), text.data(), text.size()) == 0;
}
