// The Terebi Oekaki drawing tablet, which is wired to its cartridge. A write has it measure one
// axis of the pen; it is busy until it is next read.
#include "input/devices.h"

namespace {

constexpr u8 SELECT_X = 0x01;

constexpr u16 STATUS_BUSY = 0x8000;
constexpr u16 STATUS_PEN_LIFTED = 0x0100;

enum TabletAxis : u8 { AXIS_X, AXIS_Y };

struct TerebiTabletState {
    TabletAxis axis = AXIS_Y;
    bool busy = true;
};

TerebiTabletState tablet_terebi_state;

}  // namespace

void tablet_terebi_reset() { tablet_terebi_state = {}; }

void tablet_terebi_write(u8 data) {
    tablet_terebi_state = {.axis = data & SELECT_X ? AXIS_X : AXIS_Y, .busy = true};
}

u16 tablet_terebi_read() {
    const AnalogPair pen = input_state.analog[0];
    u16 value = tablet_terebi_state.axis == AXIS_X ? pen.x : pen.y;
    if (tablet_terebi_state.busy) value |= STATUS_BUSY;
    if (!input_pressed(0, PAD_BUTTON_B)) value |= STATUS_PEN_LIFTED;
    tablet_terebi_state.busy = false;
    return value;
}
