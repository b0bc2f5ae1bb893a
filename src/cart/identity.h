// The questions by which a cartridge's board is recognised from its header.
#pragma once

#include <string_view>

#include "common/rom_header.h"
#include "common/text.h"

inline bool cart_serial_has(std::string_view text) { return contains(rom_header.serial, text); }

inline bool cart_title_has(std::string_view text) {
    return contains(rom_header.title_overseas, text);
}

// A family of boards with the header type "SF", told apart by serial number.
inline bool cart_is_sf_board(std::string_view serial) {
    return contains(rom_header.type, "SF") && cart_serial_has(serial);
}

inline bool cart_is_sonic_knuckles() { return cart_title_has("SONIC & KNUCKLES"); }

// Other programs for the SVP board retitle the game but keep its serial.
inline bool cart_has_svp() { return cart_title_has("Virtua Racing") || cart_serial_has("MK-1229"); }
