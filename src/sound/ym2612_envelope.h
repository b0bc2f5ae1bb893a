// The envelope generator of a YM2612 operator, with its SSG-EG repeat modes.
#pragma once

#include <algorithm>
#include <array>

#include "sound/fm_operator.h"
#include "sound/ym2612.h"

// Rates are counted from 32, so that key scaling cannot lift a rate of 0 into motion.
constexpr u32 YM2612_RATE_BASE = 32;
constexpr u32 YM2612_RATE_MAX = YM2612_RATE_BASE + 62;  // from here on an attack is instant

// In SSG-EG mode the envelope covers only the louder half of its range, four times as fast.
constexpr s32 YM2612_SSG_END = 512;
constexpr s32 YM2612_SSG_SPEED = 4;

inline constexpr auto ym2612_eg_rates = [] {
    std::array<FmRate, 128> table{};
    for (int index = 0; index < 128; ++index) {
        const int rate = std::max(index - int{YM2612_RATE_BASE}, 0);
        int row = rate < 48 ? rate % 4 : std::min<int>(rate - 44, FM_ROW_EIGHTS);
        if (rate < 8) row = rate < 2 ? FM_ROW_STILL : rate < 6 ? 0 : 2;
        table[index] = {static_cast<u8>(std::max(11 - rate / 4, 0)), static_cast<u8>(row)};
    }
    return table;
}();

inline bool ym2612_attack_is_instant(const Ym2612Slot& slot) {
    return slot.rates[YM2612_EG_ATTACK] + slot.rate_key_offset >= YM2612_RATE_MAX;
}

// An instant attack happens at key-on or not at all.
inline FmRate ym2612_rate(const Ym2612Slot& slot, Ym2612EgState state) {
    if (state == YM2612_EG_ATTACK && ym2612_attack_is_instant(slot)) return {0, FM_ROW_STILL};
    return ym2612_eg_rates[slot.rates[state] + slot.rate_key_offset];
}

inline bool ym2612_is_held(const Ym2612Slot& slot) { return slot.eg_state > YM2612_EG_RELEASE; }
inline bool ym2612_has_ssg(const Ym2612Slot& slot) { return slot.ssg_mode & YM2612_SSG_ENABLE; }

inline bool ym2612_is_inverted(const Ym2612Slot& slot) {
    return ym2612_has_ssg(slot) && (slot.ssg_mode & YM2612_SSG_INVERT) != slot.ssg_invert;
}

// The envelope as it is heard.
inline s32 ym2612_shaped_envelope(const Ym2612Slot& slot) {
    if (!ym2612_is_inverted(slot) || !ym2612_is_held(slot)) return slot.envelope;
    return (YM2612_SSG_END - slot.envelope) & YM2612_ENVELOPE_MAX;
}

inline void ym2612_refresh_env_out(Ym2612Slot& slot) {
    slot.env_out = slot.total_level + ym2612_shaped_envelope(slot);
}

inline void ym2612_end_attack(Ym2612Slot& slot) {
    slot.envelope = 0;
    slot.eg_state = slot.sustain_level ? YM2612_EG_DECAY : YM2612_EG_SUSTAIN;
}

// The attack starts from wherever the envelope is.
inline void ym2612_start_attack(Ym2612Slot& slot) {
    slot.eg_state = YM2612_EG_ATTACK;
    if (slot.envelope == 0 || ym2612_attack_is_instant(slot)) ym2612_end_attack(slot);
}

inline void ym2612_end_release(Ym2612Slot& slot) {
    slot.envelope = YM2612_ENVELOPE_MAX;
    slot.eg_state = YM2612_EG_OFF;
}

inline void ym2612_csm_key_on(Ym2612Slot& slot) {
    if (ym2612_chip.csm_key) return;
    slot.phase = 0;
    slot.ssg_invert = 0;
    ym2612_start_attack(slot);
    ym2612_refresh_env_out(slot);
}

// An inverted envelope is released from the level that was being heard.
inline void ym2612_csm_key_off(Ym2612Slot& slot) {
    if (!ym2612_is_held(slot)) return;
    slot.envelope = ym2612_shaped_envelope(slot);
    slot.eg_state = YM2612_EG_RELEASE;
    if (ym2612_has_ssg(slot) && slot.envelope >= YM2612_SSG_END) ym2612_end_release(slot);
    ym2612_refresh_env_out(slot);
}

inline void ym2612_key_on(Ym2612Slot& slot) {
    ym2612_csm_key_on(slot);
    slot.key = true;
}

inline void ym2612_key_off(Ym2612Slot& slot) {
    if (!ym2612_chip.csm_key) ym2612_csm_key_off(slot);
    slot.key = false;
}

// The envelope can change only on ticks whose counter has these bits clear.
inline u32 ym2612_envelope_due_mask(const Ym2612Slot& slot) {
    const bool faded = slot.eg_state == YM2612_EG_SUSTAIN && slot.envelope == YM2612_ENVELOPE_MAX;
    if (faded || slot.eg_state == YM2612_EG_OFF) return FM_DUE_NEVER;
    return ym2612_rate(slot, slot.eg_state).due_mask();
}

// One tick that is due.
inline void ym2612_step_envelope(Ym2612Slot& slot, u32 counter) {
    if (slot.eg_state == YM2612_EG_OFF) return;
    const FmRate rate = ym2612_rate(slot, slot.eg_state);
    const s32 step = fm_envelope_steps[rate.row][rate.column(counter)];
    const bool ssg = ym2612_has_ssg(slot);

    if (slot.eg_state == YM2612_EG_ATTACK) {
        slot.envelope += ~slot.envelope * step >> 4;
        if (slot.envelope <= 0) ym2612_end_attack(slot);
    } else {
        if (!ssg) {
            slot.envelope += step;
        } else if (slot.envelope < YM2612_SSG_END) {
            slot.envelope += YM2612_SSG_SPEED * step;
        }

        if (slot.eg_state == YM2612_EG_DECAY) {
            if (slot.envelope >= slot.sustain_level) slot.eg_state = YM2612_EG_SUSTAIN;
        } else if (slot.eg_state == YM2612_EG_RELEASE) {
            if (slot.envelope >= (ssg ? YM2612_SSG_END : YM2612_ENVELOPE_MAX)) {
                ym2612_end_release(slot);
            }
        } else if (!ssg) {
            slot.envelope = std::min(slot.envelope, YM2612_ENVELOPE_MAX);
        }
    }
    ym2612_refresh_env_out(slot);
}

// Acts before every sample on an envelope at the end of its SSG-EG range. Returns whether the next
// sample will change something again, even without a tick in between.
inline bool ym2612_step_ssg(Ym2612Slot& slot) {
    if (!ym2612_has_ssg(slot) || slot.envelope < YM2612_SSG_END || !ym2612_is_held(slot)) {
        return false;
    }
    const bool hold = slot.ssg_mode & YM2612_SSG_HOLD;
    const bool alternate = slot.ssg_mode & YM2612_SSG_ALTERNATE;
    const bool attacking = slot.eg_state == YM2612_EG_ATTACK;

    if (hold) {
        if (alternate) slot.ssg_invert = YM2612_SSG_INVERT;
        if (!attacking && !ym2612_is_inverted(slot)) slot.envelope = YM2612_ENVELOPE_MAX;
    } else {
        if (alternate) {
            slot.ssg_invert ^= YM2612_SSG_INVERT;
        } else {
            slot.phase = 0;
        }
        if (!attacking) ym2612_start_attack(slot);
    }
    ym2612_refresh_env_out(slot);
    return !hold && slot.envelope >= YM2612_SSG_END;
}
