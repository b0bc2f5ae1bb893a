// The pad register chip.
#include "cart/pad_registers.h"

#include "cart/backup.h"
#include "input/input.h"

namespace {

// Unlike plain battery RAM, this lies in the backup buffer in host-order words.
constexpr u32 RAM_ADDRESS = 0x202000;

enum Port : u8 {
    PORT_BUTTONS = 0x43,
    PORT_UP_DOWN = 0x45,
    PORT_RIGHT = 0x47,
    PORT_LEFT = 0x49,
    PORT_SIGNATURE = 0x51,
};

// A held button pulls its lines low.
u32 lines(PadButton button, u8 pulled) {
    return input_state.buttons[0] & button ? low_byte(~pulled) : 0xFF;
}

}  // namespace

u32 cart_padreg_read(u32 address) {
    if (address >= RAM_ADDRESS) return backup_read8(byte_lane(address));
    switch (low_byte(address)) {
        case PORT_BUTTONS:
            return lines(PAD_BUTTON_A, 0x80) & lines(PAD_BUTTON_B, 0x10) &
                   lines(PAD_BUTTON_START, 0x20);
        case PORT_UP_DOWN: return lines(PAD_BUTTON_UP, 0x08) & lines(PAD_BUTTON_DOWN, 0x10);
        case PORT_RIGHT: return lines(PAD_BUTTON_RIGHT, 0x03);
        case PORT_LEFT: return lines(PAD_BUTTON_LEFT, 0x03) & lines(PAD_BUTTON_C, 0x01);
        case PORT_SIGNATURE: return 0xA5;
        default: return bus_read8_open(address);
    }
}

void cart_padreg_write(u32 address, u32 data) {
    if (address >= RAM_ADDRESS) backup_write8(byte_lane(address), data);
}
