// What the I/O chip and the controllers know of each other: seven pins, and two handlers per port.
#pragma once

#include <array>

#include "common/types.h"
#include "input/input.h"

// The pins of a control port, 1 = high. A pressed button pulls its pin low.
constexpr u8 PIN_UP = 0x01;
constexpr u8 PIN_DOWN = 0x02;
constexpr u8 PIN_LEFT = 0x04;
constexpr u8 PIN_RIGHT = 0x08;
constexpr u8 PIN_TL = 0x10;
constexpr u8 PIN_TR = 0x20;
constexpr u8 PIN_TH = 0x40;
constexpr u8 PINS_NIBBLE = PIN_UP | PIN_DOWN | PIN_LEFT | PIN_RIGHT;

constexpr u8 pin_if(bool high, u8 pin) { return high ? pin : 0; }

// `data` where `mask` has a bit set, and `base` elsewhere.
constexpr u8 merge_pins(u8 base, u8 data, u8 mask) { return (base & ~mask) | (data & mask); }

struct PinEdges {
    u8 rose, fell;
    bool changed(u8 pins) const { return (rose | fell) & pins; }
};

// A device's latch follows the pins that the console drives; the others keep their last level.
inline PinEdges drive_pins(u8& latch, u8 data, u8 mask) {
    const u8 before = latch;
    latch = merge_pins(before, data, mask);
    return {.rose = static_cast<u8>(latch & ~before), .fell = static_cast<u8>(before & ~latch)};
}

inline bool input_pressed(int slot, PadButton button) { return input_state.buttons[slot] & button; }

// A slot's buttons as the wires carry them: 1 = released.
inline u16 input_released(int slot) { return static_cast<u16>(~input_state.buttons[slot]); }

// `mask` has a bit set for each pin that the console drives.
struct PortHandlers {
    void (*write)(int port, u8 data, u8 mask);
    u8 (*read)(int port);
};

constexpr int IO_PORT_COUNT = 3;  // port C, the modem port, is always empty
inline std::array<PortHandlers, IO_PORT_COUNT> io_port_table;

inline void io_write_port(int port, u8 data, u8 mask) {
    io_port_table[port].write(port, data, mask);
}
inline u8 io_read_port(int port) { return io_port_table[port].read(port); }

constexpr u8 IO_EMPTY_PORT_VALUE = 0x7F;

// Decides what is in each player slot, from the port devices, the game and the pad settings.
void input_assign_devices();

// The 2-, 3- and 6-button pads, on a port of their own or behind a multiplexer.
void pad_reset();
void pad_refresh_line(int slot);
u8 pad_read(int slot);
void pad_write(int slot, u8 data, u8 mask);
u8 pad_read_port(int port);
void pad_write_port(int port, u8 data, u8 mask);

constexpr std::array<int, 2> PAD_JCART_SLOTS = {5, 6};

void multitap_4way_reset();
u8 multitap_4way_read_port_a(int port);
void multitap_4way_write_port_a(int port, u8 data, u8 mask);
void multitap_4way_write_port_b(int port, u8 data, u8 mask);

void multitap_mastertap_reset();
u8 multitap_mastertap_read(int port);
void multitap_mastertap_write(int port, u8 data, u8 mask);

void multitap_teamplayer_build_table(int port);
void multitap_teamplayer_reset();
u8 multitap_teamplayer_read(int port);
void multitap_teamplayer_write(int port, u8 data, u8 mask);

void gun_reset();
void gun_refresh_line(int slot);
u8 gun_menacer_read(int port);
u8 gun_justifier_read(int port);
void gun_justifier_write(int port, u8 data, u8 mask);
u8 gun_phaser_read(int port);

void mouse_reset();
u8 mouse_read(int port);
void mouse_write(int port, u8 data, u8 mask);

void paddle_reset();
u8 paddle_read(int port);
void paddle_write(int port, u8 data, u8 mask);

void sportspad_reset();
u8 sportspad_read(int port);
void sportspad_write(int port, u8 data, u8 mask);

void analogpad_reset();
u8 analogpad_read(int port);
void analogpad_write(int port, u8 data, u8 mask);

// The XE-1AP has a third axis, which borrows the x of the slot after its own.
inline s16& analogpad_throttle(int slot) { return input_state.analog[slot + 1].x; }

void activator_reset();
u8 activator_read(int port);
void activator_write(int port, u8 data, u8 mask);

void tablet_terebi_reset();
