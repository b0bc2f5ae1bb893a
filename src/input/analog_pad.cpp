// The XE-1AP analog controller. A fall of TH starts five pairs of nibbles. The controller sets the
// pace, which is counted in reads here: it repeats a pair until a write moves it on.
#include <algorithm>

#include "input/devices.h"

namespace {

constexpr int READS_PER_NIBBLE = 4;
constexpr int READS_PER_PAIR = 2 * READS_PER_NIBBLE;
constexpr int LAST_PAIR = 4;

// Until this many reads have been made, writes are still part of the start signal. The count
// stops there, so that however long a program reads, its next write moves on.
constexpr int READS_TO_START = 3;

struct AnalogPadState {
    u8 latch = PIN_TH;
    u8 counter = 0;  // pair * READS_PER_PAIR + reads within the pair
    u8 reads = 0;
};

std::array<AnalogPadState, 2> analogpad_state;

u8 nibble_at(int index, int slot) {
    const auto [x, y] = input_state.analog[slot];
    switch (index) {
        case 0: return low_nibble(input_released(slot) >> 8);
        case 1: return high_nibble(input_released(slot));
        case 2: return high_nibble(x);
        case 3: return high_nibble(y);
        case 5: return high_nibble(analogpad_throttle(slot));
        case 6: return low_nibble(x);
        case 7: return low_nibble(y);
        case 9: return low_nibble(analogpad_throttle(slot));
        default: return 0x0;
    }
}

}  // namespace

void analogpad_reset() { analogpad_state.fill({}); }

// TL tells which nibble of the pair this is, and TR is high on the first read of each.
u8 analogpad_read(int port) {
    AnalogPadState& pad = analogpad_state[port];
    const int index = pad.counter / READS_PER_NIBBLE;
    const u8 pins = PIN_TH | pin_if(pad.counter % READS_PER_NIBBLE == 0, PIN_TR) |
                    pin_if(index % 2, PIN_TL) | nibble_at(index, first_slot(port));
    pad.counter =
        pad.counter / READS_PER_PAIR * READS_PER_PAIR + (pad.counter + 1) % READS_PER_PAIR;
    if (pad.reads < READS_TO_START) ++pad.reads;
    return pins;
}

void analogpad_write(int port, u8 data, u8 mask) {
    AnalogPadState& pad = analogpad_state[port];
    if (drive_pins(pad.latch, data, mask).fell & PIN_TH) {
        pad.counter = 0;
        pad.reads = 0;
    } else if (pad.reads >= READS_TO_START) {
        pad.counter = std::min(pad.counter / READS_PER_PAIR + 1, LAST_PAIR) * READS_PER_PAIR;
    }
}
