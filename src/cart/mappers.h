// The bank mappers that need no more than one handler.
#pragma once

#include "common/types.h"

// One 64 KB page throughout the first megabyte.
void cart_map_64k_page(u32 data);

// Rotates the banks by the address that is read.
u32 cart_time_read_page(u32 address);

// Makes the whole image writable, or protects it again.
void cart_time_write_protect(u32 address, u32 data);

// Eight windows of 512 KB, of which the first is fixed.
void cart_show_512k_page(u32 window, u32 page);
void cart_pages512k_time_write(u32 address, u32 data);
