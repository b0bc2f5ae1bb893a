// Where things lie in a save state.
#pragma once

#include <cstddef>

constexpr std::size_t STATE_WORK_RAM = 16;

// Within the VDP's block, and within the Z80's.
constexpr std::size_t STATE_VDP_SIZE = 66885, STATE_VDP_REGS = 66816;
constexpr std::size_t STATE_Z80_SIZE = 76, STATE_Z80_CLOCK = 0x40;

// The 68000 consoles. The tail is the cartridge's block, or the Mega CD's marker and block.
constexpr std::size_t STATE_SOUND_RAM = 65552;
constexpr std::size_t STATE_Z80_BUS = 73744, STATE_Z80_BANK = 73745, STATE_IO_REGS = 73749;
constexpr std::size_t STATE_VDP = 73765;
constexpr std::size_t STATE_68000 = STATE_VDP + STATE_VDP_SIZE + 3572;
constexpr std::size_t STATE_68000_CLOCK = STATE_68000 + 78, STATE_68000_IRQ = STATE_68000 + 82;
constexpr std::size_t STATE_Z80 = STATE_68000 + 90;
constexpr std::size_t STATE_TAIL = STATE_Z80 + STATE_Z80_SIZE;

// The 8-bit consoles. The tail is the mapper's four registers.
constexpr std::size_t STATE_8BIT_VDP = 8224;
constexpr std::size_t STATE_8BIT_Z80 = STATE_8BIT_VDP + STATE_VDP_SIZE + 6172;
constexpr std::size_t STATE_8BIT_TAIL = STATE_8BIT_Z80 + STATE_Z80_SIZE;
