// The Team Player: four pads on one port, sent as a stream of nibbles. TH low starts the stream,
// each change of TR asks for the next nibble, and TL answers by following TR.
#include "input/devices.h"

namespace {

constexpr std::array<u8, 4> SIGNATURE = {0x3, 0xF, 0x0, 0x0};

// Four of the buttons in a slot.
struct ButtonNibble {
    u8 slot;
    u8 shift;
};

struct TeamPlayerState {
    u8 latch;
    u8 phase;
    std::array<ButtonNibble, 3 * SLOTS_PER_PORT> nibbles;
    u8 nibble_count;
};

std::array<TeamPlayerState, 2> multitap_teamplayer_state;

bool has_six_buttons(int slot) { return input_state.device[slot] == INPUT_DEVICE_PAD_6BUTTON; }

// The signature, the kind of each pad, their buttons, and then an idle bus.
u8 current_nibble(int port) {
    const TeamPlayerState& tap = multitap_teamplayer_state[port];
    std::size_t index = tap.phase;
    if (index < SIGNATURE.size()) return SIGNATURE[index];
    index -= SIGNATURE.size();
    if (index < SLOTS_PER_PORT) return has_six_buttons(first_slot(port) + index);
    index -= SLOTS_PER_PORT;
    if (index >= tap.nibble_count) return PINS_NIBBLE;
    const auto [slot, shift] = tap.nibbles[index];
    return low_nibble(input_released(slot) >> shift);
}

}  // namespace

void multitap_teamplayer_build_table(int port) {
    TeamPlayerState& tap = multitap_teamplayer_state[port];
    tap.nibble_count = 0;
    for (int pad = 0; pad < SLOTS_PER_PORT; ++pad) {
        const u8 slot = first_slot(port) + pad;
        const u8 buttons = has_six_buttons(slot) ? 12 : 8;
        for (u8 shift = 0; shift < buttons; shift += 4) {
            tap.nibbles[tap.nibble_count++] = {slot, shift};
        }
    }
}

void multitap_teamplayer_reset() {
    for (TeamPlayerState& tap : multitap_teamplayer_state) {
        tap.latch = PIN_TH | PIN_TR;
        tap.phase = 0;
    }
}

u8 multitap_teamplayer_read(int port) {
    return current_nibble(port) | pin_if(multitap_teamplayer_state[port].latch & PIN_TR, PIN_TL);
}

void multitap_teamplayer_write(int port, u8 data, u8 mask) {
    TeamPlayerState& tap = multitap_teamplayer_state[port];
    const PinEdges edges = drive_pins(tap.latch, data, mask);
    if (tap.latch & PIN_TH) {
        tap.phase = 0;
    } else if (edges.changed(PIN_TH | PIN_TR)) {
        ++tap.phase;
    }
}
