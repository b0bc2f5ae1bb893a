// The Mega Drive's mouse. TH low starts a packet, each change of TR asks for its next nibble, and
// TL answers by following TR one read later.
#include "input/devices.h"

namespace {

enum MousePhase : u8 {
    PHASE_IDLE,
    PHASE_ID,
    PHASE_PADDING_1,
    PHASE_PADDING_2,
    PHASE_SIGNS,
    PHASE_BUTTONS,
    PHASE_X_HIGH,
    PHASE_X_LOW,
    PHASE_Y_HIGH,
    PHASE_Y_LOW,
    PHASE_DONE,
};

// There is one mouse: plugged into both ports, it is port B's player who moves it.
struct MouseState {
    u8 latch = PIN_TH | PIN_TR;
    u8 phase = PHASE_IDLE;
    bool ack_pending = false;
    u8 slot = 0;
};

MouseState mouse_state;

u8 current_nibble() {
    const AnalogPair motion = input_state.analog[mouse_state.slot];
    switch (mouse_state.phase) {
        case PHASE_ID: return 0xB;
        case PHASE_PADDING_1:
        case PHASE_PADDING_2: return 0xF;
        case PHASE_SIGNS: return pin_if(motion.x < 0, PIN_UP) | pin_if(motion.y < 0, PIN_DOWN);
        case PHASE_BUTTONS: return high_nibble(input_state.buttons[mouse_state.slot]);
        case PHASE_X_HIGH: return high_nibble(motion.x);
        case PHASE_X_LOW: return low_nibble(motion.x);
        case PHASE_Y_HIGH: return high_nibble(motion.y);
        case PHASE_Y_LOW: return low_nibble(motion.y);
        default: return 0x0;
    }
}

}  // namespace

void mouse_reset() {
    mouse_state = {};
    if (input_state.device[first_slot(PORT_B)] == INPUT_DEVICE_MOUSE) {
        mouse_state.slot = first_slot(PORT_B);
    }
}

u8 mouse_read(int) {
    const bool tr = mouse_state.latch & PIN_TR;
    const bool tl = tr != mouse_state.ack_pending;
    mouse_state.ack_pending = false;
    return current_nibble() | pin_if(tl, PIN_TL);
}

void mouse_write(int, u8 data, u8 mask) {
    const PinEdges edges = drive_pins(mouse_state.latch, data, mask);
    if (edges.changed(PIN_TH)) mouse_state.phase = edges.fell & PIN_TH ? PHASE_ID : PHASE_IDLE;
    if (edges.changed(PIN_TR)) {
        if (mouse_state.phase != PHASE_IDLE && mouse_state.phase != PHASE_DONE) ++mouse_state.phase;
        mouse_state.ack_pending = true;
    }
}
