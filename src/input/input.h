// The control ports, and what the players are doing with whatever is plugged into them.
#pragma once

#include <array>

#include "common/config.h"
#include "common/types.h"

enum PortDevice : u8 {
    PORT_DEVICE_NONE,
    PORT_DEVICE_PAD,
    PORT_DEVICE_MOUSE,
    PORT_DEVICE_MENACER,
    PORT_DEVICE_JUSTIFIERS,
    PORT_DEVICE_XE1AP,
    PORT_DEVICE_ACTIVATOR,
    PORT_DEVICE_LIGHT_PHASER,
    PORT_DEVICE_PADDLE,
    PORT_DEVICE_SPORTS_PAD,
    PORT_DEVICE_MASTER_TAP,
    PORT_DEVICE_TEAM_PLAYER,
    PORT_DEVICE_4WAY_PLAY,
};

enum InputDevice : u8 {
    INPUT_DEVICE_PAD_3BUTTON = PAD_TYPE_3BUTTON,
    INPUT_DEVICE_PAD_6BUTTON = PAD_TYPE_6BUTTON,
    INPUT_DEVICE_PAD_2BUTTON = PAD_TYPE_2BUTTON,
    INPUT_DEVICE_MOUSE,
    INPUT_DEVICE_LIGHT_GUN,
    INPUT_DEVICE_PADDLE,
    INPUT_DEVICE_SPORTS_PAD,
    INPUT_DEVICE_PICO_TABLET,
    INPUT_DEVICE_TEREBI_TABLET,
    INPUT_DEVICE_XE1AP,
    INPUT_DEVICE_ACTIVATOR,
    INPUT_DEVICE_NONE = 0xFF,
};

enum PadButton : u16 {
    PAD_BUTTON_UP = 0x0001,
    PAD_BUTTON_DOWN = 0x0002,
    PAD_BUTTON_LEFT = 0x0004,
    PAD_BUTTON_RIGHT = 0x0008,
    PAD_BUTTON_B = 0x0010,
    PAD_BUTTON_C = 0x0020,
    PAD_BUTTON_A = 0x0040,
    PAD_BUTTON_START = 0x0080,
    PAD_BUTTON_Z = 0x0100,
    PAD_BUTTON_Y = 0x0200,
    PAD_BUTTON_X = 0x0400,
    PAD_BUTTON_MODE = 0x0800,
};

constexpr int PORT_A = 0;
constexpr int PORT_B = 1;

// Port A owns player slots 0-3 and port B slots 4-7.
constexpr int SLOTS_PER_PORT = 4;
constexpr int first_slot(int port) { return port * SLOTS_PER_PORT; }

struct AnalogPair {
    s16 x, y;
};

struct InputState {
    std::array<PortDevice, 2> port_device = {PORT_DEVICE_PAD, PORT_DEVICE_PAD};
    std::array<InputDevice, PLAYER_SLOTS> device{};
    std::array<u16, PLAYER_SLOTS> buttons{};  // PadButton bits, 1 = pressed
    std::array<AnalogPair, PLAYER_SLOTS> analog{};
    s32 gun_offset_x = 0, gun_offset_y = 0;
};

inline InputState input_state;

// The user's choice for each port, kept while a game has plugged in something else.
constexpr s32 INPUT_NOTHING_SAVED = -1;
inline std::array<s32, 2> input_saved_port_device = {INPUT_NOTHING_SAVED, INPUT_NOTHING_SAVED};

// Plugs in the user's choice.
void input_choose_port(int port, PortDevice device);

// Plugs in the device that a game needs, and gives the ports back to the user before the next.
void input_override_port(int port, PortDevice device);
void input_restore_ports();

// The open page of the Pico's storybook, 0-7.
constexpr int PICO_PAGE_COUNT = 8;
inline u8 pico_page;

// Power-on: forgets all that the players did in the previous game.
void input_power_on();
void input_reset_devices();
void input_refresh_line();

// The I/O chip. The 8-bit consoles keep their own registers in the same block.
inline std::array<u8, 16> io_regs;
constexpr int IO_REG_VERSION = 0;
constexpr int GG_REG_STEREO = 6;
constexpr int IO_REG_MS_MEMORY_CONTROL = 14;
constexpr u8 IO_MS_MEMORY_CONTROL_IO_DISABLED = 0x04;

void io_setup();
void io_reset_registers();

// After a state has filled `io_regs`: the devices, just reset, see the levels of the output pins.
void io_resume_ports();

u8 io_version_register();
u8 io_read_register(u32 index);
void io_write_register(u32 index, u8 data);

// `select` is the port's lowest address bit: 0x3E or 0x3F, 0xDC or 0xDD.
void io_write_ms_control(u8 data, u32 clock, u32 select);
u8 io_read_ms_port(u32 select);
void io_write_gg_register(u32 port, u8 data);
u8 io_read_gg_register(u32 port);

// Controllers that hang on a cartridge: the J-Cart's two pad ports and the Terebi Oekaki tablet.
u32 pad_jcart_read(u32 address);
void pad_jcart_write(u32 address, u32 data);
void tablet_terebi_write(u8 data);
u16 tablet_terebi_read();
