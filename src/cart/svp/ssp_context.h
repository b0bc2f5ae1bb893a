// The state of the SSP1601, the SVP's 16-bit signal processor.
#pragma once

#include <array>

#include "common/types.h"

enum SspRegister : u8 {
    SSP_REG_CONST,
    SSP_REG_X,
    SSP_REG_Y,
    SSP_REG_A,  // as a 16-bit register, the accumulator's high half
    SSP_REG_ST,
    SSP_REG_STACK,
    SSP_REG_PC,
    SSP_REG_P,
    SSP_REG_PM0,
    SSP_REG_PM1,
    SSP_REG_PM2,
    SSP_REG_XST,
    SSP_REG_PM4,
    SSP_REG_EXT5,
    SSP_REG_PMC,
    SSP_REG_AL,
    SSP_REG_COUNT,
};

constexpr bool ssp_is_port(u32 number) { return number >= SSP_REG_PM0 && number <= SSP_REG_PM4; }

constexpr u16 SSP_ST_MODULO = 0x0007;        // pointer reads loop in blocks of 2^n words; 0: off
constexpr u16 SSP_ST_PROGRAMMABLE = 0x0060;  // either bit makes PM0-PM2 and XST memory ports
constexpr u16 SSP_ST_CARRY = 0x1000;         // this and overflow are cleared, but never set
constexpr u16 SSP_ST_ZERO = 0x2000;
constexpr u16 SSP_ST_OVERFLOW = 0x4000;
constexpr u16 SSP_ST_NEGATIVE = 0x8000;

// PM0 tells each side of the mailbox that the other has written XST.
constexpr u16 SSP_PM0_DSP_WROTE = 0x0001;
constexpr u16 SSP_PM0_68000_WROTE = 0x0002;

enum SspWaitFlags : u32 {
    SSP_PMC_ADDRESS_DONE = 0x0001,  // PMC has its address, and the mode comes next
    SSP_PMC_SET = 0x0002,           // PMC has both, for the next port that is accessed
    SSP_WAIT_XST = 0x2000,
    SSP_WAIT_30FE06 = 0x4000,
    SSP_WAIT_30FE08 = 0x8000,
    SSP_WAIT_ANY = 0xF000,
};

constexpr u16 SSP_PROGRAM_START = 0x400;
constexpr u32 SSP_IRAM_WORDS = 0x400;
constexpr u32 SSP_RAM_BANK_WORDS = 256;
constexpr u32 SSP_STACK_DEPTH = 6;

struct SspContext {
    std::array<u16, 2 * SSP_RAM_BANK_WORDS> ram;  // bank 0, then bank 1
    std::array<u16, SSP_REG_COUNT> regs;          // the 16-bit registers; STACK holds its index
    u32 a, p;
    u32 pmc;                         // like a port's pointer: a mode word above an address
    std::array<u8, 8> pointer_regs;  // r0-r3 go with bank 0, r4-r7 with bank 1
    std::array<u16, SSP_STACK_DEPTH> stack;
    std::array<u32, 6> pm_read_ptr, pm_write_ptr;  // PM0, PM1, PM2, XST, PM4 and a spare
    u32 wait_flags;
};
