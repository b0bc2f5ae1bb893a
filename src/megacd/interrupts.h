// The sub-CPU's interrupt controller.
#pragma once

#include "megacd/registers.h"

enum McdInterrupt : u8 {
    MCD_IRQ_GFX = 1,
    MCD_IRQ_MAIN = 2,
    MCD_IRQ_TIMER = 3,
    MCD_IRQ_CDD = 4,
    MCD_IRQ_CDC = 5,
};

// The bits of the mask and of `pending` that have a source.
constexpr u8 MCD_IRQ_SOURCES = 0x3E;

inline bool mcd_irq_enabled(McdInterrupt level) { return mcd_byte(MCD_BYTE_INT_MASK) >> level & 1; }

// Puts the highest level that is both pending and enabled on the sub-CPU's inputs.
void mcd_irq_update();

// The request waits until its level is enabled.
void mcd_irq_request(McdInterrupt level);

// The request is lost if its level is disabled.
void mcd_irq_pulse(McdInterrupt level);

void mcd_irq_withdraw(McdInterrupt level);
void mcd_irq_write_mask(u8 mask);
