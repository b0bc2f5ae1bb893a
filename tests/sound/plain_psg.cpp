// The PSG, an edge at a time.
#include <bit>

#include "sound/plain_models.h"
#include "sound/step_buffer.h"

namespace {

// Plays the PSG by walking from one edge to the next and sending each change of level to the step
// buffers. write and configure first run the chip up to their time and then change registers or
// levels, so the old settings hold until then. A new level is sent at the start of the next run.
// close_frame runs to the end of the frame and moves the times back, ready for the next one.
constexpr s32 VOLUMES[16] = {1516, 1205, 957, 760, 603, 479, 381, 303,
                             240,  191,  152, 120, 96,  76,  60,  0};

void send(PlainPsg& psg, int c, u32 time, s32 wave) {
    for (int side = 0; side < 2; ++side) {
        const s32 out = psg.level[c][side] * wave;
        if (out == psg.last[c][side]) continue;
        stepbuf_add_step_linear(psg.buffers[side], time, out - psg.last[c][side]);
        psg.last[c][side] = out;
    }
}

void run_tone(PlainPsg& psg, int c, u32 end) {
    send(psg, c, psg.clocks, psg.polarity[c]);
    // Read as signed, because close_frame can take an edge below zero. That happens when `clocks`
    // was rounded up past the end of the frame while an edge before the end was still waiting.
    s32 t = psg.next_edge[c];
    for (; t < s32(end); t += psg.regs[2 * c] * 240) {
        // A period of 1 does not swing but holds the output high, so the volume register alone
        // sets the level.
        psg.polarity[c] = psg.regs[2 * c] > 1 ? -psg.polarity[c] : 1;
        send(psg, c, t, psg.polarity[c]);
    }
    psg.next_edge[c] = t;
}

void run_noise(PlainPsg& psg, u32 end) {
    u32 period = psg.noise_period;
    // 128 stands for the third tone's period, and the noise then takes over that tone's edges too.
    if (period == 128) period = psg.regs[4], psg.next_edge[3] = psg.next_edge[2];
    send(psg, 3, psg.clocks, psg.noise & 1);
    s32 t = psg.next_edge[3];
    for (; t < s32(end); t += period * 240) {
        psg.polarity[3] = -psg.polarity[3];
        // The register shifts on rising edges only, once in two periods.
        if (psg.polarity[3] < 0) continue;
        // With two taps, exactly one bit set is the same as their exclusive or.
        const u32 white = std::popcount(psg.noise & psg.taps) == 1;
        psg.noise = psg.noise >> 1 | (psg.regs[6] & 4 ? white : psg.noise & 1) << (psg.width - 1);
        send(psg, 3, t, psg.noise & 1);
    }
    psg.next_edge[3] = t;
}

void run(PlainPsg& psg, u32 end) {
    if (end <= psg.clocks) return;
    // The noise goes first, because it may need the third tone's next edge from before run_tone
    // moves it.
    run_noise(psg, end);
    for (int c = 0; c < 3; ++c) run_tone(psg, c, end);
    // Rounds up to the next multiple of 240 clocks: from 0, a run to 1000 leaves `clocks` at 1200,
    // and a further run to 1200 or less does nothing.
    psg.clocks += (end - psg.clocks + 239) / 240 * 240;
}

void set_level(PlainPsg& psg, int c) {
    for (int side = 0; side < 2; ++side) {
        psg.level[c][side] = VOLUMES[psg.regs[2 * c + 1]] * psg.gain[c][side] / 100;
    }
}

}  // namespace

// All gains start at zero, so nothing is heard until configure has been called.
void PlainPsg::power_on(StepBuffer* left, StepBuffer* right, bool sixteen_bits) {
    *this = {};
    taps = sixteen_bits ? 9 : 6;
    width = sixteen_bits ? 16 : 15;
    for (int c = 0; c < 4; ++c) regs[2 * c] = 1, regs[2 * c + 1] = 15, polarity[c] = 1;
    noise = 0x8000;
    noise_period = 16;
    buffers[0] = left;
    buffers[1] = right;
}

void PlainPsg::write(u32 time, u8 data) {
    run(*this, time);
    // A byte without the top bit goes to the register chosen last.
    if (data & 0x80) latched = data >> 4 & 7;
    u32& reg = regs[latched];
    if (latched == 6) {
        // Any write here restarts the shift register. The low two bits give 16, 32, 64 or 128, the
        // last of which run_noise takes as the third tone's period.
        reg = data & 15, noise = 0x8000, noise_period = 16 << (data & 3);
    } else if (latched % 2) {
        reg = data & 15;
        set_level(*this, latched / 2);
    } else {
        // The first byte sets the low four bits and a second the upper six: 0x8E and then 0x0F
        // give 0x0FE.
        reg = data & 0x80 ? (reg & 0x3F0) | (data & 15) : (data & 0x3F) << 4 | (reg & 15);
        // With a period of zero, the loop in run_tone would stay at the same edge for good.
        if (reg == 0) reg = 1;
    }
}

void PlainPsg::configure(u8 mask, s32 gain_percent, u32 time, int noise_shift) {
    run(*this, time);
    for (int c = 0; c < 4; ++c) {
        const int left_bit = c + 4, right_bit = c;
        gain[c][0] = (mask >> left_bit & 1 ? gain_percent : 0) << (c == 3 ? noise_shift : 0);
        gain[c][1] = (mask >> right_bit & 1 ? gain_percent : 0) << (c == 3 ? noise_shift : 0);
        set_level(*this, c);
    }
}

void PlainPsg::close_frame(u32 clocks_in_frame) {
    run(*this, clocks_in_frame);
    for (u32& edge : next_edge) edge -= clocks_in_frame;
    // run has brought `clocks` to the end of the frame or beyond, so this cannot wrap.
    clocks -= clocks_in_frame;
}
