// Makes an image pass for a game with special hardware, and supplies the files that go with it.
// Boards, save chips and lock-on devices are chosen apart, so they also meet as no real ones do.
#pragma once

#include "fuzz/front_end.h"

void choose_68000_board(Bytes& image, Choices choices);

// Returns whether the board switches pages.
bool choose_z80_board(Bytes& image, Choices choices);

// The device's ROM is made from `rom`.
void attach_lock_on(FrontEnd& front_end, Bytes rom, Choices choices);

// The same BIOS for every region, and backup files that may be damaged.
void put_mega_cd_files(FrontEnd& front_end, const Bytes& bios, Choices choices);

void put_text(Bytes& image, std::size_t offset, std::string_view text);

// Read once, from what the build has made.
const Bytes& guest_image(const std::string& name);
