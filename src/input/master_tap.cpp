// The Master Tap: four 2-button pads on one port. Each fall of TH moves on to the next.
#include "input/devices.h"

namespace {

struct MasterTapState {
    u8 latch = 0;
    u8 selected = 0;
};

std::array<MasterTapState, 2> multitap_mastertap_state;

}  // namespace

void multitap_mastertap_reset() { multitap_mastertap_state.fill({}); }

u8 multitap_mastertap_read(int port) {
    return pad_read(first_slot(port) + multitap_mastertap_state[port].selected);
}

void multitap_mastertap_write(int port, u8 data, u8 mask) {
    MasterTapState& tap = multitap_mastertap_state[port];
    if (drive_pins(tap.latch, data, mask).fell & PIN_TH) {
        tap.selected = (tap.selected + 1) % SLOTS_PER_PORT;
    }
}
