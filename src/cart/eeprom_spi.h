// A 64 KB SPI EEPROM of the 25xxx family. Its memory is the backup buffer.
#pragma once

#include "common/types.h"

void eeprom_spi_init();

// Bit 0 is SI, bit 1 SCK, bit 2 /HOLD and bit 3 /CS.
void eeprom_spi_write_lines(u8 lines);

// SO, in bit 0.
u32 eeprom_spi_read_out(u32 address);
