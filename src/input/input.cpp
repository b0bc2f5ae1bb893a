// The input manager: which device is in each player slot, and their resets and per-line upkeep.
#include "input/input.h"

#include <algorithm>
#include <bit>

#include "cart/cartridge.h"
#include "common/machine.h"
#include "common/rom_header.h"
#include "input/devices.h"
#include "video/video_out.h"

namespace {

// As 0x80 this reaches the XE-1AP's reader as a high nibble of 8 and a low nibble of 0.
constexpr s16 ANALOG_CENTRE = 128;

// A bit for each slot whose device watches the lines go by. Most games have none.
u32 line_watching_slots;

InputDevice automatic_pad() {
    if (!hw_is_mega_drive_family(rom_hardware_type)) return INPUT_DEVICE_PAD_2BUTTON;
    return rom_header.peripherals & ROM_PERIPHERAL_6BUTTON_PAD ? INPUT_DEVICE_PAD_6BUTTON
                                                               : INPUT_DEVICE_PAD_3BUTTON;
}

InputDevice chosen_pad(int slot) {
    const PadType type = sys_config.pad_type[slot];
    // The cast needs each PadType other than PAD_TYPE_AUTO to have the same number as its
    // InputDevice, so the two enums must change together.
    return type == PAD_TYPE_AUTO ? automatic_pad() : static_cast<InputDevice>(type);
}

// The Mega Drive's multiplexers take no 2-button pad.
void assign_mega_drive_pad(int slot) {
    const bool six_buttons = chosen_pad(slot) == INPUT_DEVICE_PAD_6BUTTON;
    input_state.device[slot] = six_buttons ? INPUT_DEVICE_PAD_6BUTTON : INPUT_DEVICE_PAD_3BUTTON;
}

void assign_four_pads(int port) {
    for (int pad = 0; pad < SLOTS_PER_PORT; ++pad) assign_mega_drive_pad(first_slot(port) + pad);
}

// Slots left unfilled keep the INPUT_DEVICE_NONE that input_assign_devices wrote first. The 4-Way
// Play gives its pads to port A alone, and the Menacer and Justifiers count only on port B, so on
// the other port these choices add no player.
void assign_port(int port) {
    const auto fill = [port](InputDevice device, int count = 1) {
        std::fill_n(input_state.device.begin() + first_slot(port), count, device);
    };
    switch (input_state.port_device[port]) {
        case PORT_DEVICE_PAD: fill(chosen_pad(first_slot(port))); break;
        case PORT_DEVICE_MOUSE: fill(INPUT_DEVICE_MOUSE); break;
        case PORT_DEVICE_XE1AP: fill(INPUT_DEVICE_XE1AP); break;
        case PORT_DEVICE_ACTIVATOR: fill(INPUT_DEVICE_ACTIVATOR); break;
        case PORT_DEVICE_LIGHT_PHASER: fill(INPUT_DEVICE_LIGHT_GUN); break;
        case PORT_DEVICE_PADDLE: fill(INPUT_DEVICE_PADDLE); break;
        case PORT_DEVICE_SPORTS_PAD: fill(INPUT_DEVICE_SPORTS_PAD); break;
        case PORT_DEVICE_MASTER_TAP: fill(INPUT_DEVICE_PAD_2BUTTON, SLOTS_PER_PORT); break;
        case PORT_DEVICE_TEAM_PLAYER: assign_four_pads(port); break;
        case PORT_DEVICE_4WAY_PLAY:
            if (port == PORT_A) assign_four_pads(port);
            break;
        case PORT_DEVICE_MENACER:
            if (port == PORT_B) fill(INPUT_DEVICE_LIGHT_GUN);
            break;
        case PORT_DEVICE_JUSTIFIERS:
            if (port == PORT_B) fill(INPUT_DEVICE_LIGHT_GUN, 2);
            break;
        case PORT_DEVICE_NONE: break;
    }
}

// The cartridge's pads take the place of whatever port B has there, unless eight already play.
void assign_jcart_pads() {
    // A count of zero means that no slot is free. Otherwise slots 5 and 6 are overwritten, even if
    // port B has just filled them.
    if (std::ranges::count(input_state.device, INPUT_DEVICE_NONE) == 0) return;
    for (const int slot : PAD_JCART_SLOTS) assign_mega_drive_pad(slot);
}

// input_refresh_line hands whatever is marked here and isn't a light gun to pad_refresh_line, so a
// new kind of watcher must be added in both places.
void find_line_watchers() {
    line_watching_slots = 0;
    for (int slot = 0; slot < PLAYER_SLOTS; ++slot) {
        const InputDevice device = input_state.device[slot];
        if (device == INPUT_DEVICE_PAD_6BUTTON || device == INPUT_DEVICE_LIGHT_GUN) {
            line_watching_slots |= 1 << slot;
        }
    }
}

// A light gun starts at the middle of the current view, so a 320 by 224 picture gives 160 and 112.
void centre_analog(int slot) {
    AnalogPair& analog = input_state.analog[slot];
    switch (input_state.device[slot]) {
        case INPUT_DEVICE_MOUSE: analog = {}; break;
        case INPUT_DEVICE_LIGHT_GUN:
            analog = {static_cast<s16>(video_out.view_w / 2),
                      static_cast<s16>(video_out.view_h / 2)};
            break;
        // The throttle is the next slot's x. That slot's own turn comes later, but the XE-1AP
        // fills one slot only, so its neighbour is empty or a pad and the default case leaves the
        // value alone.
        case INPUT_DEVICE_XE1AP: analogpad_throttle(slot) = ANALOG_CENTRE; [[fallthrough]];
        case INPUT_DEVICE_PADDLE:
        case INPUT_DEVICE_SPORTS_PAD:
        case INPUT_DEVICE_TEREBI_TABLET: analog = {ANALOG_CENTRE, ANALOG_CENTRE}; break;
        default: break;
    }
}

}  // namespace

// Writing the saved copy too makes input_restore_ports come back to this choice, even if an
// override was in force.
void input_choose_port(int port, PortDevice device) {
    input_state.port_device[port] = device;
    input_saved_port_device[port] = device;
}

void input_override_port(int port, PortDevice device) {
    s32& saved = input_saved_port_device[port];
    // Only the first override saves. If a pad is overridden by a mouse and then by a light gun,
    // the pad is still what gets restored.
    if (saved == INPUT_NOTHING_SAVED) saved = input_state.port_device[port];
    input_state.port_device[port] = device;
}

void input_restore_ports() {
    for (const int port : {PORT_A, PORT_B}) {
        const s32 saved = input_saved_port_device[port];
        if (saved == INPUT_NOTHING_SAVED) continue;
        input_state.port_device[port] = static_cast<PortDevice>(saved);
    }
}

void input_power_on() {
    input_state.buttons = {};
    input_state.analog = {};
    pico_page = 0;
    io_regs = {};
}

// The order matters: slots are emptied before the ports fill their own, the J-Cart pads go in
// after both ports because they replace entries, and find_line_watchers needs the final list.
void input_assign_devices() {
    input_state.device.fill(INPUT_DEVICE_NONE);
    input_state.buttons = {};

    if (sys_hardware == HW_PICO) {
        input_state.device[0] = INPUT_DEVICE_PICO_TABLET;
    } else if (cartridge.feature_flags & CART_FLAG_TEREBI_TABLET) {
        input_state.device[0] = INPUT_DEVICE_TEREBI_TABLET;
    } else {
        assign_port(PORT_A);
        assign_port(PORT_B);
        if (cartridge.feature_flags & CART_FLAG_JCART) assign_jcart_pads();
    }

    multitap_teamplayer_build_table(PORT_A);
    multitap_teamplayer_build_table(PORT_B);
    find_line_watchers();
}

// Devices without a player are reset too: beside a tablet, they still answer on their ports.
void input_reset_devices() {
    pad_reset();
    multitap_4way_reset();
    multitap_mastertap_reset();
    multitap_teamplayer_reset();
    gun_reset();
    mouse_reset();
    paddle_reset();
    sportspad_reset();
    analogpad_reset();
    activator_reset();
    tablet_terebi_reset();
    // centre_analog goes by the device in each slot, so input_assign_devices must have run before
    // this.
    for (int slot = 0; slot < PLAYER_SLOTS; ++slot) centre_analog(slot);
}

void input_refresh_line() {
    // Each pass clears the lowest set bit. With slots 0 and 5 watching, 0x21 gives slot 0, then
    // 0x20 gives slot 5, then zero ends the loop.
    for (u32 slots = line_watching_slots; slots != 0; slots &= slots - 1) {
        const int slot = std::countr_zero(slots);
        if (input_state.device[slot] == INPUT_DEVICE_LIGHT_GUN) {
            gun_refresh_line(slot);
        } else {
            pad_refresh_line(slot);
        }
    }
}
