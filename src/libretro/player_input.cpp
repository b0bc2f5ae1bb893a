// Turns what the host's players are doing into the buttons and positions of the player slots.
#include <algorithm>
#include <span>

#include "input/input.h"
#include "libretro/controllers.h"
#include "libretro/host.h"
#include "video/video_out.h"

namespace {

// The host's numbers for the parts of its devices.
enum HostJoypadId : u8 {
    JOYPAD_B,
    JOYPAD_Y,
    JOYPAD_SELECT,
    JOYPAD_START,
    JOYPAD_UP,
    JOYPAD_DOWN,
    JOYPAD_LEFT,
    JOYPAD_RIGHT,
    JOYPAD_A,
    JOYPAD_X,
    JOYPAD_L,
    JOYPAD_R,
    JOYPAD_L2,
    JOYPAD_R2,
};
// Starts at 2 because 0 and 1 are the mouse's two axes, which are asked for through the same
// device.
enum HostMouseId : u8 {
    MOUSE_LEFT = 2,
    MOUSE_RIGHT,
    MOUSE_WHEEL_UP,
    MOUSE_WHEEL_DOWN,
    MOUSE_MIDDLE
};
// Numbers 0 and 1 are the gun's axes, as with the mouse, and 3 is left out.
enum HostGunId : u8 { GUN_TRIGGER = 2, GUN_TURBO = 4, GUN_PAUSE, GUN_START };
enum HostAxis : u8 { AXIS_X, AXIS_Y };
enum HostStick : u8 { STICK_LEFT, STICK_RIGHT };

// `host_id` has a meaning only together with a device: 2 is JOYPAD_SELECT on a joypad, but
// MOUSE_LEFT on a mouse and GUN_TRIGGER on a gun.
struct Binding {
    u8 host_id;
    PadButton button;
};

constexpr Binding DIRECTIONS[] = {
    {JOYPAD_UP, PAD_BUTTON_UP},
    {JOYPAD_DOWN, PAD_BUTTON_DOWN},
    {JOYPAD_LEFT, PAD_BUTTON_LEFT},
    {JOYPAD_RIGHT, PAD_BUTTON_RIGHT},
};
constexpr Binding ONE_BUTTON[] = {{JOYPAD_B, PAD_BUTTON_B}, {JOYPAD_START, PAD_BUTTON_START}};
// B and A stand for the same emulated buttons as in THREE_BUTTONS, so a player's fingers stay put
// between the two pads.
constexpr Binding TWO_BUTTONS[] = {
    {JOYPAD_B, PAD_BUTTON_B},
    {JOYPAD_A, PAD_BUTTON_C},
    {JOYPAD_START, PAD_BUTTON_START},
};
constexpr Binding THREE_BUTTONS[] = {
    {JOYPAD_Y, PAD_BUTTON_A},
    {JOYPAD_B, PAD_BUTTON_B},
    {JOYPAD_A, PAD_BUTTON_C},
    {JOYPAD_START, PAD_BUTTON_START},
};
constexpr Binding UPPER_ROW[] = {
    {JOYPAD_L, PAD_BUTTON_X},
    {JOYPAD_X, PAD_BUTTON_Y},
    {JOYPAD_R, PAD_BUTTON_Z},
    {JOYPAD_SELECT, PAD_BUTTON_MODE},
};

// The XE-1AP's eight buttons borrow the bits of a 6-button pad's.
constexpr Binding XE1AP_BUTTONS[] = {
    {JOYPAD_R, PAD_BUTTON_START},  {JOYPAD_R2, PAD_BUTTON_A},    {JOYPAD_L, PAD_BUTTON_C},
    {JOYPAD_L2, PAD_BUTTON_B},     {JOYPAD_Y, PAD_BUTTON_MODE},  {JOYPAD_B, PAD_BUTTON_X},
    {JOYPAD_SELECT, PAD_BUTTON_Z}, {JOYPAD_START, PAD_BUTTON_Y},
};

// Turning the wheel up has no button here; only the Pico's pages use it.
constexpr Binding MOUSE_BUTTONS[] = {
    {MOUSE_LEFT, PAD_BUTTON_B},
    {MOUSE_RIGHT, PAD_BUTTON_C},
    {MOUSE_WHEEL_DOWN, PAD_BUTTON_A},
    {MOUSE_MIDDLE, PAD_BUTTON_START},
};
constexpr Binding GUN_BUTTONS[] = {
    {GUN_TRIGGER, PAD_BUTTON_A},
    {GUN_TURBO, PAD_BUTTON_B},
    {GUN_PAUSE, PAD_BUTTON_C},
    {GUN_START, PAD_BUTTON_START},
};
constexpr Binding PICO_PEN[] = {{MOUSE_LEFT, PAD_BUTTON_START}, {MOUSE_RIGHT, PAD_BUTTON_B}};
constexpr Binding TEREBI_PEN[] = {{MOUSE_LEFT, PAD_BUTTON_B}, {MOUSE_MIDDLE, PAD_BUTTON_START}};

// Both ends are included. The value is an int until it has been clamped, so adding a motion to a
// position cannot overflow the 16 bits of the result.
struct Range {
    int low, high;
    s16 clamp(int value) const { return static_cast<s16>(std::clamp(value, low, high)); }
};

constexpr Range MOUSE_MOTION{-255, 255};
constexpr Range PICO_PEN_X{60, 380};
constexpr Range PICO_PEN_Y{508, 1011};
constexpr Range TEREBI_PEN_XY{0, 250};

// One of the host's players.
struct HostPlayer {
    // The port number given to the host. It is not the slot number: `host_update_input` counts the
    // two separately.
    unsigned number;

    int state(unsigned device, unsigned id, unsigned index = 0) const {
        // The callback takes the index before the id, the other way round from this function.
        // Without a callback everything reads as 0, which means released buttons and centred
        // sticks.
        return host_input_state_callback ? host_input_state_callback(number, device, index, id) : 0;
    }

    u16 buttons(unsigned device, std::span<const Binding> bindings) const {
        u16 pressed = 0;
        for (const auto [host_id, button] : bindings) {
            // Bits are only added, so two host buttons bound to one emulated button would act as
            // either of them.
            if (state(device, host_id)) pressed |= button;
        }
        return pressed;
    }

    u16 joypad(std::span<const Binding> bindings) const {
        return buttons(RETRO_DEVICE_JOYPAD, bindings);
    }

    // From 0 to 255, with the centre at 128.
    s16 stick_axis(HostStick stick, HostAxis axis) const {
        // Shifts the signed range up to start at 0 and keeps the high byte: -32768 gives 0, 0
        // gives 0x8000 >> 8 = 128, and 32767 gives 0xFFFF >> 8 = 255.
        return static_cast<s16>((state(RETRO_DEVICE_ANALOG, axis, stick) + 0x8000) >> 8);
    }

    AnalogPair stick(HostStick stick) const {
        return {stick_axis(stick, AXIS_X), stick_axis(stick, AXIS_Y)};
    }

    // `from` after the mouse's motion since the last poll.
    AnalogPair move_by_mouse(AnalogPair from, Range x, Range y) const {
        return {x.clamp(from.x + state(RETRO_DEVICE_MOUSE, AXIS_X)),
                y.clamp(from.y + state(RETRO_DEVICE_MOUSE, AXIS_Y))};
    }

    // The aim can go one pixel past the picture's right and lower edges.
    AnalogPair move_by_gun(AnalogPair aim) const {
        // The motion is halved and rounds towards zero, so a motion of 7 moves the aim by 3 and a
        // motion of 1 or -1 does not move it at all.
        return {Range{0, video_out.view_w}.clamp(aim.x + state(RETRO_DEVICE_LIGHTGUN, AXIS_X) / 2),
                Range{0, video_out.view_h}.clamp(aim.y + state(RETRO_DEVICE_LIGHTGUN, AXIS_Y) / 2)};
    }
};

void turn_pico_page(HostPlayer player) {
    if (player.state(RETRO_DEVICE_MOUSE, MOUSE_WHEEL_UP)) --pico_page;
    if (player.state(RETRO_DEVICE_MOUSE, MOUSE_WHEEL_DOWN)) ++pico_page;
    pico_page %= PICO_PAGE_COUNT;
}

// Moves the device's position, if it has one, and returns its pressed buttons.
u16 read_device(HostPlayer player, InputDevice device, AnalogPair& analog) {
    switch (device) {
        case INPUT_DEVICE_PAD_2BUTTON:
            return player.joypad(DIRECTIONS) | player.joypad(TWO_BUTTONS);
        case INPUT_DEVICE_PAD_3BUTTON:
            return player.joypad(DIRECTIONS) | player.joypad(THREE_BUTTONS);
        case INPUT_DEVICE_PAD_6BUTTON:
            return player.joypad(DIRECTIONS) | player.joypad(THREE_BUTTONS) |
                   player.joypad(UPPER_ROW);
        case INPUT_DEVICE_MOUSE:
            // Starts from zero and not from `analog`, because the mouse reports the motion of one
            // poll. The gun and the tablets pass in their old position and so add up their motion.
            analog = player.move_by_mouse({}, MOUSE_MOTION, MOUSE_MOTION);
            return player.buttons(RETRO_DEVICE_MOUSE, MOUSE_BUTTONS);
        case INPUT_DEVICE_LIGHT_GUN:
            analog = player.move_by_gun(analog);
            return player.buttons(RETRO_DEVICE_LIGHTGUN, GUN_BUTTONS);
        case INPUT_DEVICE_PADDLE:
            // Only x is written; the paddle has one axis, and y keeps whatever it held.
            analog.x = player.stick_axis(STICK_RIGHT, AXIS_X);
            return player.joypad(ONE_BUTTON);
        case INPUT_DEVICE_SPORTS_PAD:
            analog = player.stick(STICK_RIGHT);
            return player.joypad(TWO_BUTTONS);
        case INPUT_DEVICE_XE1AP:
            analog = player.stick(STICK_LEFT);
            return player.joypad(XE1AP_BUTTONS);
        case INPUT_DEVICE_PICO_TABLET:
            analog = player.move_by_mouse(analog, PICO_PEN_X, PICO_PEN_Y);
            // Uses the mouse wheel, which is why PICO_PEN binds only the left and right buttons.
            turn_pico_page(player);
            return player.buttons(RETRO_DEVICE_MOUSE, PICO_PEN) | player.joypad(DIRECTIONS);
        case INPUT_DEVICE_TEREBI_TABLET:
            analog = player.move_by_mouse(analog, TEREBI_PEN_XY, TEREBI_PEN_XY);
            return player.buttons(RETRO_DEVICE_MOUSE, TEREBI_PEN);
        case INPUT_DEVICE_ACTIVATOR:
        case INPUT_DEVICE_NONE: break;
    }
    return 0;
}

// The host has nothing that stands for an Activator.
bool has_host_player(InputDevice device) {
    return device != INPUT_DEVICE_NONE && device != INPUT_DEVICE_ACTIVATOR;
}

}  // namespace

// The host's players take the occupied slots in order.
void host_update_input() {
    // The poll comes first, as the states read below are those that it gathered.
    if (host_input_poll_callback) host_input_poll_callback();
    HostPlayer player{0};
    for (int slot = 0; slot < PLAYER_SLOTS; ++slot) {
        const InputDevice device = input_state.device[slot];
        // An empty slot is read too: it returns 0, which clears buttons left over from a device
        // that has been unplugged.
        input_state.buttons[slot] = read_device(player, device, input_state.analog[slot]);
        // With a pad in slot 0, nothing in slot 1 and a mouse in slot 2, the pad is read from
        // player 0 and the mouse from player 1.
        if (has_host_player(device)) ++player.number;
    }
}
