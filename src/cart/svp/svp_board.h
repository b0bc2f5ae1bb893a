// What is on the SVP board.
#pragma once

#include <array>

#include "cart/svp/ssp_context.h"
#include "common/types.h"

// It lies in the cartridge buffer, where a state's bank bytes can name its DRAM. A 68000 whose
// stack strays there can therefore overwrite any of it: no field is trusted as an index.
struct SvpBoard {
    std::array<u16, 0x10000> program;  // the program RAM, then a copy of the ROM
    std::array<u16, 0x10000> dram;
    SspContext ssp;
};

// Builds the DSP's opcode table.
void ssp_init();
