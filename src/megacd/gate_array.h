// The gate array's sub side: the PCM chip at $FF0000 and the registers at $FF8000.
#pragma once

#include "common/types.h"

u32 mcd_read8_sub_regs(u32 address);
u32 mcd_read16_sub_regs(u32 address);
void mcd_write8_sub_regs(u32 address, u32 value);
void mcd_write16_sub_regs(u32 address, u32 value);
