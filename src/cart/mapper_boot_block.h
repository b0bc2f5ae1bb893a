// A mapper that shows an 8 KB boot block everywhere, until the game has chosen a window of pages.
#pragma once

#include "common/types.h"

void cart_show_boot_block();
void cart_bootblock_mapper_write(u32 address, u32 data);
