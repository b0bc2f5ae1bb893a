// The control pads. TH chooses which buttons are on the pins; a 6-button pad also counts its
// rising edges, to show the extra buttons on the last of four steps.
#include "input/devices.h"

namespace {

constexpr u8 PAD_6BUTTON_IDLE_LIMIT = 25;  // lines

constexpr u8 PHASE_STEP = 2;
constexpr u8 PHASE_IDENTIFY = 4;
constexpr u8 PHASE_EXTRA_BUTTONS = 6;
constexpr u8 PHASE_WRAP = 8;

struct PadState {
    u8 th_latch = PIN_TH;
    u8 phase = 0;
    u8 idle_lines = 0;
};

std::array<PadState, PLAYER_SLOTS> pad_state;

u8 pins_with_th_high(u8 phase, u16 released) {
    const u8 b_and_c = released & (PAD_BUTTON_B | PAD_BUTTON_C);
    return PIN_TH | b_and_c | low_nibble(phase == PHASE_EXTRA_BUTTONS ? released >> 8 : released);
}

u8 pins_with_th_low(u8 phase, u16 released) {
    const u8 a_and_start = (released & (PAD_BUTTON_A | PAD_BUTTON_START)) >> 2;
    switch (phase) {
        case PHASE_IDENTIFY: return a_and_start;
        case PHASE_EXTRA_BUTTONS: return a_and_start | PINS_NIBBLE;
        default: return a_and_start | (released & (PAD_BUTTON_UP | PAD_BUTTON_DOWN));
    }
}

}  // namespace

void pad_reset() { pad_state.fill({}); }

// Left alone, a 6-button pad falls back to its first step.
void pad_refresh_line(int slot) {
    PadState& pad = pad_state[slot];
    if (pad.phase != 0 && pad.idle_lines++ > PAD_6BUTTON_IDLE_LIMIT) pad.phase = 0;
}

u8 pad_read(int slot) {
    const PadState& pad = pad_state[slot];
    return pad.th_latch & PIN_TH ? pins_with_th_high(pad.phase, input_released(slot))
                                 : pins_with_th_low(pad.phase, input_released(slot));
}

void pad_write(int slot, u8 data, u8 mask) {
    PadState& pad = pad_state[slot];
    const PinEdges edges = drive_pins(pad.th_latch, data, mask);
    if ((edges.rose & PIN_TH) && input_state.device[slot] == INPUT_DEVICE_PAD_6BUTTON) {
        pad.phase = (pad.phase + PHASE_STEP) % PHASE_WRAP;
        pad.idle_lines = 0;
    }
}

u8 pad_read_port(int port) { return pad_read(first_slot(port)); }

void pad_write_port(int port, u8 data, u8 mask) { pad_write(first_slot(port), data, mask); }
