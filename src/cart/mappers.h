// The bank mappers that need no more than one handler.
#pragma once

#include "common/types.h"

// The first megabyte as 32 KB pages, their numbers ORed with `data`. Banks are 64 KB, so they show
// copies of the pages.
void cart_map_32k_pages(u32 data);

// What those copies hold: 0 before any was made, else a value for which cart_copy_32k_pages makes
// them again.
inline u8 cart_copied_pages = 0;
void cart_copy_32k_pages(u32 data);

// One 64 KB page throughout the first megabyte.
void cart_map_64k_page(u32 data);

// Shows an 8 KB boot block everywhere, until the game has chosen a window of pages.
void cart_show_boot_block();
void cart_bootblock_mapper_write(u32 address, u32 data);

// Rotates the banks by the address that is read.
u32 cart_time_read_page(u32 address);

// Makes the whole image writable, or protects it again.
void cart_time_write_protect(u32 address, u32 data);

// Eight windows of 512 KB, of which the first is fixed.
void cart_show_512k_page(u32 window, u32 page);
void cart_pages512k_time_write(u32 address, u32 data);
