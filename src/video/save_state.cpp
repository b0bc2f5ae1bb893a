// The VDP's block of a save state.
#include <algorithm>

#include "common/state_stream.h"
#include "video/vdp_memory.h"

namespace {

// Writes and restores the VDP's memories, registers, command state, FIFO and activity in one fixed
// order. The transfer templates take a writer or a reader, so a single list of fields serves both
// directions. A load replays the registers first, then restores the rest over what the replay
// left, cuts values to their ranges and rebuilds what is derived from them. MEMORIES_SIZE must
// match what transfer_memories moves, because the load skips by it.
constexpr std::size_t MEMORIES_SIZE =
    sizeof vdp_sat_cache + sizeof vdp_vram + sizeof vdp_cram + sizeof vdp_vsram;

template <class Stream>
void transfer_memories(Stream& stream) {
    stream.bytes(vdp_sat_cache);
    stream.bytes(vdp_vram);
    stream.words(vdp_cram);
    stream.words(vdp_vsram);
}

template <class Stream>
void transfer_command(Stream& stream) {
    stream.u16(vdp_addr);
    stream.u16(vdp_addr_latch);
    stream.u8(vdp_code);
    stream.u8(vdp_pending);
    stream.u16(vdp_status);
}

// These fields take 14 bytes more than the two that load_fill_byte reads, which is the difference
// between the sizes in vdp_state_block_size.
template <class Stream>
void transfer_fifo(Stream& stream) {
    stream.u32(vdp_dma_fill_pending);
    stream.u32(vdp_fifo_index);
    stream.words(vdp_fifo);
}

// Older states have only the byte that a fill would use.
void load_fill_byte(StateReader& stream) {
    u8 byte;
    stream.u8(byte);
    stream.u8(vdp_dma_fill_pending);
    vdp_fifo.fill(doubled_byte(byte));
    vdp_fifo_index = 0;
}

template <class Stream>
void transfer_activity(Stream& stream) {
    stream.u8(vdp_hint_pending);
    stream.u8(vdp_vint_pending);
    stream.u32(vdp_dma_length);
    stream.u8(vdp_dma_type);
    stream.u16(vdp_dma_source);
    stream.s32(vdp_deferred_control);
}

// Written as a program would write them, the registers choose renderers, ports and view.
void replay_registers(StateReader& stream) {
    decltype(vdp_regs) values;
    // Takes the whole array from the stream even where fewer registers are replayed, so the next
    // field is read from the right place.
    stream.bytes(values);
    if (sys_is_mega_drive_family()) {
        for (u32 i = 0; i < values.size(); ++i) vdp_write_register(values[i], i, 0);
        return;
    }
    const auto write_control = sys_is_sg1000() ? vdp_write_control_tms : vdp_write_control_sms;
    constexpr u8 TMS_REGISTERS = 8, MODE4_REGISTERS = 16;
    const u8 count = sys_is_sg1000() ? TMS_REGISTERS : MODE4_REGISTERS;
    for (u8 i = 0; i < count; ++i) {
        // The value goes first, then the write code with the register's number in the low bits.
        write_control(values[i]);
        write_control(VDP_CODE_REGISTER_WRITE << VDP_CODE_SHIFT_8BIT | i);
    }
}

void vdp_sanitize() {
    vdp_code &= VDP_CODE_DMA | VDP_CODE_COPY | VDP_CODE_TARGET;
    vdp_fifo_index %= VDP_FIFO_DEPTH;
    vdp_hint_pending &= VDP_MODE1_HINT_ENABLE;
    vdp_vint_pending &= VDP_MODE2_VINT_ENABLE;
    vdp_dma_type = std::min(vdp_dma_type, VDP_DMA_COPY);
    if (sys_is_mega_drive_family()) {
        vdp_dma_length = std::min(vdp_dma_length, VDP_DMA_MAX_LENGTH);
        for (u16& colour : vdp_cram) colour &= VDP_COLOUR_BITS;
        // The PAL bit follows the running machine, not the one that saved the state.
        vdp_status = (vdp_status & ~VDP_STATUS_PAL) | vdp_is_pal;
    } else {
        vdp_dma_length = 0;
    }
}

void resume() {
    vdp_update_slot_shift();
    vdp_refresh_palette();
    render_mark_all_tiles_dirty();
    vdp_sat_cache_changed = true;
    // The fields go on alternating, even if a state is loaded before every frame.
    vdp_reevaluate_mode();
    // Must follow the mode update, which applies a waiting interlace change.
    if (vdp_interlaced) vdp_odd_field = (vdp_status & VDP_STATUS_ODD) != 0;
}

}  // namespace

void vdp_save_state_block(StateWriter& stream) {
    transfer_memories(stream);
    stream.bytes(vdp_regs);
    transfer_command(stream);
    transfer_fifo(stream);
    transfer_activity(stream);
}

void vdp_load_state_block(StateReader& stream, char patch_digit) {
    // The memories wait for the registers, as one of the TMS9918's rearranges VRAM when written.
    StateReader memories = stream;
    // The copy stays at the memories while `stream` moves on to the registers.
    stream.skip(MEMORIES_SIZE);
    replay_registers(stream);
    transfer_memories(memories);

    // The 8-bit replay goes through the control port, so the saved command state has to come after
    // it.
    transfer_command(stream);
    vdp_state_has_fifo(patch_digit) ? transfer_fifo(stream) : load_fill_byte(stream);
    transfer_activity(stream);
    vdp_sanitize();
    resume();
}
