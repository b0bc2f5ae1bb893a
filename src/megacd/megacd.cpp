// Power-on and reset.
#include "megacd/megacd.h"

#include <algorithm>

#include "cpu68k/cpu68k.h"
#include "megacd/interrupts.h"
#include "megacd/memory_map.h"
#include "megacd/registers.h"

namespace {

void reset_memory_layout() {
    // The mode goes into the register first because mcd_map_word_ram reads the arrangement from
    // there, not from an argument.
    mcd_word(MCD_REG_MEMORY_MODE) = MCD_MODE_RET;
    mcd_state.dmna = false;
    mcd_state.empty_bank.fill(0);
    wordram_switch_mode(MCD_MODE_RET);
    mcd_map_word_ram();
    mcd_reset_prgram_windows();
}

// It always points into the console's work RAM.
void reset_hint_vector() {
    // This high word stays fixed, since mcd_set_hint_vector stores the low word alone. The vector
    // starts as 0x00FFFFFF, and setting 0x1234 makes it 0x00FF1234.
    store_word(&mcd_state.bios[MCD_HINT_VECTOR_OFFSET], 0x00FF);
    mcd_set_hint_vector(0xFFFF);
}

// It stays held until the main CPU has given it a program.
void hold_sub_cpu() {
    mcd_word(MCD_REG_RESET) = MCD_SUB_SBRQ;
    cpu_sub.cycle_count = 0;
    cpu68k_sub_reset();
    cpu_sub.halt_bits |= CPU68K_HALT_BUS;
}

void reset_gate_array() {
    // Register numbers are byte offsets but the array holds words, hence the halving. Registers
    // before the CDC mode are left out of the fill, and the nonzero defaults below have to follow
    // it.
    std::ranges::fill(std::span{mcd_regs}.subspan(MCD_REG_CDC_MODE / 2), 0);
    mcd_word(MCD_REG_SUB_RESET) = MCD_PERIPHERALS_READY;
    mcd_word(MCD_REG_CDC_HOST_DATA) = 0xFFFF;
    mcd_word(MCD_REG_DMA_ADDRESS) = 0xFFFF;

    mcd_state.timer = 0;
    mcd_state.stopwatch_ref = 0;
    mcd_state.pending = 0;
    // Clearing the pending bits does not by itself lower the level that the sub-CPU sees; this
    // recomputes it from the empty set.
    mcd_irq_update();
    cpu_main.poll = {};
    cpu_sub.poll = {};
}

}  // namespace

void mcd_set_boot_mode(McdBootMode mode) { mcd_state.boot_mode = mode; }

McdBootMode mcd_boot_mode() { return mcd_state.boot_mode; }

std::span<u8> mcd_bios() { return mcd_state.bios; }

std::span<u8> mcd_backup_ram() { return mcd_state.backup_ram; }

void mcd_init() {
    ramcart_init();
    mcd_map_memories();

    mcd_state.prg_ram.fill(0);
    for (auto& bank : mcd_state.word_ram_1m) bank.fill(0);
    mcd_state.word_ram_2m.fill(0);
    mcd_state.backup_ram.fill(0);
    mcd_state.gfx = {};
    mcd_state.cdc = {};
    mcd_state.cdd = {};
}

// A soft reset skips the first block, so the memory layout, the H-int vector and the sub-CPU's run
// state carry over.
void mcd_reset(bool hard) {
    if (hard) {
        mcd_state.cycles = 0;
        reset_memory_layout();
        reset_hint_vector();
        hold_sub_cpu();
    }
    reset_gate_array();
    cdd_reset();
    cdc_reset_chip();
    mcd_state.gfx.cycles = 0;
    mcdpcm_reset();
}
