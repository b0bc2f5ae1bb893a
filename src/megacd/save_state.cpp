// The Mega CD's block of a save state. The BIOS, the disc and the battery-backed memories are not
// in it, and loading expects a machine that has just been reset.
#include <algorithm>

#include "cart/cartridge.h"
#include "common/state_stream.h"
#include "common/timing.h"
#include "cpu68k/cpu68k.h"
#include "megacd/interrupts.h"
#include "megacd/megacd.h"
#include "megacd/memory_map.h"
#include "megacd/registers.h"

namespace {

constexpr u32 LONGEST_FRAME = LINES_PER_FRAME_PAL * MCD_CLOCKS_PER_LINE;
constexpr s32 LONGEST_TIMER_PERIOD = 0xFF * MCD_TIMER_UNIT + MCD_CLOCKS_PER_LINE;

// What a state holds that the machine does not keep in that form.
struct Snapshot {
    u16 hint_vector = mcd_hint_vector();
    u32 irq_level = cpu_sub.irq_level;
    u32 sr = cpu68k_sub_get_reg(CPU68K_SR);
    u32 usp = cpu68k_sub_get_reg(CPU68K_USP);
    u32 ssp = cpu68k_sub_get_reg(CPU68K_SSP);
};

template <class Stream>
void transfer_gate_array(Stream& stream) {
    stream.words(mcd_regs);
    stream.u32(mcd_state.cycles);
    stream.s32(mcd_state.timer);
    stream.u8(mcd_state.pending);
    stream.u8(mcd_state.dmna);
}

template <class Stream>
void transfer_memories(Stream& stream) {
    stream.bytes(mcd_state.prg_ram);
    if (mcd_mode_has(MCD_MODE_1M)) {
        for (auto& bank : mcd_state.word_ram_1m) stream.bytes(bank);
    } else {
        stream.bytes(mcd_state.word_ram_2m);
    }
}

template <class Stream>
void transfer_processors(Stream& stream, Snapshot& snapshot) {
    for (Cpu68kPoll* poll : {&cpu_main.poll, &cpu_sub.poll}) {
        stream.u32(poll->pc);
        stream.u32(poll->deadline);
        stream.u32(poll->mask);
    }
    stream.u16(snapshot.hint_vector);
    stream.u32(cpu_sub.cycle_count);
    stream.u32(snapshot.irq_level);
    stream.u32(cpu_sub.halt_bits);
    for (u32& value : cpu_sub.regs) stream.u32(value);
    stream.u32(cpu_sub.pc);
    stream.u16(snapshot.sr);
    stream.u32(snapshot.usp);
    stream.u32(snapshot.ssp);
}

// The interrupt level comes last, so that restoring SR takes no interrupt.
void restore(const Snapshot& snapshot) {
    mcd_set_hint_vector(snapshot.hint_vector);
    cpu_sub.irq_level = 0;
    cpu68k_sub_set_sr(snapshot.sr);
    cpu68k_sub_set_reg(snapshot.usp, CPU68K_USP);
    cpu68k_sub_set_reg(snapshot.ssp, CPU68K_SSP);
    cpu_sub.irq_level = snapshot.irq_level & CPU68K_IRQ_BITS;
}

void mcd_sanitize() {
    mcd_state.cycles = std::min(mcd_state.cycles, LONGEST_FRAME);
    mcd_state.pending &= MCD_IRQ_SOURCES;
    cpu_sub.cycle_count = std::min(cpu_sub.cycle_count, LONGEST_FRAME);

    // An overdue timer expires with the next line, however overdue it is.
    if (mcd_state.timer != 0) {
        mcd_state.timer = std::clamp(mcd_state.timer, 1, LONGEST_TIMER_PERIOD);
    }
}

}  // namespace

void mcd_save_state(StateWriter& stream) {
    transfer_gate_array(stream);
    mcdgfx_save_state(stream);
    cdc_save_state(stream);
    cdd_save_state(stream);
    mcdpcm_save_state(stream);
    transfer_memories(stream);

    Snapshot snapshot;
    transfer_processors(stream, snapshot);
    if (mcd_state.boot_mode == MCD_BOOT_CART) cart_save_state(stream);
}

void mcd_load_state(StateReader& stream) {
    transfer_gate_array(stream);
    mcdgfx_load_state(stream);
    cdc_load_state(stream);
    cdd_load_state(stream);
    mcdpcm_load_state(stream);
    transfer_memories(stream);
    mcd_map_prgram_window();
    mcd_map_word_ram();

    Snapshot snapshot;
    transfer_processors(stream, snapshot);
    restore(snapshot);
    mcd_sanitize();
    if (mcd_state.boot_mode == MCD_BOOT_CART) cart_load_state(stream);
}
