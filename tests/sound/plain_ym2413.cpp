// The YM2413, a sample at a time.
#include <algorithm>

#include "sound/plain_tables.h"
#include "sound/ym2413.h"

namespace {

using Slot = PlainYm2413::Slot;
using Channel = PlainYm2413::Channel;

// Turns a rate into how often the envelope steps (shift) and which row of step sizes it uses
// (select, eight times the row). From 16 to 67 the interval halves every four rates: 16 steps once
// in 8192 counts, 67 once in 2. From 68 up there is a step at each count, and below 16 row 14
// makes tick stand still.
PlainRate pair_of(int r) {
    if (r < 16) return {0, 14 * 8};
    if (r < 68) return {u8(13 - (r - 16) / 4), u8((r & 3) * 8)};
    return {0, u8((r < 72 ? 4 + (r & 3) : r < 76 ? 8 + (r & 3) : 12) * 8)};
}

void update_pair(Slot& s, int kind) {
    const int r = s.rate[kind] + s.key_offset;
    // Row 13 makes tick add twice the complement of the envelope, which takes it to 0 or below in
    // one step, so such an attack ends at once.
    s.pair[kind] = kind == 0 && r >= 78 ? PlainRate{0, 104} : pair_of(r);
}

void set_rate(Slot& s, int kind, int field) {
    s.rate[kind] = field ? 16 + 4 * field : 0;
    update_pair(s, kind);
}

void update_rates(Channel& ch, Slot& s) {
    s.step = s.multiple * ch.base_step;
    if (s.key_offset != ch.key_code >> s.rate_shift) {
        s.key_offset = ch.key_code >> s.rate_shift;
        for (int kind = 0; kind < 3; ++kind) update_pair(s, kind);
    }
    s.held = pair_of((ch.sustain_on ? 36 : 44) + s.key_offset);
    s.damp = pair_of(68 + s.key_offset);
}

void set_level(Channel& ch, Slot& s, s32 total_level) {
    s.total_level = total_level;
    s.level_sum = total_level + (ch.key_level >> s.level_shift);
}

void apply_byte(Channel& ch, int n, u8 v) {
    Slot& s = ch.slot[n & 1];
    if (n < 2) {
        const int mult = v & 15;
        // Multiples are kept doubled so that 0 can mean a half: 1 gives 2, 11 gives 20, 12 and 13
        // give 24, 15 gives 30.
        s.multiple = mult == 0 ? 1 : mult <= 10 ? 2 * mult : mult >= 14 ? 30 : 2 * (mult & ~1);
        s.rate_shift = v & 0x10 ? 0 : 2;
        s.sustained = v & 0x20;
        s.vibrato = v & 0x40;
        s.am_mask = v & 0x80 ? ~0u : 0;
        update_rates(ch, s);
    } else if (n < 4) {
        s.level_shift = v >> 6 ? 3 - (v >> 6) : 31;
        set_level(ch, s, n == 2 ? (v & 0x3F) * 2 : s.total_level);
        if (n == 2) return;
        ch.slot[0].wave = (v >> 3 & 1) * 1024;
        ch.slot[1].wave = (v >> 4 & 1) * 1024;
        ch.slot[0].feedback_shift = v & 7 ? (v & 7) + 8 : 0;
    } else if (n < 6) {
        set_rate(s, 0, v >> 4);
        set_rate(s, 1, v & 15);
    } else {
        s.sustain_level = 8 * (v >> 4);
        set_rate(s, 2, v & 15);
    }
}

void apply_patch(PlainYm2413& chip, int c, int row) {
    for (int n = 0; n < 8; ++n) apply_byte(chip.channels[c], n, chip.patches[row][n]);
}

void key(Slot& s, u32 bit, bool down) {
    if (down) {
        // A new note first damps what is left of the old one; tick starts the attack once the
        // envelope is at 255. Bit 1 comes from the channel register and bit 2 from the rhythm
        // register, and the slot lets go when both are clear.
        if (!s.key) s.state = DAMP;
        s.key |= bit;
    } else if (s.key) {
        s.key &= ~bit;
        if (!s.key && s.state > RELEASE) s.state = RELEASE;
    }
}

void write_rhythm(PlainYm2413& chip, u8 v) {
    Channel* const ch = chip.channels;
    for (int c = 6; c < 9; ++c) {
        if (v & ~chip.rhythm & 0x20) {
            apply_patch(chip, c, c + 10);
            // In rhythm mode the first slots of channels 7 and 8 are drums of their own, so their
            // level comes from the upper half of the volume byte instead of the patch.
            if (c > 6) set_level(ch[c], ch[c].slot[0], (chip.patch_volume[c] >> 4) * 8);
        }
        if (~v & chip.rhythm & 0x20) apply_patch(chip, c, chip.patch_volume[c] >> 4);
    }
    for (int i = 0; i < 6; ++i) {
        key(ch[6 + i / 2].slot[i % 2], 2, v & 0x20 && v >> std::array{4, 4, 0, 3, 2, 1}[i] & 1);
    }
    // Stored last, because the tests above find bit 5 changing by comparing with the old value.
    chip.rhythm = v & 0x3F;
}

void set_word(Channel& ch, u32 word) {
    constexpr int base[] = {0, 48, 64, 74, 80, 86, 90, 94, 96, 100, 102, 104, 106, 108, 110, 112};
    if (word == ch.block_fnumber) return;
    const int block = word >> 9;
    ch.block_fnumber = word;
    ch.key_code = word >> 8;
    ch.key_level = std::max(0, base[word >> 5 & 15] - 16 * (7 - block));
    ch.base_step = (2 * word & 0x3FF) * 4096 >> (7 - block);
    for (Slot& s : ch.slot) {
        set_level(ch, s, s.total_level);
        update_rates(ch, s);
    }
}

void tick(const Channel& ch, Slot& s, bool releases, u32 counter) {
    if (s.state == OFF || (s.state == SUSTAIN && s.sustained)) return;
    // A melodic modulator isn't allowed to release: its envelope stays where it was at key up
    // while the carrier fades.
    if (s.state == RELEASE && !releases) return;
    const PlainRate after_key = s.sustained && !ch.sustain_on ? s.pair[2] : s.held;
    const PlainRate rate =
        std::array{after_key, s.pair[2], s.pair[1], s.pair[0], s.damp}[s.state - 1];
    if (!plain_is_due(rate, counter)) return;

    const int row = rate.select / 8;
    const s32 inc = row == 14 ? 0 : row == 13 ? 8 : plain_increment(row, rate, counter);
    if (s.state == ATTACK) {
        s.envelope += ~s.envelope * inc >> 2;
        if (s.envelope <= 0) s.envelope = 0, s.state = DECAY;
        return;
    }
    s.envelope += inc;
    if (s.state == DECAY) {
        if (s.envelope >= s.sustain_level) s.state = SUSTAIN;
    } else if (s.envelope >= 255) {
        s.envelope = 255;
        if (s.state == DAMP) s.phase = 0, s.state = ATTACK;
        if (s.state == RELEASE) s.state = OFF;
    }
}

s32 output(const Slot& s, u32 index, u32 am) {
    if (s.wave && index & 512) return 0;
    // An envelope step is a sixteenth of an octave, so 255 alone is a loss of 4080, past the 2816
    // at which plain_operator returns 0.
    return plain_operator(index, 16 * ((s.am_mask & am) + s.envelope + s.level_sum), 0);
}

s32 compute(Channel& ch, u32 am) {
    auto& [m, c] = ch.slot;
    const s32 sum = m.feedback_shift ? m.feedback_out[0] + m.feedback_out[1] : 0;
    m.feedback_out[0] = m.feedback_out[1];
    // The sum is taken before the history moves on. The carrier below reads feedback_out[0], so it
    // is modulated by the modulator's output of the sample before.
    m.feedback_out[1] = output(m, ((m.phase & 0xFFFF0000) + (sum << m.feedback_shift)) >> 16, am);
    return output(c, ((c.phase & 0xFFFF0000) + (m.feedback_out[0] << 17)) >> 16, am);
}

s32 compute_drums(PlainYm2413& chip, u32 am) {
    auto& [hat, snare] = chip.channels[7].slot;
    auto& [tom, cymbal] = chip.channels[8].slot;
    const bool noise = chip.noise & 1;
    // r1 and r2 mix phase bits of the hat and the cymbal, and pick fixed points of the sine for
    // both. Each of the two therefore depends on the other's pitch, and the snare on the hat's.
    const u32 r1 = ((hat.phase >> 23 ^ hat.phase >> 18) | hat.phase >> 19) & 1;
    const u32 r2 = (cymbal.phase >> 21 | cymbal.phase >> 19) & 1;
    return compute(chip.channels[6], am) +
           output(hat, r1 || r2 ? (noise ? 0x2D0 : 0x234) : (noise ? 0x34 : 0xD0), am) +
           output(snare, (hat.phase >> 24 & 1 ? 0x200 : 0x100) ^ (noise ? 0x100 : 0), am) +
           output(tom, tom.phase >> 16, am) + output(cymbal, r2 ? 0x300 : r1 << 9 | 0x100, am);
}

}  // namespace

void PlainYm2413::power_on() {
    *this = {};
    for (u32 i = 0; i < 1024; ++i) fnum_steps[i] = i * 4096;
    am_step = 0x40000;
    pm_step = 0x4000;
    noise_step = eg_timer_step = eg_timer_period = 0x10000;
    reset();
}

void PlainYm2413::reset() {
    // The writes below overwrite address, so it is put back at the end.
    const u8 latched = address;
    eg_counter = 0;
    noise = 1;
    patches = ym2413_instrument_table;
    for (u32 reg = 0x3F; reg >= 0x10; --reg) write(reg, 0);
    for (Channel& ch : channels) {
        for (Slot& s : ch.slot) s.state = OFF, s.envelope = 255, s.wave = 0;
    }
    address = latched;
}

void PlainYm2413::write(u32 reg, u8 v) {
    address = reg;
    const int n = reg & 15, c = n < 9 ? n : n - 9;
    Channel& ch = channels[c];
    if (reg < 8) {
        patches[0][n] = v;
        for (int i = 0; i < (rhythm & 0x20 ? 6 : 9); ++i) {
            // A patch_volume under 0x10 means instrument 0, the one these registers define. In
            // rhythm mode the top three channels hold drum patches and are left alone.
            if (patch_volume[i] < 0x10) apply_byte(channels[i], n, v);
        }
    }
    if (reg == 0x0E) write_rhythm(*this, v);
    if (reg >> 4 == 1) set_word(ch, (ch.block_fnumber & 0xF00) | v);
    if (reg >> 4 == 2) {
        for (Slot& s : ch.slot) key(s, 1, v & 0x10);
        // Set before set_word, because update_rates reads it to choose the held rate.
        ch.sustain_on = v & 0x20;
        set_word(ch, (v & 15) << 8 | (ch.block_fnumber & 0xFF));
    }
    if (reg >> 4 == 3) {
        set_level(ch, ch.slot[1], (v & 15) * 8);
        if (rhythm & 0x20 && c >= 6) {
            if (c > 6) set_level(ch, ch.slot[0], (v >> 4) * 8);
        } else if ((patch_volume[c] ^ v) & 0xF0) {
            patch_volume[c] = v;
            apply_patch(*this, c, v >> 4);
        }
    }
}

PlainLevels PlainYm2413::sample() {
    am_counter = (am_counter + am_step) % 0xD2000000;
    pm_counter += pm_step;
    const u32 i = am_counter >> 24;
    // The counter's top byte runs from 0 to 209, moving on every 64 samples; the result climbs to
    // 13 and falls back to 0.
    const u32 am = (i < 7 ? 0 : i < 107 ? (i - 3) / 4 : i < 110 ? 26 : 25 - (i - 110) / 4) >> 1;

    const bool drums = rhythm & 0x20;
    s32 sum = drums ? 2 * compute_drums(*this, am) : 0;
    for (int c = 0; c < (drums ? 6 : 9); ++c) sum += compute(channels[c], am);

    ++eg_counter;
    for (int k = 0; k < 18; ++k) {
        Channel& ch = channels[k / 2];
        Slot& s = ch.slot[k % 2];
        // The sound was taken before this loop, so changes here are heard from the next sample on.
        // tick comes before the phase step, so a phase it has just cleared starts one step in.
        tick(ch, s, k % 2 || (drums && k >= 12), eg_counter);

        const int f = s.vibrato ? ch.block_fnumber >> 6 & 7 : 0;
        // With f at 7 the offsets are 7, 3, 0, -3, -7, -3, 0, 3. They are added to the doubled
        // frequency, from where a carry may reach the block bits.
        const int d = std::array{f, f / 2, 0, -f / 2, -f, -f / 2, 0, f / 2}[pm_counter >> 24 & 7];
        const u32 w = 2 * ch.block_fnumber + d;
        s.phase += d ? (fnum_steps[w & 0x3FF] >> (7 - (w >> 10 & 7))) * s.multiple : s.step;
    }
    // A register of 0 would stay 0 for good, which is why reset starts it at 1.
    if (noise & 1) noise ^= 0x800302;
    noise >>= 1;
    return {enable * sum * 2, enable * sum * 2};
}
