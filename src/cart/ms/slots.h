// The console's cartridge slot and BIOS slot.
#pragma once

#include "cart/ms/mapper.h"

// An image of unknown make has Sega's mapper if it is too large to be seen whole.
constexpr MsMapperKind mscart_default_mapper(u32 size) {
    return size > MSCART_ROM_WINDOW.size ? MSMAPPER_SEGA : MSMAPPER_NONE;
}

// Puts the loaded image in the cartridge slot and, if the settings ask for it, a BIOS in the other.
void mscart_fill_slots(MsMapperKind mapper);
