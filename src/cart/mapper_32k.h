// A mapper that shows the first megabyte as 32 KB pages, their numbers ORed with its register.
#pragma once

#include "common/types.h"

// Banks are 64 KB, so they show copies of the pages.
void cart_map_32k_pages(u32 data);

// What those copies hold: 0 before any was made, else a value for which cart_copy_32k_pages makes
// them again.
inline u8 cart_copied_pages = 0;
void cart_copy_32k_pages(u32 data);
