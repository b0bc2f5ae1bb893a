// The protection chips: up to four byte registers, described by `cartridge.hw`.
#pragma once

#include "common/types.h"

// A register as it is, in the high half of the bus, or halved. Other addresses are open bus.
u32 cart_reg_read8(u32 address);
u32 cart_reg_read_high(u32 address);
u32 cart_reg_read_half(u32 address);
void cart_reg_write(u32 address, u32 data);

// A chip whose register is set a bit at a time and reads back one less.
u32 cart_reg_read_decrement(u32 address);
void cart_reg_write_bits(u32 address, u32 data);

// Its third register is its first, rearranged as the second says. A 32 KB mapper lies above them.
void cart_scramble_write(u32 address, u32 data);

// Four latches, and a 64 KB mapper above them.
void cart_reg_write_or_page(u32 address, u32 data);
