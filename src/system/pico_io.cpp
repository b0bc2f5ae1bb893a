// The Pico's buttons, pen and storybook.
#include "common/machine.h"
#include "input/input.h"
#include "system/board.h"

namespace {

// Answers reads of the Pico's buttons, pen, page and speech status from the shared input state,
// keeping none of its own. The low address byte picks the register, and a word read joins two byte
// reads. Writes to the bank are ignored.
enum PicoRegister : u8 {
    PICO_VERSION = 0x01,
    PICO_BUTTONS = 0x03,
    PICO_PEN_X_HIGH = 0x05,
    PICO_PEN_X_LOW = 0x07,
    PICO_PEN_Y_HIGH = 0x09,
    PICO_PEN_Y_LOW = 0x0B,
    PICO_PAGE = 0x0D,
    PICO_SPEECH_DATA_HIGH = 0x10,
    PICO_SPEECH_DATA_LOW = 0x11,
    PICO_SPEECH_STATUS = 0x12,
};

constexpr u8 PICO_SPEECH_IDLE = 0x80;

u32 bus_read8_pico_io(u32 address) {
    const AnalogPair& pen = input_state.analog[0];
    switch (low_byte(address)) {
        case PICO_VERSION: return sys_region >> 1;
        // Inverted, so a pressed button reads as 0.
        case PICO_BUTTONS: return low_byte(~input_state.buttons[0]);
        case PICO_PEN_X_HIGH: return high_byte(pen.x);
        case PICO_PEN_X_LOW: return low_byte(pen.x);
        case PICO_PEN_Y_HIGH: return high_byte(pen.y);
        case PICO_PEN_Y_LOW: return low_byte(pen.y);
        // Page 0 gives 0, and page 3 gives 0x07, with three sensors set.
        case PICO_PAGE: return (1 << pico_page) - 1;  // one sensor for each page turned
        case PICO_SPEECH_DATA_HIGH:
        case PICO_SPEECH_DATA_LOW: return 0xFF;
        case PICO_SPEECH_STATUS: return PICO_SPEECH_IDLE;
        default: return bus_read8_open(address);
    }
}

u32 bus_read16_pico_io(u32 address) {
    // Most registers sit at odd addresses, so their word has open bus in its high half.
    return make_word(bus_read8_pico_io(address & ~1u), bus_read8_pico_io(address | 1));
}

}  // namespace

void bus_map_pico_io() {
    bus_map_handlers(BANK_PICO_IO, {bus_read8_pico_io, bus_read16_pico_io, bus_read_z80win_lockup},
                     BUS_WRITES_IGNORED);
}
