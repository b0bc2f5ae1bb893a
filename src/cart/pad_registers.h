// A board that shows the first pad's buttons at the start of bank 0x20, and battery RAM above them.
#pragma once

#include "common/types.h"

u32 cart_padreg_read(u32 address);
void cart_padreg_write(u32 address, u32 data);
