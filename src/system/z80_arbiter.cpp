// The two lines with which the 68000 stops the Z80.
#include "cpuz80/cpuz80.h"
#include "sound/sound.h"
#include "system/board.h"

namespace {

// The Z80 lags behind the 68000, and must reach the moment at which it is stopped.
void stop_z80_at(u32 time) {
    if (z80_bus_state == Z80BUS_RUNNING) cpuz80_run_until(time);
}

}  // namespace

void bus_set_z80_bus_state(u8 state) {
    z80_bus_state = state;
    bus_map_z80_area(state == Z80BUS_GRANTED);
}

void bus_write_z80_busreq(u32 time, bool request) {
    if (request) {
        stop_z80_at(time);
        bus_set_z80_bus_state(z80_bus_state | Z80BUS_REQUESTED);
    } else {
        if (z80_bus_state == Z80BUS_GRANTED) cpu_z80.cycles = time;
        bus_set_z80_bus_state(z80_bus_state & ~Z80BUS_REQUESTED);
    }
}

// The FM chip shares the Z80's reset line.
void bus_write_z80_reset(u32 time, bool running) {
    if (!running) {
        stop_z80_at(time);
        fm_reset_at(time);
        bus_set_z80_bus_state(z80_bus_state & ~Z80BUS_RUNNING);
    } else if (!(z80_bus_state & Z80BUS_RUNNING)) {
        if (!(z80_bus_state & Z80BUS_REQUESTED)) cpu_z80.cycles = time;
        cpuz80_reset();
        fm_reset_at(time);
        bus_set_z80_bus_state(z80_bus_state | Z80BUS_RUNNING);
    }
}
