// The timing of the write FIFO. While it draws, the VDP grants the 68000 only a few access slots
// in each line.
#include <algorithm>

#include "cpu68k/cpu68k.h"
#include "video/vdp_state.h"

namespace {

// Master clocks into the line. The last two of each are the next line's first.
constexpr std::array<u16, 18> SLOTS_H32 = {
    230,  510,  810,  970,  1130, 1450, 1610, 1770, 2090,
    2250, 2410, 2730, 2890, 3050, 3350, 3370, 3650, 3930,
};
constexpr std::array<u16, 20> SLOTS_H40 = {
    352,  820,  948,  1076, 1332, 1460, 1588, 1844, 1972, 2100,
    2356, 2484, 2612, 2868, 2996, 3124, 3364, 3380, 3772, 4240,
};

// How many slots of the line have passed, at every second clock: all of them fall on even ones.
template <const auto& slots>
constexpr auto SLOTS_PASSED = [] {
    std::array<u8, MASTER_CLOCKS_PER_LINE / 2> counts{};
    u8 passed = 0;
    for (u32 clock = 0; clock < MASTER_CLOCKS_PER_LINE; clock += 2) {
        counts[clock / 2] = passed += clock == slots[passed];
    }
    return counts;
}();

template <const auto& slots>
void drain(u32 time) {
    const s32 line = time / MASTER_CLOCKS_PER_LINE, slots_per_line = slots.size() - 2;
    const u16 clock = time % MASTER_CLOCKS_PER_LINE;
    const s32 passed = SLOTS_PASSED<slots>[clock / 2];

    const s32 words = (line * slots_per_line + passed - vdp_fifo_slots_used) >> vdp_fifo_slot_shift;
    if (words > 0) {
        vdp_fifo_count = std::max(vdp_fifo_count - words, 0);
        vdp_fifo_slots_used += words << vdp_fifo_slot_shift;
        vdp_status &= ~VDP_STATUS_FIFO_FULL;
        if (vdp_fifo_count == 0) vdp_status |= VDP_STATUS_FIFO_EMPTY;
    }
    // In the access's own line, which a stalled 68000 may have reached before the frame loop.
    vdp_fifo_next_slot = time - clock + slots[passed | vdp_fifo_slot_shift];
}

}  // namespace

void vdp_empty_fifo() { vdp_fifo_count = vdp_fifo_slots_used = 0; }

void vdp_drain_fifo(u32 time) { vdp_h40() ? drain<SLOTS_H40>(time) : drain<SLOTS_H32>(time); }

void vdp_occupy_fifo() {
    vdp_drain_fifo(cpu_main.cycle_count);
    vdp_status &= ~VDP_STATUS_FIFO_EMPTY;
    if (vdp_fifo_count < VDP_FIFO_DEPTH) {
        if (++vdp_fifo_count == VDP_FIFO_DEPTH) vdp_status |= VDP_STATUS_FIFO_FULL;
    } else {
        cpu_main.cycle_count = vdp_fifo_next_slot;
        vdp_fifo_slots_used += 1 << vdp_fifo_slot_shift;
    }
}
