// The 4-Way Play takes both ports: TL, TR and TH of port B choose the pad that port A talks to.
#include "input/devices.h"

namespace {

constexpr u8 MULTITAP_4WAY_ID_VALUE = 0x7C;
constexpr u8 SELECT_ID = 4;

u8 multitap_4way_select;

}  // namespace

void multitap_4way_reset() { multitap_4way_select = 0; }

u8 multitap_4way_read_port_a(int) {
    if (multitap_4way_select & SELECT_ID) return MULTITAP_4WAY_ID_VALUE;
    return pad_read(multitap_4way_select);
}

void multitap_4way_write_port_a(int, u8 data, u8 mask) {
    pad_write(multitap_4way_select % SLOTS_PER_PORT, data, mask);
}

// A pin that is not driven counts as low.
void multitap_4way_write_port_b(int, u8 data, u8 mask) {
    multitap_4way_select = field_of(data & mask, PIN_TL | PIN_TR | PIN_TH);
}
