// The types of controller that the host can plug into the two ports.
#include "libretro/controllers.h"

#include <algorithm>
#include <array>

#include "input/input.h"
#include "libretro/host.h"

namespace {

// Offers the host a menu of controller types for each port and turns its choice into emulated
// devices. One constexpr table serves both directions: the two menus are built from it at compile
// time, and an id that comes back from the host is looked up in it. The entry found sets the
// port's device and the pad types of its slots, and then the I/O is set up again and the devices
// are reset.
enum ControllerPorts : u8 { EITHER_PORT, PORT_B_ONLY, BOTH_PORTS };

struct ControllerType {
    const char* description;
    unsigned id;
    PortDevice device;
    // The number of slots, counted from the port's first, that get `pad_type`. Zero leaves the pad
    // types as they are.
    int pad_count = 0;
    PadType pad_type = PAD_TYPE_AUTO;
    ControllerPorts ports = EITHER_PORT;
};

// The number goes in above the low eight bits, plus one, so that subclass 0 still differs from its
// base device: joypad subclass 0 is 1 << 8 | 1 = 0x101, and light gun subclass 2 is 3 << 8 | 4 =
// 0x304.
constexpr unsigned subclass(unsigned device, unsigned number) { return (number + 1) << 8 | device; }
constexpr unsigned joypad_subclass(unsigned number) {
    return subclass(RETRO_DEVICE_JOYPAD, number);
}

// In the order of the host's menu. The first also stands in for any id that is not listed.
constexpr ControllerType CONTROLLER_TYPES[] = {
    {"Joypad Auto", RETRO_DEVICE_JOYPAD, PORT_DEVICE_PAD, 1, PAD_TYPE_AUTO},
    {"Joypad Port Empty", RETRO_DEVICE_NONE, PORT_DEVICE_NONE},
    {"MD Joypad 3 Button", joypad_subclass(0), PORT_DEVICE_PAD, 1, PAD_TYPE_3BUTTON},
    {"MD Joypad 6 Button", joypad_subclass(1), PORT_DEVICE_PAD, 1, PAD_TYPE_6BUTTON},
    {"MS Joypad 2 Button", joypad_subclass(2), PORT_DEVICE_PAD, 1, PAD_TYPE_2BUTTON},
    {"MD Joypad 3 Button + 4-WayPlay", joypad_subclass(3), PORT_DEVICE_4WAY_PLAY, 4,
     PAD_TYPE_3BUTTON, BOTH_PORTS},
    {"MD Joypad 6 Button + 4-WayPlay", joypad_subclass(4), PORT_DEVICE_4WAY_PLAY, 4,
     PAD_TYPE_6BUTTON, BOTH_PORTS},
    {"MD Joypad 3 Button + Teamplayer", joypad_subclass(5), PORT_DEVICE_TEAM_PLAYER, 4,
     PAD_TYPE_3BUTTON},
    {"MD Joypad 6 Button + Teamplayer", joypad_subclass(6), PORT_DEVICE_TEAM_PLAYER, 4,
     PAD_TYPE_6BUTTON},
    {"MS Joypad 2 Button + Master Tap", joypad_subclass(7), PORT_DEVICE_MASTER_TAP, 4,
     PAD_TYPE_2BUTTON},
    {.description = "MD Menacer",
     .id = subclass(RETRO_DEVICE_LIGHTGUN, 1),
     .device = PORT_DEVICE_MENACER,
     .ports = PORT_B_ONLY},
    {.description = "MD Justifiers",
     .id = subclass(RETRO_DEVICE_LIGHTGUN, 2),
     .device = PORT_DEVICE_JUSTIFIERS,
     .ports = PORT_B_ONLY},
    {"MS Light Phaser", subclass(RETRO_DEVICE_LIGHTGUN, 0), PORT_DEVICE_LIGHT_PHASER},
    {"MS Paddle Control", subclass(RETRO_DEVICE_ANALOG, 0), PORT_DEVICE_PADDLE},
    {"MS Sports Pad", subclass(RETRO_DEVICE_ANALOG, 1), PORT_DEVICE_SPORTS_PAD},
    {"MD XE-1AP", subclass(RETRO_DEVICE_ANALOG, 2), PORT_DEVICE_XE1AP},
    {"MD Mouse", RETRO_DEVICE_MOUSE, PORT_DEVICE_MOUSE},
};

// Has room for the whole table, so entries from `count` onwards stay empty in a menu that leaves
// types out.
struct PortMenu {
    std::array<retro_controller_description, std::size(CONTROLLER_TYPES)> types{};
    unsigned count = 0;
};

constexpr PortMenu make_menu(int port) {
    PortMenu menu;
    for (const ControllerType& type : CONTROLLER_TYPES) {
        if (port == PORT_A && type.ports == PORT_B_ONLY) continue;
        menu.types[menu.count++] = {type.description, type.id};
    }
    return menu;
}

constexpr PortMenu MENU_A = make_menu(PORT_A);
constexpr PortMenu MENU_B = make_menu(PORT_B);

// Holds pointers into the two menus, which therefore have to be static objects. The empty entry
// ends the list.
constexpr retro_controller_info host_controller_info[] = {
    {MENU_A.types.data(), MENU_A.count},
    {MENU_B.types.data(), MENU_B.count},
    {},
};

const ControllerType& find_type(unsigned id) {
    const auto* type = std::ranges::find(CONTROLLER_TYPES, id, &ControllerType::id);
    return type == std::end(CONTROLLER_TYPES) ? CONTROLLER_TYPES[0] : *type;
}

void plug_in(int port, const ControllerType& type) {
    if (type.ports == PORT_B_ONLY) port = PORT_B;
    if (type.ports == BOTH_PORTS) {
        // A device that spans both ports is put into port B here and into port A below, whichever
        // port was asked for. Its pads are then counted from port A's first slot.
        input_choose_port(PORT_B, type.device);
        port = PORT_A;
    }
    input_choose_port(port, type.device);
    std::fill_n(sys_config.pad_type.begin() + first_slot(port), type.pad_count, type.pad_type);
}

}  // namespace

void host_announce_controllers() {
    host_request(RETRO_ENVIRONMENT_SET_CONTROLLER_INFO, host_controller_info);
}

void host_set_controller(unsigned port, unsigned id) {
    // Checked while still unsigned, since the port is used as an int and as an index to slots from
    // here on.
    if (port != PORT_A && port != PORT_B) return;
    plug_in(port, find_type(id));
    io_setup();
    input_reset_devices();
}
