// Where things lie in a save state.
#pragma once

#include <cstddef>

constexpr std::size_t STATE_WORK_RAM = 16;

// Within the VDP's block.
constexpr std::size_t STATE_VDP_VRAM = 1024, STATE_VDP_CRAM = 66560, STATE_VDP_VSRAM = 66688;
constexpr std::size_t STATE_VDP_REGS = 66816, STATE_VDP_PORTS = 66848, STATE_VDP_CODE = 66852;
constexpr std::size_t STATE_VDP_FILL_PENDING = 66856, STATE_VDP_FIFO_INDEX = 66860;
constexpr std::size_t STATE_VDP_INTERRUPTS = 66872, STATE_VDP_DMA = 66874, STATE_VDP_SIZE = 66885;

// The sound block is the FM chip, then this much for the PSG and the FM chip's clock.
constexpr std::size_t STATE_PSG_SIZE = 188;
constexpr std::size_t STATE_SOUND_SIZE = 3572, STATE_8BIT_SOUND_SIZE = 6172;

// Within the Z80's block.
constexpr std::size_t STATE_Z80_CLOCK = 0x40, STATE_Z80_SIZE = 76;

// The 68000 consoles. The tail is the cartridge's block, or the Mega CD's marker and block.
constexpr std::size_t STATE_SOUND_RAM = 65552;
constexpr std::size_t STATE_Z80_BUS = 73744, STATE_Z80_BANK = 73745, STATE_IO_REGS = 73749;
constexpr std::size_t STATE_VDP = 73765;
constexpr std::size_t STATE_68000 = STATE_VDP + STATE_VDP_SIZE + STATE_SOUND_SIZE;
constexpr std::size_t STATE_68000_CLOCK = STATE_68000 + 78, STATE_68000_IRQ = STATE_68000 + 82;
constexpr std::size_t STATE_Z80 = STATE_68000 + 90;
constexpr std::size_t STATE_TAIL = STATE_Z80 + STATE_Z80_SIZE;
constexpr std::size_t STATE_CART_BANKS = STATE_TAIL, STATE_CART_REGISTERS = STATE_CART_BANKS + 64;
constexpr std::size_t STATE_CART_END = STATE_CART_REGISTERS + 4;
constexpr std::size_t STATE_MCD = STATE_TAIL + 4;

// Within the Mega CD's block, which starts with the gate array's registers.
constexpr std::size_t STATE_MCD_TIMER = 516, STATE_MCD_CDC_BUFFER = 582;
constexpr std::size_t STATE_MCD_DMA_TARGET = 19318, STATE_MCD_DRIVE = 19319;
constexpr std::size_t STATE_MCD_PCM = 19344, STATE_MCD_PCM_LEVELS = STATE_MCD_PCM + 128;
constexpr std::size_t STATE_MCD_PCM_CONTROL = STATE_MCD_PCM_LEVELS + 4;
constexpr std::size_t STATE_MCD_PRG_RAM = 85016, STATE_MCD_WORD_RAM = 609304;
constexpr std::size_t STATE_MCD_CPUS = 871448, STATE_MCD_END = 871564;

// The 8-bit consoles. The tail is the mapper's four registers.
constexpr std::size_t STATE_8BIT_VDP = 8224;
constexpr std::size_t STATE_8BIT_Z80 = STATE_8BIT_VDP + STATE_VDP_SIZE + STATE_8BIT_SOUND_SIZE;
constexpr std::size_t STATE_8BIT_TAIL = STATE_8BIT_Z80 + STATE_Z80_SIZE;
constexpr std::size_t STATE_8BIT_END = STATE_8BIT_TAIL + 4;
