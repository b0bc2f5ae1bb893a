// The Activator, a ring of sixteen sensors. A change of TH brings its identity, and each change of
// UP the next four sensors. It answers on LEFT to TR, and echoes UP on DOWN.
#include "input/devices.h"

namespace {

constexpr u8 IDENTITY = 0x1;
constexpr u8 LAST_PHASE = 4;

struct ActivatorState {
    u8 latch = PIN_TH;
    u8 phase = 0;
};

std::array<ActivatorState, 2> activator_state;

}  // namespace

void activator_reset() { activator_state.fill({}); }

u8 activator_read(int port) {
    const auto [latch, phase] = activator_state[port];
    const u16 sensors = input_released(first_slot(port));
    const u8 nibble = phase == 0 ? IDENTITY : low_nibble(sensors >> 4 * (phase - 1));
    return nibble << 2 | pin_if(latch & PIN_UP, PIN_DOWN);
}

void activator_write(int port, u8 data, u8 mask) {
    ActivatorState& ring = activator_state[port];
    const PinEdges edges = drive_pins(ring.latch, data, mask);
    if (edges.changed(PIN_TH)) {
        ring.phase = 0;
    } else if (edges.changed(PIN_UP) && ring.phase < LAST_PHASE) {
        ++ring.phase;
    }
}
