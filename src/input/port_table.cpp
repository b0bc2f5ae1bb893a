// Wires each control port to the device that is plugged into it.
#include "bus/bus.h"
#include "input/devices.h"

namespace {

u8 io_read_empty_port(int) { return IO_EMPTY_PORT_VALUE; }

constexpr PortHandlers EMPTY_PORT{bus_ignore_access, io_read_empty_port};

// The first of each pair handles writes, the second reads. The pair is a snapshot of
// `input_state`: after a change of device, `io_setup` has to build the table again.
PortHandlers handlers_for(int port) {
    switch (input_state.port_device[port]) {
        case PORT_DEVICE_PAD:
            // A 2-button pad has no wire on TH.
            if (input_state.device[first_slot(port)] == INPUT_DEVICE_PAD_2BUTTON) {
                return {bus_ignore_access, pad_read_port};
            }
            return {pad_write_port, pad_read_port};
        case PORT_DEVICE_MENACER:
            // The gun code works from port B: it tests that port's device and control register,
            // and its active slot starts at 4.
            if (port == PORT_A) return EMPTY_PORT;
            return {bus_ignore_access, gun_menacer_read};
        case PORT_DEVICE_JUSTIFIERS:
            if (port == PORT_A) return EMPTY_PORT;
            return {gun_justifier_write, gun_justifier_read};
        case PORT_DEVICE_4WAY_PLAY:
            if (port == PORT_A) return {multitap_4way_write_port_a, multitap_4way_read_port_a};
            return {multitap_4way_write_port_b, io_read_empty_port};
        case PORT_DEVICE_MOUSE: return {mouse_write, mouse_read};
        case PORT_DEVICE_XE1AP: return {analogpad_write, analogpad_read};
        case PORT_DEVICE_ACTIVATOR: return {activator_write, activator_read};
        // Writes can be dropped, as the read takes TH's direction straight from `io_regs`.
        case PORT_DEVICE_LIGHT_PHASER: return {bus_ignore_access, gun_phaser_read};
        case PORT_DEVICE_PADDLE: return {paddle_write, paddle_read};
        case PORT_DEVICE_SPORTS_PAD: return {sportspad_write, sportspad_read};
        case PORT_DEVICE_MASTER_TAP: return {multitap_mastertap_write, multitap_mastertap_read};
        case PORT_DEVICE_TEAM_PLAYER: return {multitap_teamplayer_write, multitap_teamplayer_read};
        case PORT_DEVICE_NONE: break;
    }
    return EMPTY_PORT;
}

}  // namespace

void io_setup() {
    // This comes before the table, because `handlers_for` looks at the slot's device to pick out a
    // 2-button pad.
    input_assign_devices();
    // The third entry serves IO_REG_DATA_C (3 - 1 = port 2), for which `port_device` has no
    // element.
    io_port_table = {handlers_for(PORT_A), handlers_for(PORT_B), EMPTY_PORT};
}
