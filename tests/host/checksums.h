// Makes a file pass for one with the right checksum.
#pragma once

#include "host/files.h"

// Sets the word at `spare` so that the words behind a Mega Drive header add up to this.
void forge_checksum(Bytes& image, u16 checksum, std::size_t spare);

// Sets the last four bytes so that the image has this CRC-32.
void forge_crc(Bytes& image, u32 crc);

// A decoder never sees a damaged page unless its checksum is mended.
void seal_ogg_pages(std::span<u8> file);
