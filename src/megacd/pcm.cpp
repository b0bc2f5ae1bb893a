// The PCM chip, run up to the time of each access.
#include "megacd/pcm.h"

#include <array>

#include "common/state_stream.h"
#include "common/timing.h"
#include "common/vectors.h"
#include "cpu68k/cpu68k.h"
#include "megacd/registers.h"
#include "megacd/stereo_output.h"

namespace {

using Output = StereoOutput<AUDIO_BUF_PCM_LEFT>;

constexpr auto& pcm = mcd_state.pcm;

enum Register : u32 {
    REG_ENV,
    REG_PAN,
    REG_FDL,
    REG_FDH,
    REG_LSL,
    REG_LSH,
    REG_ST,
    REG_CTRL,
    REG_OFF,
    REG_POSITIONS = 0x10,  // two bytes a channel, low first
    REG_WAVE_WINDOW = 0x1000,
};

constexpr u8 CTRL_ENABLE = 0x80;
constexpr u8 CTRL_SELECTS_CHANNEL = 0x40;  // otherwise it selects a bank

constexpr u32 BANKS = MCDPCM_WAVE_RAM_SIZE / MCDPCM_BANK_SIZE;
constexpr u32 FRACTION_BITS = 11;
constexpr u32 NOMINAL_CLOCK_RATE = 50'000'000;
constexpr u8 LOOP_MARKER = 0xFF;

bool is_playing(u32 channel) { return pcm.on >> channel & 1; }

u16 wave_address(const McdPcmChannel& channel) { return channel.addr >> FRACTION_BITS; }

// The eight channels side by side, a lane each. Nothing that they read changes while the chip runs
// between two accesses, so a channel that is off is one that neither moves nor sounds.
using u32x8 [[gnu::vector_size(32)]] = u32;
using s32x4 [[gnu::vector_size(16)]] = s32;

struct Voices {
    u32x8 addr;
    u32x8 step;
    s16x8 env;
    s16x8 left_gain, right_gain;
    u16x8 playing;
};

Voices voices_of_channels() {
    Voices voices{};
    for (u32 index = 0; index < MCDPCM_CHANNELS; ++index) {
        const McdPcmChannel& channel = pcm.channels[index];
        voices.addr[index] = channel.addr;
        if (!is_playing(index)) continue;
        voices.step[index] = channel.step;
        voices.env[index] = channel.env;
        voices.left_gain[index] = low_nibble(channel.pan);
        voices.right_gain[index] = high_nibble(channel.pan);
        voices.playing[index] = 0xFFFF;
    }
    return voices;
}

void store_positions(const Voices& voices) {
    for (u32 index = 0; index < MCDPCM_CHANNELS; ++index) {
        pcm.channels[index].addr = voices.addr[index];
    }
}

u16x8 wave_bytes(const Voices& voices) {
    constexpr u32 WAVE_ADDRESS_MASK = MCDPCM_WAVE_RAM_SIZE - 1;
    const u32x8 addresses = voices.addr >> FRACTION_BITS & WAVE_ADDRESS_MASK;
    u16x8 bytes;
    for (u32 index = 0; index < MCDPCM_CHANNELS; ++index) {
        bytes[index] = pcm.wave_ram[addresses[index]];
    }
    return bytes;
}

// Jumping to the loop start takes the place of that sample's step.
[[gnu::noinline]] void jump_to_loop_starts(Voices& voices, u16x8& bytes, u16x8 markers) {
    for (u32 index = 0; index < MCDPCM_CHANNELS; ++index) {
        if (!markers[index]) continue;
        const u16 loop_start = pcm.channels[index].loop_start;
        voices.addr[index] = loop_start << FRACTION_BITS;
        bytes[index] = pcm.wave_ram[loop_start];
    }
}

// Samples are sign and magnitude, with the sign bit set for positive. A loop marker is silent.
s16x8 sample_values(u16x8 bytes) {
    constexpr u16 SIGN = 0x80;
    const auto magnitude = s16x8(bytes & (SIGN - 1));
    const auto negative = s16x8((bytes & SIGN) == 0);
    return ((magnitude ^ negative) - negative) & s16x8(bytes != LOOP_MARKER);
}

// Each channel's share is rounded down on its own. Its level has 15 bits and the gain 4, so the
// share is taken apart at the rounding point to stay within 16 bits.
constexpr int SHARE_SHIFT = 5;

s16x8 shares(s16x8 levels, s16x8 gains) {
    constexpr s16 BELOW_ROUNDING = (1 << SHARE_SHIFT) - 1;
    return (levels >> SHARE_SHIFT) * gains + ((levels & BELOW_ROUNDING) * gains >> SHARE_SHIFT);
}

// The sum of each side's eight lanes.
std::array<s32, 2> sums_of_lanes(s16x8 left, s16x8 right) {
    const auto pairs = [](s16x8 lanes) {
        return (s32x4(u32x4(lanes) << 16) >> 16) + (s32x4(lanes) >> 16);
    };
    const s32x4 l = pairs(left), r = pairs(right);
    const s32x4 halves =
        __builtin_shufflevector(l, r, 0, 4, 1, 5) + __builtin_shufflevector(l, r, 2, 6, 3, 7);
    const s32x4 sums = halves + __builtin_shufflevector(halves, halves, 2, 3, 0, 1);
    return {sums[0], sums[1]};
}

std::array<s32, 2> mix_channels(Voices& voices) {
    u16x8 bytes = wave_bytes(voices);
    const u16x8 markers = (bytes == LOOP_MARKER) & voices.playing;
    voices.addr += voices.step;
    if (any_set(markers)) [[unlikely]] {
        jump_to_loop_starts(voices, bytes, markers);
    }

    const s16x8 levels = sample_values(bytes) * voices.env;
    return sums_of_lanes(shares(levels, voices.left_gain), shares(levels, voices.right_gain));
}

void mcdpcm_render(u32 count) {
    if (pcm.enable) {
        Voices voices = voices_of_channels();
        for (u32 time = 0; time < count; ++time) Output::put(pcm.out, time, mix_channels(voices));
        store_positions(voices);
    } else {
        Output::put(pcm.out, 0, {});
    }
    Output::advance(count);
    pcm.clock += count * MCD_TIMER_UNIT;
}

// A sample that has begun is made whole.
void catch_up() {
    if (cpu_sub.cycle_count <= pcm.clock) return;
    mcdpcm_render((cpu_sub.cycle_count - pcm.clock + MCD_TIMER_UNIT - 1) / MCD_TIMER_UNIT);
}

// A channel that is off waits at its start.
void write_start(u8 page) {
    McdPcmChannel& channel = pcm.channels[pcm.selected];
    channel.start = page << 8 << FRACTION_BITS;
    if (!is_playing(pcm.selected)) channel.addr = channel.start;
}

void write_off_bits(u8 value) {
    pcm.on = ~value;
    for (u32 index = 0; index < MCDPCM_CHANNELS; ++index) {
        if (!is_playing(index)) pcm.channels[index].addr = pcm.channels[index].start;
    }
}

void write_control(u8 value) {
    pcm.enable = value & CTRL_ENABLE;
    if (value & CTRL_SELECTS_CHANNEL) {
        pcm.selected = value % MCDPCM_CHANNELS;
    } else {
        pcm.bank = value % BANKS;
    }
}

template <class Stream>
void mcdpcm_transfer(Stream& stream) {
    for (McdPcmChannel& channel : pcm.channels) {
        stream.u32(channel.addr);
        stream.u32(channel.start);
        stream.u16(channel.loop_start);
        stream.u16(channel.step);
        stream.u8(channel.env);
        stream.u8(channel.pan);
        stream.reserved(2);
    }
    for (s16& level : pcm.out) stream.s16(level);
    stream.u8(pcm.bank);
    stream.u8(pcm.enable);
    stream.u8(pcm.on);
    stream.u8(pcm.selected);
    stream.bytes(pcm.wave_ram);
}

void mcdpcm_sanitize() {
    pcm.bank %= BANKS;
    pcm.selected %= MCDPCM_CHANNELS;
}

}  // namespace

// The Mega CD is tied to the console's lines, so its clock rate follows from the frame rate.
void mcdpcm_init() {
    const u32 lines = sys_standard_lines();
    const double clock_rate =
        audio.frame_rate > 0 ? audio.frame_rate * lines * MCD_CLOCKS_PER_LINE : NOMINAL_CLOCK_RATE;
    Output::set_rate(clock_rate / MCD_TIMER_UNIT);
}

void mcdpcm_reset() {
    pcm = {};
    for (McdPcmChannel& channel : pcm.channels) channel.pan = 0xFF;
    Output::reset();
}

std::span<u8, MCDPCM_BANK_SIZE> mcdpcm_bank_window() {
    return std::span{pcm.wave_ram}.subspan(pcm.bank * MCDPCM_BANK_SIZE).first<MCDPCM_BANK_SIZE>();
}

u8 mcdpcm_read(u32 index) {
    catch_up();
    if (index >= REG_WAVE_WINDOW) return mcdpcm_bank_window()[index % MCDPCM_BANK_SIZE];
    if (index - REG_POSITIONS >= 2 * MCDPCM_CHANNELS) return 0xFF;
    const u16 position = wave_address(pcm.channels[(index - REG_POSITIONS) / 2]);
    return is_odd(index) ? high_byte(position) : low_byte(position);
}

void mcdpcm_write(u32 index, u8 value) {
    catch_up();
    McdPcmChannel& channel = pcm.channels[pcm.selected];
    switch (index) {
        case REG_ENV: channel.env = value; break;
        case REG_PAN: channel.pan = value; break;
        case REG_FDL: set_low_byte(channel.step, value); break;
        case REG_FDH: set_high_byte(channel.step, value); break;
        case REG_LSL: set_low_byte(channel.loop_start, value); break;
        case REG_LSH: set_high_byte(channel.loop_start, value); break;
        case REG_ST: write_start(value); break;
        case REG_CTRL: write_control(value); break;
        case REG_OFF: write_off_bits(value); break;
        default:
            if (index >= REG_WAVE_WINDOW) mcdpcm_bank_window()[index % MCDPCM_BANK_SIZE] = value;
    }
}

// A program that watches the chip to the end of every frame leaves it part of a sample ahead. That
// lead is carried over, or it would pile up in the buffers.
void mcdpcm_end_frame(int samples) {
    const u32 missing = Output::samples_needed(samples);
    if (missing) mcdpcm_render(missing);
    const bool ahead = !missing && pcm.clock > mcd_state.cycles;
    pcm.clock = ahead ? pcm.clock - mcd_state.cycles : 0;
}

void mcdpcm_save_state(StateWriter& stream) { mcdpcm_transfer(stream); }

void mcdpcm_load_state(StateReader& stream) {
    mcdpcm_transfer(stream);
    mcdpcm_sanitize();
}
