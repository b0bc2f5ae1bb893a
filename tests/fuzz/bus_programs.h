// Random bytes seldom make a program that gets as far as a chip. These guests do nothing else: each
// step is an access, or a wait that moves the next one to another moment of the frame.
#pragma once

#include "fuzz/front_end.h"

// Random instructions for either 68000. The size is a power of two, up to 64 KB.
Bytes noise_program(std::size_t size, Choices& choices);

// A BIOS that starts the sub-CPU on the steps chosen, and one that only works the drive.
Bytes bios_program(Choices choices);
Bytes drive_program(Choices choices);

// Chooses a machine and a board, and puts a guest for them into the folder.
std::filesystem::path put_bus_program(FrontEnd& front_end, Choices choices);
