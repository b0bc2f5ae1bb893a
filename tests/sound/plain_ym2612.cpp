// The YM2612, a sample at a time.
#include <algorithm>

#include "common/config.h"
#include "sound/plain_tables.h"
#include "sound/ym2612_pitch.h"

namespace {

using Slot = PlainYm2612::Slot;
using Channel = PlainYm2612::Channel;

// Held in the step of a channel's first slot to say that the channel's steps and key offsets are
// out of date; sample then calls refresh, which overwrites it. A real step can't look like this,
// being at most 0x1FFFF * 30 / 2.
constexpr u32 MARKED = ~0u;

// A shift of 11 steps once in 2048 counts; from rate 36 it falls by one for every four rates, down
// to 0 at 76. Row 18 serves rates under 34 and also attacks from 94 up, which attack() finishes
// itself by clearing the envelope.
void update_pair(Slot& s, int kind) {
    const int i = s.rate[kind] + s.key_offset;
    const int row = i < 34 ? 18 : i < 38 ? 0 : i < 40 ? 2 : i < 80 ? i % 4 : i < 92 ? i - 76 : 16;
    s.pair[kind] = {u8(i < 36 ? 11 : i < 76 ? 10 - (i - 36) / 4 : 0), u8(row * 8)};
    if (kind == 0 && i >= 94) s.pair[kind] = {0, 144};
}

bool flipped(const Slot& s) { return s.ssg & 8 && (s.ssg & 4) != s.ssg_invert; }

void set_out(Slot& s, bool inverted) {
    // Inversion turns 0 into 512 and 512 into 0, within ten bits. env_out is a stored copy, so
    // whatever changes the envelope, the total level or the inversion has to come back here.
    s.env_out = s.total_level + (inverted ? (512 - s.envelope) & 0x3FF : s.envelope);
}

u8 after_attack(const Slot& s) { return s.sustain_level ? DECAY : SUSTAIN; }

void attack(Slot& s) {
    if (s.rate[0] + s.key_offset >= 94) s.envelope = 0;
    s.state = s.envelope > 0 ? u8{ATTACK} : after_attack(s);
}

void press(Slot& s) {
    s.phase = s.ssg_invert = 0;
    attack(s);
    set_out(s, flipped(s));
}

void stop_at(Slot& s, s32 limit) {
    if (s.envelope >= limit) s.envelope = 1023, s.state = OFF;
    set_out(s, false);
}

void let_go(Slot& s) {
    if (s.state <= RELEASE) return;
    s.state = RELEASE;
    // Release runs uninverted, so the envelope takes over the level that was heard: 100 becomes
    // 412.
    if (flipped(s)) s.envelope = (512 - s.envelope) & 0x3FF;
    if (s.ssg & 8) stop_at(s, 512);
}

void end_csm(PlainYm2612& chip) {
    for (Slot& s : chip.channels[2].slot) {
        if (!s.key) let_go(s);
    }
    chip.csm_key = 0;
}

void tick(Slot& s, u32 counter) {
    if (s.state == OFF) return;
    // This gives 0 for attack, 1 for decay, 2 for sustain and 3 for release, the order in which
    // write fills the rates.
    const PlainRate rate = s.pair[ATTACK - s.state];
    if (!plain_is_due(rate, counter)) return;
    const s32 inc = plain_increment(rate.select / 8, rate, counter);
    if (s.state == ATTACK) {
        // The fall is proportional to the envelope: with inc at 1, 1023 drops by 64. The shift
        // rounds down, so even 3 drops by 1 and the attack can reach 0.
        s.envelope += inc * (-s.envelope - 1) >> 4;
        if (s.envelope <= 0) s.envelope = 0, s.state = after_attack(s);
        return set_out(s, flipped(s));
    }
    const bool ssg = s.ssg & 8;
    const bool moves = !ssg || s.envelope < 512;
    // With ssg on, the envelope moves four times as far and stops at 512 or just past it, where
    // step_ssg takes over.
    if (moves) s.envelope += ssg ? 4 * inc : inc;
    if (s.state == RELEASE) return stop_at(s, ssg ? 512 : 1023);
    if (s.state == SUSTAIN && !ssg) s.envelope = std::min(s.envelope, 1023);
    if (moves) set_out(s, flipped(s));
    if (s.envelope >= s.sustain_level) s.state = SUSTAIN;
}

void step_ssg(Slot& s) {
    if (!(s.ssg & 8) || s.envelope < 512 || s.state <= RELEASE) return;
    // Case 0 restarts the wave, 2 turns the envelope over for the next pass, and 3 leaves it
    // turned over. Bit 0 then decides what follows: clear attacks again, set holds, at silence
    // unless flipped.
    switch (s.ssg & 3) {
        case 0: s.phase = 0; break;
        case 2: s.ssg_invert ^= 4; break;
        case 3: s.ssg_invert = 4; break;
    }
    if (s.state != ATTACK && !(s.ssg & 1)) attack(s);
    if (s.state != ATTACK && s.ssg & 1 && !flipped(s)) s.envelope = 1023;
    set_out(s, flipped(s));
}

u8 key_code_of(u32 block, u32 top_bits) {
    return block << 2 | (top_bits < 7 ? 0 : std::min(top_bits - 6, 3u));
}

// The block and high bits wait in the latch until the low byte arrives, so the whole frequency
// changes at once.
void set_frequency(u8 latch, u8 low, u8& key_code, u32& base_step, u32& block_fnumber) {
    const u32 fnumber = (latch & 7) << 8 | low, block = latch >> 3;
    key_code = key_code_of(block, fnumber >> 7);
    base_step = fnumber << 6 >> (7 - block);
    block_fnumber = block << 11 | fnumber;
}

// Which of channel 3's own frequencies a slot plays, or -1 for the channel's.
int special_index(const PlainYm2612& chip, int c, int k) {
    return c == 2 && chip.mode & 0xC0 ? std::array{1, 0, 2, -1}[k] : -1;
}

u32 step_of(const PlainYm2612& chip, int c, int k, u32 key_code, u32 base) {
    const u32 detuned = chip.detune[chip.detune_record[c][k].row][key_code] + base;
    // A detuned sum below 0 wraps round in 17 bits: 1 below a base of 0 gives 0x1FFFF.
    return (detuned & 0x1FFFF) * chip.channels[c].slot[k].multiple >> 1;
}

void refresh(PlainYm2612& chip, int c) {
    Channel& ch = chip.channels[c];
    for (int k = 0; k < 4; ++k) {
        const int special = special_index(chip, c, k);
        const u32 code = special < 0 ? ch.key_code : chip.ch3_key_code[special];
        const u32 base = special < 0 ? ch.base_step : chip.ch3_base_step[special];
        Slot& s = ch.slot[k];
        s.step = step_of(chip, c, k, code, base);
        if (s.key_offset == code >> s.key_shift) continue;
        s.key_offset = code >> s.key_shift;
        for (int kind = 0; kind < 4; ++kind) update_pair(s, kind);
    }
}

void step_phase(PlainYm2612& chip, int c, int k) {
    Channel& ch = chip.channels[c];
    const int special = special_index(chip, c, k);
    const u32 word = special < 0 ? ch.block_fnumber : chip.ch3_block_fnumber[special];
    const u32 half = chip.lfo_pm % 16;
    // The first 16 positions add the table's value and the other 16 subtract it, each half running
    // up the table and back. word is doubled for finer steps, hence 5 in the shift below where
    // set_frequency has 6.
    const s32 size = ym2612_pm_table[word >> 4 & 0x7F][ch.pm_depth / 32][std::min(half, 15 - half)];
    const u32 g = word * 2 + (chip.lfo_pm < 16 ? size : -size);
    const u32 block = g >> 12 & 7, f = g & 0xFFF;
    ch.slot[k].phase += size
                            ? step_of(chip, c, k, key_code_of(block, f >> 8), f << 5 >> (7 - block))
                            : ch.slot[k].step;
}

s32 compute(PlainYm2612& chip, int c) {
    // Where an output goes: an operator's input, the next sample's delay, the channel's sum, or
    // three places at once. Slot 1, the third operator, is worked out before slot 2, the second,
    // so what the second sends it waits in DELAY for a sample. Algorithm 0 chains 1 to 2, 2
    // through DELAY to 3, and 3 to 4.
    enum Wire { IN2, IN3, IN4, DELAY, OUT, ALL };
    static constexpr struct {
        Wire op1, op2, op3, delayed;
    } routes[] = {{IN2, DELAY, IN4, IN3}, {DELAY, DELAY, IN4, IN3}, {IN4, DELAY, IN4, IN3},
                  {IN2, DELAY, IN4, IN4}, {IN2, OUT, IN4, DELAY},   {ALL, OUT, OUT, IN3},
                  {IN2, OUT, OUT, DELAY}, {OUT, OUT, OUT, DELAY}};

    Channel& ch = chip.channels[c];
    const auto output = [&](int k, u32 index) {
        const Slot& s = ch.slot[k];
        return plain_operator(index, 4 * (s.env_out + (chip.lfo_am >> ch.am_shift & s.am_mask)), 2);
    };
    const auto& route = routes[ch.algorithm];
    s32 wire[6] = {};
    wire[route.delayed] = ch.delay;

    const s32 fed_back = ch.feedback ? (ch.feedback_out[0] + ch.feedback_out[1]) << ch.feedback : 0;
    ch.feedback_out[0] = ch.feedback_out[1];
    // This is the first operator's output of the sample before; the new one, found below, is
    // passed on a sample later.
    wire[route.op1] += ch.feedback_out[0];
    if (route.op1 == ALL) wire[IN2] = wire[IN4] = wire[DELAY] = wire[ALL];
    ch.feedback_out[1] = output(0, (fed_back + ch.slot[0].phase) >> 10);
    wire[route.op3] += output(1, (ch.slot[1].phase >> 10) + (wire[IN3] >> 1));
    wire[route.op2] += output(2, (ch.slot[2].phase >> 10) + (wire[IN2] >> 1));
    wire[OUT] += output(3, (ch.slot[3].phase >> 10) + (wire[IN4] >> 1));
    ch.delay = wire[DELAY];

    for (int k = 0; k < 4; ++k) step_phase(chip, c, k);
    return std::clamp(wire[OUT], -8192, 8192);
}

void write_keys(PlainYm2612& chip, u8 v) {
    if ((v & 3) == 3) return;
    for (int op = 0; op < 4; ++op) {
        // Key bits count the operators in order, but slots are stored in register order, with the
        // second and third changed over.
        Slot& s = chip.channels[(v & 3) + (v & 4 ? 3 : 0)].slot[std::array{0, 2, 1, 3}[op]];
        const u8 down = v >> (4 + op) & 1;
        // While csm_key is set the timer has already pressed the slots, so just the key is
        // recorded, and end_csm releases those left up.
        if (down != s.key && !chip.csm_key) down ? press(s) : let_go(s);
        s.key = down;
    }
}

void write_mode(PlainYm2612& chip, u32 reg, u8 v) {
    if (reg == 0x22 && v & 8) chip.lfo_period = std::array{108, 77, 71, 67, 62, 44, 8, 5}[v & 7];
    if (reg == 0x22 && !(v & 8)) {
        chip.lfo_period = chip.lfo_timer = chip.lfo_counter = chip.lfo_pm = 0;
        chip.lfo_am = 126;
    }
    if (reg == 0x24) chip.a_value = (chip.a_value & 3) | v << 2;
    if (reg == 0x25) chip.a_value = (chip.a_value & 0x3FC) | (v & 3);
    if (reg == 0x26) chip.b_value = v;
    // Periods are in samples: an a_value of 1023 gives 1, a b_value of 255 gives 16. A running
    // count isn't touched until it runs out or its enable bit rises.
    chip.a_period = 1024 - chip.a_value;
    chip.b_period = (256 - chip.b_value) * 16;
    if (reg == 0x27) {
        if ((v ^ chip.mode) & 0xC0) chip.channels[2].slot[0].step = MARKED;
        if (v >> 6 != 2 && chip.csm_key) end_csm(chip);
        if (v & ~chip.mode & 1) chip.a_count = chip.a_period;
        if (v & ~chip.mode & 2) chip.b_count = chip.b_period;
        chip.status &= ~(v >> 4);
        chip.mode = v;
    }
    if (reg == 0x28) write_keys(chip, v);
    if (reg == 0x2A) chip.dac_sample = (v - 128) * 64;
    if (reg == 0x2B) chip.dac_enable = v & 0x80;
}

}  // namespace

void PlainYm2612::power_on() {
    *this = {};
    for (int row = 0; row < 8; ++row) std::ranges::copy(ym2612_detune_table[row], detune[row]);
    reset();
}

void PlainYm2612::reset() {
    const u16 latched = address;
    eg_timer = eg_counter = a_count = b_count = csm_key = dac_enable = dac_sample = 0;
    for (const u32 reg : {0x22, 0x24, 0x25, 0x26}) write(reg, 0);
    write(0x27, 0x30);
    for (Channel& ch : channels) {
        ch.feedback_out[0] = ch.feedback_out[1] = ch.delay = 0;
        for (Slot& s : ch.slot) {
            s.step = MARKED;
            s.phase = s.ssg_invert = s.key = s.state = 0;
            s.envelope = s.env_out = 1023;
        }
    }
    // Counting down writes the latches at 0xA4 and 0xAC before the low bytes that use them. 0xC0
    // opens both sides.
    for (u32 reg = 0xB6; reg >= 0x30; --reg) {
        for (const u32 bank : {0, 0x100}) write(bank | reg, reg >= 0xB4 ? 0xC0 : 0);
    }
    address = latched;
}

void PlainYm2612::write(u32 reg, u8 v) {
    address = reg;
    if ((reg & 0x1F0) == 0x20) return write_mode(*this, reg, v);
    if ((reg & 3) == 3) return;
    const int n = reg & 3, c = n + (reg >> 8) * 3, k = reg >> 2 & 3;
    Channel& ch = channels[c];
    Slot& s = ch.slot[k];
    const u32 group = reg & 0xF0;

    if (group == 0x30) {
        s.multiple = v & 15 ? 2 * (v & 15) : 1;
        detune_record[c][k].row = v >> 4 & 7;
        ch.slot[0].step = MARKED;
    }
    if (group == 0x40) s.total_level = (v & 0x7F) * 8;
    if (group == 0x90) s.ssg = v & 15;
    if (group == 0x40 || (group == 0x90 && s.state > RELEASE)) {
        // A released slot already holds its level the plain way up, so inversion applies just to a
        // keyed one.
        set_out(s, flipped(s) && s.state > RELEASE);
    }
    if (group == 0x50 && s.key_shift != 3 - (v >> 6)) {
        s.key_shift = 3 - (v >> 6);
        ch.slot[0].step = MARKED;
    }
    if (group == 0x60) s.am_mask = v & 0x80 ? ~0u : 0;
    if (group == 0x80) {
        s.sustain_level = v >> 4 == 15 ? 992 : (v >> 4) * 32;
        if (s.state == DECAY && s.envelope >= s.sustain_level) s.state = SUSTAIN;
    }
    if (group >= 0x50 && group <= 0x80) {
        const int kind = (group - 0x50) / 16;
        s.rate[kind] = kind == 3 ? 34 + 4 * (v & 15) : v & 31 ? 32 + 2 * (v & 31) : 0;
        update_pair(s, kind);
    }
    if (group == 0xA0 && k == 0) {
        set_frequency(fnum_latch, v, ch.key_code, ch.base_step, ch.block_fnumber);
        ch.slot[0].step = MARKED;
    }
    if (group == 0xA0 && k == 1) fnum_latch = v & 0x3F;
    if ((reg & 0x1FC) == 0xA8) {
        set_frequency(ch3_latch, v, ch3_key_code[n], ch3_base_step[n], ch3_block_fnumber[n]);
        channels[2].slot[0].step = MARKED;
    }
    if ((reg & 0x1FC) == 0xAC) ch3_latch = v & 0x3F;
    if (group == 0xB0 && k == 0) ch.algorithm = v & 7, ch.feedback = v >> 3 & 7;
    if (group == 0xB0 && k == 1) {
        ch.pm_depth = (v & 7) * 32;
        ch.am_shift = std::array{8, 3, 1, 0}[v >> 4 & 3];
        // A mask rather than a switch: with dac_bits at 9 it is -32, which drops the five lowest
        // bits, while 0 mutes the side.
        pan[c][0] = v & 0x80 ? -(1 << (14 - sys_config.dac_bits)) : 0;
        pan[c][1] = v & 0x40 ? -(1 << (14 - sys_config.dac_bits)) : 0;
    }
}

PlainLevels PlainYm2612::sample() {
    PlainLevels out{};
    for (int c = 0; c < 6; ++c) {
        if (channels[c].slot[0].step == MARKED) refresh(*this, c);
        for (Slot& s : channels[c].slot) step_ssg(s);
        // compute also advances the phases, so those of channel 6 stand still while the DAC plays
        // in its place.
        const s32 level = c == 5 && dac_enable ? dac_sample : compute(*this, c);
        out.left += level & pan[c][0];
        out.right += level & pan[c][1];
    }

    if (lfo_period && ++lfo_timer >= lfo_period) {
        lfo_timer = 0;
        lfo_counter = (lfo_counter + 1) & 127;
        // Falls from 126 to 0 and climbs back over the 128 counts, while lfo_pm moves on every
        // four.
        lfo_am = 2 * (lfo_counter < 64 ? lfo_counter ^ 63 : lfo_counter & 63);
        lfo_pm = lfo_counter >> 2;
    }
    if (++eg_timer == 3) {
        eg_timer = 0;
        ++eg_counter;
        for (Channel& ch : channels) {
            for (Slot& s : ch.slot) tick(s, eg_counter);
        }
    }

    // csm_key is 1 in the sample when the timer runs out and 2 in the next, when end_csm lets the
    // slots go. If the timer runs out again in that next sample, it is back at 1 and the slots
    // stay pressed.
    csm_key <<= 1;
    if (mode & 1 && --a_count <= 0) {
        if (mode & 4) status |= 1;
        a_count = a_period;
        for (Slot& s : channels[2].slot) {
            if (mode >> 6 == 2 && !s.key && !csm_key) press(s);
        }
        if (mode >> 6 == 2) csm_key = 1;
    }
    if (csm_key & 2) end_csm(*this);
    return out;
}

void PlainYm2612::end_batch(s32 samples) {
    // A stopped timer doesn't count. Adding the period below keeps the overshoot, so later batches
    // stay on time, and one batch sets the flag at most once.
    if (!(mode & 2) || (b_count -= samples) > 0) return;
    if (mode & 8) status |= 2;
    b_count += b_period;
}
