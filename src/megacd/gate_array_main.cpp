// The gate array as the main CPU sees it. A register that acts at one access width is plain
// storage, or absent, at the other.
#include "bus/bus.h"
#include "megacd/cpu_sync.h"
#include "megacd/interrupts.h"
#include "megacd/megacd.h"
#include "megacd/memory_map.h"
#include "megacd/registers.h"
#include "megacd/timers.h"

namespace {

// The block repeats every 64 bytes, of which the last sixteen are not connected.
constexpr u32 BLOCK_SIZE = 0x40;
constexpr u32 BLOCK_CONNECTED = 0x30;

// The mask drops the low four bits, so all sixteen bytes of the group match.
constexpr bool is_command(u32 offset) { return (offset & 0xF0) == MCD_REG_COMM_CMD; }
constexpr bool is_status(u32 offset) { return (offset & 0xF0) == MCD_REG_COMM_STATUS; }

// A request made while the interrupt is masked is dropped, not kept for later.
bool asks_for_level2(u8 value) {
    return (value & MCD_LEVEL2_IFL2) && mcd_irq_enabled(MCD_IRQ_MAIN);
}

void request_level2() {
    mcd_byte(MCD_BYTE_LEVEL2) |= MCD_LEVEL2_IFL2;
    mcd_irq_request(MCD_IRQ_MAIN);
}

void write_sub_control(u8 value) {
    const bool released = value & MCD_SUB_SRES;
    // Only the step from 0 to 1 resets the sub-CPU, so writing 1 again does not restart it. The
    // old byte is needed here, which is why the new one is stored last.
    if (released && !(mcd_byte(MCD_BYTE_SUB_CONTROL) & MCD_SUB_SRES)) cpu68k_sub_reset();

    // This halt bit is worked out afresh at each write, while other reasons to halt, such as a
    // poll, are kept.
    cpu_sub.halt_bits &= ~CPU68K_HALT_BUS;
    if (!released || (value & MCD_SUB_SBRQ)) cpu_sub.halt_bits |= CPU68K_HALT_BUS;
    mcd_byte(MCD_BYTE_SUB_CONTROL) = value;
}

// In 2M, writing DMNA as 1 hands the word RAM over. In 1M that only takes effect on the return to
// 2M, and it is writing it as 0 that asks the sub-CPU to swap the banks.
void write_memory_mode(u8 value) {
    // Comes before any change, or the sub-CPU would meet the new mode at a time before the write.
    bus_sync_sub_cpu(MCD_POLL_MEMORY_MODE);

    u8& mode = mcd_byte(MCD_BYTE_MEMORY_MODE);
    mode = (mode & ~MCD_MODE_PRGRAM_BANK) | (value & MCD_MODE_PRGRAM_BANK);
    mcd_map_prgram_window();

    const bool offered = value & MCD_MODE_DMNA;
    // The offer outlasts the mode bits: the sub side looks at it on the return to 2M. Writing 0
    // does not take it back.
    if (offered) mcd_state.dmna = true;
    if (mode & MCD_MODE_1M) {
        // The bit then reads as 1 until the sub-CPU's own write to this register completes the
        // swap and clears it.
        if (!offered) mode |= MCD_MODE_DMNA;
    } else if (offered) {
        mode = (mode & ~MCD_MODE_RET) | MCD_MODE_DMNA;
    }
}

void write_main_flag(u8 value) {
    bus_sync_sub_cpu(MCD_POLL_MAIN_FLAG);
    mcd_byte(MCD_BYTE_MAIN_FLAG) = value;
}

}  // namespace

u32 mcd_read8_main_regs(u32 address) {
    const u32 offset = address % BLOCK_SIZE;
    if (offset >= BLOCK_CONNECTED) return bus_read8_open(address);

    if (offset == MCD_BYTE_MEMORY_MODE) {
        bus_detect_main_poll(MCD_POLL_MEMORY_MODE);
    } else if (offset == MCD_BYTE_SUB_FLAG) {
        // Without this the main CPU could read a flag that the sub-CPU should already have changed
        // by now.
        mcd_catch_up_sub();
        bus_detect_main_poll(MCD_POLL_SUB_FLAG);
    } else if (is_status(offset)) {
        bus_detect_main_poll(mcd_poll_comm_byte(offset));
    }
    return mcd_byte(offset);
}

u32 mcd_read16_main_regs(u32 address) {
    // The remainder is taken first and then bit 0 is cleared: 0x6F gives 0x2F and then 0x2E.
    const u32 offset = address % BLOCK_SIZE & ~1u;
    if (offset >= BLOCK_CONNECTED) return bus_read16_open(address);

    switch (offset) {
        case MCD_REG_MEMORY_MODE: bus_detect_main_poll(MCD_POLL_MEMORY_MODE); break;
        case MCD_REG_HINT_VECTOR: return mcd_hint_vector();
        case MCD_REG_CDC_HOST_DATA: return cdc_host_data_read();
        // Both CPUs read one stopwatch, so the main CPU's time is converted to the sub-CPU's
        // units.
        case MCD_REG_STOPWATCH: return mcd_stopwatch_read(mcd_main_time());
        default:
            if (!is_status(offset)) break;
            mcd_catch_up_sub();
            // The mask has a bit for each half: offset 2 in the group gives 0xC0000, so a write to
            // either byte matches.
            bus_detect_main_poll(mcd_poll_comm_word(offset));
    }
    return mcd_word(offset);
}

void mcd_write8_main_regs(u32 address, u32 value) {
    const u32 offset = address % BLOCK_SIZE;
    switch (offset) {
        case MCD_BYTE_LEVEL2:
            if (!asks_for_level2(value)) break;
            // The sub-CPU first reaches the present time, so the interrupt does not come too early
            // in its line.
            mcd_catch_up_sub();
            request_level2();
            break;
        case MCD_BYTE_SUB_CONTROL: write_sub_control(value); break;
        case MCD_BYTE_WRITE_PROTECT: mcd_byte(offset) = value; break;
        case MCD_BYTE_MEMORY_MODE: write_memory_mode(value); break;
        case MCD_BYTE_MAIN_FLAG:
        // Either half of the word lands in the main CPU's flag, since the sub-CPU's flag is not
        // the main CPU's to change.
        case MCD_BYTE_SUB_FLAG: write_main_flag(value); break;
        default:
            // Writes to the status bytes end here without effect.
            if (!is_command(offset)) break;
            bus_sync_sub_cpu(mcd_poll_comm_byte(offset));
            mcd_byte(offset) = value;
    }
}

void mcd_write16_main_regs(u32 address, u32 value) {
    const u32 offset = address % BLOCK_SIZE & ~1u;
    switch (offset) {
        case MCD_REG_RESET:
            // A write that both releases and interrupts the sub-CPU resets it before the request
            // is made.
            write_sub_control(low_byte(value));
            if (asks_for_level2(high_byte(value))) request_level2();
            break;
        case MCD_REG_MEMORY_MODE:
            // The mode goes first because it brings the sub-CPU up to date, still under the old
            // write protection.
            write_memory_mode(low_byte(value));
            mcd_byte(MCD_BYTE_WRITE_PROTECT) = high_byte(value);
            break;
        case MCD_REG_HINT_VECTOR: mcd_set_hint_vector(value); break;
        // The low half, the sub-CPU's flag, is ignored.
        case MCD_REG_COMM_FLAGS: write_main_flag(high_byte(value)); break;
        default:
            if (!is_command(offset)) break;
            bus_sync_sub_cpu(mcd_poll_comm_word(offset));
            mcd_word(offset) = value;
    }
}
