// The SSP1601's external registers: five ports that stream words from and to the board's memories,
// and PMC, which aims them. Four of the ports double as plain registers, two of those the mailbox.
#pragma once

#include "cart/cartridge.h"
#include "cart/svp/svp_board.h"

// The mode word, which is the high half of a port's pointer.
constexpr u32 SSP_PM_DRAM = 0x0018;
constexpr u32 SSP_PM_IRAM = 0x001C;
constexpr u32 SSP_PM_OVERWRITE = 0x0400;  // zero nibbles are transparent
constexpr u32 SSP_PM_INCREMENT = 0x3800;
constexpr u32 SSP_PM_CELL_STEP = 0x4000;  // two words, then on to the next row of a cell column
constexpr u32 SSP_PM_DECREMENT = 0x8000;
constexpr u32 SSP_PM_ROM = 0x0800;  // the whole mode word, but for four more address bits
constexpr u32 SSP_PM_ROM_ADDRESS = 0xFFFFF;

// Where the game's DSP program polls for the 68000. The processor sleeps there instead.
constexpr u16 SSP_POLLS_XST_AT_START = 0x0400;
constexpr u16 SSP_POLLS_XST_AT = 0xC28F;
constexpr u16 SSP_POLLS_30FE08_AT = 0x042A;
constexpr u16 SSP_POLLS_30FE06_AT = 0x2789;

inline u32 ssp_pm_increment(u32 mode) {
    // By the mode's top five bits: the sign, the cell step, and three for the size.
    static constexpr auto INCREMENTS = [] {
        constexpr std::array<s16, 8> WORDS{0, 1, 2, 4, 8, 16, 32, 128};
        std::array<s16, 32> increments{};
        for (u32 bits = 0; bits < increments.size(); ++bits) {
            increments[bits] = bits << 11 & SSP_PM_DECREMENT ? -WORDS[bits % 8] : WORDS[bits % 8];
        }
        return increments;
    }();
    return INCREMENTS[mode >> 11];
}

// The mode without its increment.
inline u32 ssp_pm_kind(u32 mode) { return mode & ~(SSP_PM_INCREMENT | SSP_PM_DECREMENT); }

inline u16 ssp_pm_read(const SvpBoard& board, u32& pointer) {
    const u32 rom_address = pointer - (SSP_PM_ROM << 16);
    if (rom_address <= SSP_PM_ROM_ADDRESS) [[likely]] {
        ++pointer;
        return load_word(&cartridge.rom[std::size_t{rom_address} * 2]);
    }
    const u32 mode = pointer >> 16;
    if (ssp_pm_kind(mode) != SSP_PM_DRAM) return 0;
    const u16 value = board.dram[static_cast<u16>(pointer)];
    pointer += ssp_pm_increment(mode);
    return value;
}

inline void ssp_pm_store(u16& word, u16 value, u32 mode) {
    if (mode & SSP_PM_OVERWRITE) {
        const u32 nonzero_nibbles = (value | value >> 1 | value >> 2 | value >> 3) & 0x1111;
        value |= word & ~(nonzero_nibbles * 0xF);
    }
    word = value;
}

inline void ssp_pm_write(SvpBoard& board, u32& pointer, u16 value) {
    const u32 mode = pointer >> 16;
    const auto address = static_cast<u16>(pointer);
    if ((ssp_pm_kind(mode) & ~SSP_PM_OVERWRITE) == SSP_PM_DRAM) [[likely]] {
        ssp_pm_store(board.dram[address], value, mode);
        pointer += ssp_pm_increment(mode);
    } else if ((mode & ~SSP_PM_OVERWRITE) == (SSP_PM_CELL_STEP | SSP_PM_DRAM)) {
        ssp_pm_store(board.dram[address], value, mode);
        pointer += address % 2 ? 31 : 1;
    } else if (ssp_pm_kind(mode) == SSP_PM_IRAM) {
        board.program[address % SSP_IRAM_WORDS] = value;
        pointer += ssp_pm_increment(mode);
    }
}

// The access that follows the setting of PMC moves no data. If it is a blind one, a load from or to
// the constant register, it aims the port. Says whether this access was used up in that way.
inline bool ssp_pm_takes_pmc(SspContext& ssp, u32& pointer, u16 last_word) {
    if (!(ssp.wait_flags & (SSP_PMC_SET | SSP_PMC_ADDRESS_DONE))) [[likely]] {
        return false;
    }
    if (!(ssp.wait_flags & SSP_PMC_SET)) {
        ssp.wait_flags &= ~SSP_PMC_ADDRESS_DONE;
        return false;
    }
    constexpr u16 SOURCE = 0x000F, DESTINATION = 0x00F0;
    if ((last_word & ~SOURCE) == 0 || (last_word & ~DESTINATION) == 0) pointer = ssp.pmc;
    ssp.wait_flags &= ~SSP_PMC_SET;
    return true;
}

inline bool ssp_is_memory_port(const SspContext& ssp, u32 port) {
    return port == SSP_REG_PM4 || (ssp.regs[SSP_REG_ST] & SSP_ST_PROGRAMMABLE);
}

inline u16 ssp_read_memory_port(SvpBoard& board, u32 port) {
    u32& pointer = board.ssp.pm_read_ptr[port - SSP_REG_PM0];
    const u16 value = ssp_pm_read(board, pointer);
    board.ssp.pmc = pointer;
    return value;
}

inline void ssp_write_memory_port(SvpBoard& board, u32 port, u16 value) {
    u32& pointer = board.ssp.pm_write_ptr[port - SSP_REG_PM0];
    ssp_pm_write(board, pointer, value);
    board.ssp.pmc = pointer;
}

// Here and below, `at` is the address of the last word of the instruction that makes the access.
inline u16 ssp_read_plain_port(SspContext& ssp, u32 port, u16 at) {
    const u16 value = ssp.regs[port];
    if (port == SSP_REG_PM0) {
        const bool polling = at == SSP_POLLS_XST_AT_START || at == SSP_POLLS_XST_AT;
        if (polling && !(value & SSP_PM0_68000_WROTE)) ssp.wait_flags |= SSP_WAIT_XST;
        ssp.regs[port] &= ~SSP_PM0_68000_WROTE;
    }
    return value;
}

inline bool ssp_polls_dram(u32 port, u16 at) {
    return port == SSP_REG_PM4 && (at == SSP_POLLS_30FE08_AT || at == SSP_POLLS_30FE06_AT);
}

inline u16 ssp_read_port(SvpBoard& board, u32 port, u16 at) {
    SspContext& ssp = board.ssp;
    u16 value = 0;
    if (!ssp_pm_takes_pmc(ssp, ssp.pm_read_ptr[port - SSP_REG_PM0], board.program[at])) {
        if (!ssp_is_memory_port(ssp, port)) return ssp_read_plain_port(ssp, port, at);
        value = ssp_read_memory_port(board, port);
    }
    if (ssp_polls_dram(port, at) && value == 0) {
        ssp.wait_flags |= at == SSP_POLLS_30FE08_AT ? SSP_WAIT_30FE08 : SSP_WAIT_30FE06;
    }
    return value;
}

inline void ssp_write_port(SvpBoard& board, u32 port, u16 value, u16 at) {
    SspContext& ssp = board.ssp;
    if (ssp_pm_takes_pmc(ssp, ssp.pm_write_ptr[port - SSP_REG_PM0], board.program[at])) return;
    if (ssp_is_memory_port(ssp, port)) return ssp_write_memory_port(board, port, value);
    ssp.regs[port] = value;
    if (port == SSP_REG_XST) ssp.regs[SSP_REG_PM0] |= SSP_PM0_DSP_WROTE;
}

// Whether a write to the port would do no more than move a word. So would a read that is no poll.
inline bool ssp_port_streams(const SspContext& ssp, u32 port) {
    return !(ssp.wait_flags & (SSP_PMC_SET | SSP_PMC_ADDRESS_DONE)) &&
           ssp_is_memory_port(ssp, port);
}

// PMC is accessed twice, for its address and then for its mode. Says whether this is the second.
inline bool ssp_step_pmc(SspContext& ssp) {
    const bool second = ssp.wait_flags & SSP_PMC_ADDRESS_DONE;
    ssp.wait_flags ^= SSP_PMC_ADDRESS_DONE;
    if (second) ssp.wait_flags |= SSP_PMC_SET;
    return second;
}

// In place of the mode, a read gives the address with its nibbles moved.
inline u16 ssp_read_pmc(SspContext& ssp) {
    const auto address = static_cast<u16>(ssp.pmc);
    return ssp_step_pmc(ssp) ? address << 4 | high_nibble(address) : address;
}

inline void ssp_write_pmc(SspContext& ssp, u32 value) {
    ssp.pmc = ssp_step_pmc(ssp) ? value << 16 | (ssp.pmc & 0xFFFF) : (ssp.pmc & ~0xFFFFu) | value;
}

inline void ssp_cancel_pmc(SspContext& ssp) {
    ssp.wait_flags &= ~(SSP_PMC_ADDRESS_DONE | SSP_PMC_SET);
}
