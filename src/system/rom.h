// The steps of loading a game.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/text.h"
#include "common/types.h"
#include "system/system.h"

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
    return as_text(image.subspan(offset, text.size())) == text;
}
