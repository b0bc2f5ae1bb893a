// From the chips' requests to the level that the sub-CPU sees.
#include "megacd/interrupts.h"

#include <bit>

#include "cpu68k/cpu68k.h"

void mcd_irq_update() {
    const u32 active = mcd_state.pending & mcd_byte(MCD_BYTE_INT_MASK) & MCD_IRQ_SOURCES;
    cpu_sub.irq_level = cpu68k_irq_bits(std::bit_width(active >> 1));
}

void mcd_irq_request(McdInterrupt level) {
    mcd_state.pending |= 1 << level;
    if (mcd_irq_enabled(level)) mcd_irq_update();
}

void mcd_irq_pulse(McdInterrupt level) {
    if (mcd_irq_enabled(level)) mcd_irq_request(level);
}

void mcd_irq_withdraw(McdInterrupt level) {
    if (!(mcd_state.pending >> level & 1)) return;
    mcd_state.pending &= ~(1 << level);
    mcd_irq_update();
}

void mcd_irq_write_mask(u8 mask) {
    mcd_byte(MCD_BYTE_INT_MASK) = mask;
    mcd_byte(MCD_BYTE_LEVEL2) &= ~MCD_LEVEL2_IEN2;
    if (mcd_irq_enabled(MCD_IRQ_MAIN)) mcd_byte(MCD_BYTE_LEVEL2) |= MCD_LEVEL2_IEN2;

    // A graphics operation that ended before level 1 was enabled does not interrupt.
    if (mcd_irq_enabled(MCD_IRQ_GFX)) mcd_irq_withdraw(MCD_IRQ_GFX);
    mcd_irq_update();
}

void mcd_acknowledge_interrupt(u32 level) {
    if (level == MCD_IRQ_MAIN) mcd_byte(MCD_BYTE_LEVEL2) &= ~MCD_LEVEL2_IFL2;
    mcd_state.pending &= ~(1 << level);
    mcd_irq_update();
}
