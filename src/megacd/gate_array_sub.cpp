// The gate array as the sub-CPU sees it. A register that acts at one access width is plain storage
// at the other. Writes act in every image of the file; most reads only in the first.
#include "megacd/cpu_sync.h"
#include "megacd/gate_array.h"
#include "megacd/interrupts.h"
#include "megacd/memory_map.h"
#include "megacd/registers.h"
#include "megacd/timers.h"

namespace {

// Sends the sub-CPU's accesses below $FF8000 to the PCM chip and the rest to the registers, many
// of which are bytes in storage shared with the main side. Reads of a register that another party
// changes are reported as polls, which can put the sub-CPU to sleep. Writes that the main CPU may
// be waiting for call `mcd_sync_main` before they store anything. The word RAM changes hands in
// two steps: the main side records its offer in `mcd_state.dmna`, and `write_memory_mode` here
// completes the exchange. Byte and word accesses have separate decoders, as their special cases
// differ.
constexpr u32 REGISTERS_START = 0xFF8000;
constexpr u32 FONT_DATA_SIZE = 8;

// The PCM chip is eight bits wide, on the low half of the bus.
constexpr bool is_pcm(u32 address) { return address < REGISTERS_START; }
// Addresses 2n and 2n + 1 share an index, so successive odd addresses are successive bytes of the
// chip.
constexpr u32 pcm_index(u32 address) { return address / 2 % MCDPCM_ADDRESS_SPACE; }

constexpr bool is_command(u32 offset) { return (offset & 0x1F0) == MCD_REG_COMM_CMD; }
constexpr bool is_status(u32 offset) { return (offset & 0xF0) == MCD_REG_COMM_STATUS; }
// An offset below the range wraps to a huge number, so one comparison checks both ends.
constexpr bool is_font_data(u32 offset) { return offset - MCD_REG_FONT_DATA < FONT_DATA_SIZE; }

// Each word turns four of the sixteen font bits into pixels of one colour or the other.
u16 font_data(u32 offset) {
    // The four words shift by 12, 8, 4 and 0, so the first shows the top four font bits. An odd
    // offset gives the same word as the even one before it.
    const u32 bits = mcd_word(MCD_REG_FONT_BITS) >> (12 - (offset - MCD_REG_FONT_DATA) / 2 * 4);
    const u8 colours = mcd_byte(MCD_BYTE_FONT_COLOR);
    u16 pixels = 0;
    for (u32 i = 0; i < 4; ++i) {
        // Bit i fills nibble i, with the high colour for a 1: bits 1010 with colours 0x5A give
        // 0x5A5A.
        pixels |= (bits >> i & 1 ? high_nibble(colours) : low_nibble(colours)) << 4 * i;
    }
    return pixels;
}

void write_reset(u8 value) {
    // Writing the bit as 0 is what resets. Writing 1 does nothing.
    if (!(value & MCD_PERIPHERALS_READY)) mcd_reset(false);
}

void set_mode_bits(u8 bits, u8 value) {
    u8& mode = mcd_byte(MCD_BYTE_MEMORY_MODE);
    // Bits outside the mask survive, among them the PRG-RAM bank that the main CPU chose.
    mode = (mode & ~bits) | (value & bits);
}

// Whatever the main CPU asked for with DMNA has now been done.
void complete_handover(u8 ret) {
    if (ret) mcd_state.dmna = false;
    // `ret` holds at most the RET bit, so DMNA is cleared in either case.
    set_mode_bits(MCD_MODE_RET | MCD_MODE_DMNA, ret);
}

void write_memory_mode(u8 value) {
    mcd_sync_main(MCD_POLL_MEMORY_MODE);

    // Has to follow the sync, because the main CPU may change this register while it catches up.
    const u8 changed = mcd_byte(MCD_BYTE_MEMORY_MODE) ^ value;
    const u8 ret = value & MCD_MODE_RET;
    set_mode_bits(MCD_MODE_1M | MCD_MODE_PRIORITY, value);
    // If at most the priority changed, the word RAM stays where it is.
    if (!(changed & (MCD_MODE_1M | MCD_MODE_RET))) return;

    const bool rearranged = changed & MCD_MODE_1M;
    if (rearranged) wordram_switch_mode(value);

    // In 2M, writing RET as 0 matches neither branch unless the mode has just changed, so the
    // sub-CPU cannot take the RAM back by itself.
    if (ret || (value & MCD_MODE_1M)) {
        complete_handover(ret);
    } else if (rearranged) {
        // Back in 2M, the sub-CPU keeps the word RAM only if the main CPU has offered it.
        set_mode_bits(MCD_MODE_RET | MCD_MODE_DMNA, mcd_state.dmna ? MCD_MODE_DMNA : MCD_MODE_RET);
    }
    // Comes last, when the mode, RET and DMNA are all settled.
    mcd_map_word_ram();
}

void write_sub_flag(u8 value) {
    mcd_sync_main(MCD_POLL_SUB_FLAG);
    mcd_byte(MCD_BYTE_SUB_FLAG) = value;
}

void write_drive_interface(u8 value) {
    // Connects only on the step from 0 to 1, so the old byte must still be in place when this is
    // tested.
    if (value & ~mcd_byte(MCD_BYTE_CDD_INTERFACE) & MCD_CDD_HOCK) cdd_connect();
    mcd_byte(MCD_BYTE_CDD_INTERFACE) = value;
}

}  // namespace

u32 mcd_read8_sub_regs(u32 address) {
    if (is_pcm(address)) {
        return is_odd(address) ? mcdpcm_read(pcm_index(address)) : mcd_read8_open_bus(address);
    }
    const u32 offset = address - REGISTERS_START;
    switch (offset) {
        // The main CPU has its level 2 and sub-CPU control bytes at this offset, so the sub-CPU's
        // LED byte is stored elsewhere.
        case MCD_REG_RESET: return mcd_byte(MCD_BYTE_LED);
        case MCD_REG_RESET + 1: return MCD_PERIPHERALS_READY;
        case MCD_BYTE_MEMORY_MODE: mcd_sub_poll_detect(MCD_POLL_MEMORY_MODE); break;
        case MCD_BYTE_CDC_TRANSFER: mcd_sub_poll_detect(MCD_POLL_CDC_TRANSFER); break;
        case MCD_BYTE_CDC_DATA: return cdc_register_read();
        case MCD_BYTE_MAIN_FLAG: mcd_sub_poll_detect(MCD_POLL_MAIN_FLAG); break;
        case MCD_BYTE_GFX_STATUS: mcd_sub_poll_detect(MCD_POLL_GFX_BUSY); break;
        default:
            // The font words are computed at each read, so a change of bits or colours shows at
            // once.
            if (is_font_data(offset)) return byte_of_word(font_data(offset), offset);
            // Only command bytes count as polls here: the status bytes are the sub-CPU's own, so
            // it has nobody to wait for.
            if (is_command(offset)) mcd_sub_poll_detect(mcd_poll_comm_byte(offset));
    }
    return mcd_byte(offset);
}

u32 mcd_read16_sub_regs(u32 address) {
    if (is_pcm(address)) return mcdpcm_read(pcm_index(address));
    const u32 offset = address - REGISTERS_START;
    switch (offset) {
        case MCD_REG_RESET: return mcd_word(MCD_REG_SUB_RESET);
        case MCD_REG_MEMORY_MODE: mcd_sub_poll_detect(MCD_POLL_MEMORY_MODE); break;
        case MCD_REG_CDC_HOST_DATA: return cdc_host_data_read();
        case MCD_REG_STOPWATCH: return mcd_stopwatch_read(cpu_sub.cycle_count);
        case MCD_REG_FONT_DATA:
        case MCD_REG_FONT_DATA + 2:
        case MCD_REG_FONT_DATA + 4:
        case MCD_REG_FONT_DATA + 6: return font_data(offset);
        default:
            if (!is_command(offset)) break;
            // The main CPU is brought up first, so that a command it has sent by now is seen in
            // this read.
            mcd_catch_up_main();
            mcd_sub_poll_detect(mcd_poll_comm_word(offset));
    }
    return mcd_word(offset);
}

void mcd_write8_sub_regs(u32 address, u32 value) {
    if (is_pcm(address)) {
        // A byte written to an even address is lost, as the chip is not on that half of the bus.
        if (is_odd(address)) mcdpcm_write(pcm_index(address), value);
        return;
    }
    const u32 offset = address % MCD_REGS_SIZE;
    switch (offset) {
        case MCD_REG_RESET: mcd_byte(MCD_BYTE_LED) = value; break;
        case MCD_REG_RESET + 1: write_reset(value); break;
        case MCD_BYTE_MEMORY_MODE: write_memory_mode(value); break;
        case MCD_BYTE_CDC_DATA: cdc_register_write(value); break;
        case MCD_BYTE_MAIN_FLAG:
        // Either half of the word sets the sub-CPU's flag, the mirror of what the main side does
        // with its own.
        case MCD_BYTE_SUB_FLAG: write_sub_flag(value); break;
        case MCD_BYTE_TIMER: mcd_timer_write(value); break;
        case MCD_BYTE_INT_MASK: mcd_irq_write_mask(value); break;
        case MCD_BYTE_CDD_INTERFACE: write_drive_interface(value); break;
        default:
            // The sync comes before the store, so the main CPU runs up to this moment with the old
            // status.
            if (is_status(offset)) mcd_sync_main(mcd_poll_comm_byte(offset));
            mcd_byte(offset) = value;
    }
}

void mcd_write16_sub_regs(u32 address, u32 value) {
    // The high byte is dropped, and unlike a byte write this reaches the chip at any address.
    if (is_pcm(address)) return mcdpcm_write(pcm_index(address), low_byte(value));
    const u32 offset = address % MCD_REGS_SIZE & ~1u;
    switch (offset) {
        case MCD_REG_RESET:
            mcd_byte(MCD_BYTE_LED) = high_byte(value);
            write_reset(low_byte(value));
            break;
        case MCD_REG_MEMORY_MODE: write_memory_mode(low_byte(value)); break;
        // Where the main CPU has its interrupt vector, the low byte is the sub-CPU's CDC data
        // register.
        case MCD_REG_HINT_VECTOR: cdc_register_write(low_byte(value)); break;
        // The value does not matter: any word written restarts the count from the present cycle.
        case MCD_REG_STOPWATCH: mcd_stopwatch_restart(cpu_sub.cycle_count); break;
        case MCD_REG_COMM_FLAGS: write_sub_flag(low_byte(value)); break;
        case MCD_REG_TIMER: mcd_timer_write(low_byte(value)); break;
        case MCD_REG_INT_MASK: mcd_irq_write_mask(low_byte(value)); break;
        case MCD_REG_CDD_SEND:
            // The write itself is the trigger, so its value is dropped and zero is stored before
            // the command runs. A byte write here is only stored.
            mcd_word(offset) = 0;
            cdd_execute_command();
            break;
        case MCD_REG_TRACE_BASE:
            mcd_word(offset) = value;
            // The present cycle goes along because the sub-CPU may be part of the way through its
            // line.
            mcdgfx_start(value, cpu_sub.cycle_count);
            break;
        default:
            if (is_status(offset)) mcd_sync_main(mcd_poll_comm_word(offset));
            mcd_word(offset) = value;
    }
}
