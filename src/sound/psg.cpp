// The PSG, run from edge to edge: only a change of a channel's output costs anything.
#include "sound/psg.h"

#include <algorithm>
#include <array>
#include <bit>

#include "common/config.h"
#include "sound/access_time.h"
#include "sound/sound.h"

namespace {

// A register write or a change of gain first runs all channels up to its time, so that the old
// settings hold until then. Running a channel moves it from edge to edge and sends the buffers the
// difference between its new output and the last one they were told. Times are master clocks from
// the start of the frame, and closing a frame moves them back by its length. The chip needs its
// buffers and noise type before it runs, and its gains before its levels are right.
constexpr int CHANNELS = 4;
constexpr int TONE_2 = 2;
// Also the number of tone channels, as they come before it.
constexpr int NOISE = 3;

enum Side { LEFT, RIGHT, SIDES };
using Stereo = std::array<s32, SIDES>;

// Each channel has two registers: its period (for the noise, its control), then its attenuation.
constexpr u32 period_reg(int channel) { return 2 * channel; }
constexpr u32 volume_reg(int channel) { return 2 * channel + 1; }
constexpr u32 REG_NOISE_CONTROL = period_reg(NOISE);

constexpr u8 BYTE_LATCH = 0x80;
constexpr u8 BYTE_REGISTER = 0x70;
constexpr u32 LOW_BITS = 0x0F;  // all of any register but a tone's period
constexpr u32 PERIOD_MAX = 0x3FF;
constexpr u32 VOLUME_OFF = 0x0F;
constexpr u32 NOISE_CONTROL_RATE = 0x03;
constexpr u32 NOISE_CONTROL_WHITE = 0x04;
constexpr u32 NOISE_SEED = 0x8000;
constexpr u32 NOISE_REGISTER_BITS = 0xFFFF;  // the wider of the two registers

// The register bits whose difference white noise feeds back, and the register's width.
constexpr u32 NOISE_TAPS_16_BIT = 0b1001;
constexpr u32 NOISE_TAPS_15_BIT = 0b0110;
constexpr u32 NOISE_WIDTH_16_BIT = 16;
constexpr u32 NOISE_WIDTH_15_BIT = 15;

constexpr u32 NOISE_PERIOD_MIN = 16;
// Rate 3 comes out as 16 << 3 = 128, which stands for tone 2's period and is not used as a length.
constexpr u32 NOISE_PERIOD_TONE_2 = 128;

// Bits of the stereo mask for the first channel. The others follow.
constexpr u8 STEREO_LEFT = 0x10;
constexpr u8 STEREO_RIGHT = 0x01;

// 2 dB a step.
constexpr std::array<s32, 16> psg_volume_table = {1516, 1205, 957, 760, 603, 479, 381, 303,
                                                  240,  191,  152, 120, 96,  76,  60,  0};

struct PsgState {
    std::array<Stereo, CHANNELS> gain;  // percent
    u32 noise_taps;
    u32 noise_width;
    std::array<u32, 2 * CHANNELS> regs;
    u32 latched_reg;
    u32 noise_shift;
    u32 noise_period;
    // When each channel's polarity next flips.
    std::array<u32, CHANNELS> next_edge;
    // 1 or -1. For the noise this is the clock that drives the shift register, not the output.
    std::array<s32, CHANNELS> polarity;
    std::array<Stereo, CHANNELS> level;
    std::array<Stereo, CHANNELS> last_level;  // what the buffers have been told
    // How far the chip has run. It moves in whole ticks, so it can lie beyond the time last asked
    // for.
    u32 clocks;

    StepBuffer* left_buffer;
    StepBuffer* right_buffer;
};

PsgState psg_chip;

bool is_silent(int channel) { return psg_chip.level[channel] == Stereo{}; }

// The buffers hear of a new level only when the channel next runs, as of psg_chip.clocks.
void update_level(int channel) {
    const s32 amplitude = psg_volume_table[psg_chip.regs[volume_reg(channel)]];
    for (const Side side : {LEFT, RIGHT}) {
        psg_chip.level[channel][side] = amplitude * psg_chip.gain[channel][side] / 100;
    }
}

void send_output(int channel, u32 time, s32 wave) {
    const auto send = [&](Side side, StepBuffer* buffer) {
        // A tone's wave is 1 or -1, the noise's 1 or 0. A tone at level 1516 that flips down thus
        // sends a step of -3032.
        const s32 output = psg_chip.level[channel][side] * wave;
        stepbuf_add_step_linear(buffer, time, output - psg_chip.last_level[channel][side]);
        psg_chip.last_level[channel][side] = output;
    };
    send(LEFT, psg_chip.left_buffer);
    send(RIGHT, psg_chip.right_buffer);
}

void psg_refresh_tone_output(int channel, u32 time) {
    send_output(channel, time, psg_chip.polarity[channel]);
}

void psg_refresh_noise_output(u32 time) { send_output(NOISE, time, psg_chip.noise_shift & 1); }

void psg_run_tone_channel(int channel, u32 clocks) {
    psg_refresh_tone_output(channel, psg_chip.clocks);

    const u32 first_edge = psg_chip.next_edge[channel];
    const u32 period = psg_chip.regs[period_reg(channel)] * PSG_CLOCKS_PER_TICK;
    const u32 edges = events_before(clocks, first_edge, period);
    if (edges == 0) return;
    psg_chip.next_edge[channel] += edges * period;

    s32& polarity = psg_chip.polarity[channel];
    if (period == PSG_CLOCKS_PER_TICK) {
        // The shortest period holds the output high: games play samples through the attenuator.
        polarity = 1;
        psg_refresh_tone_output(channel, first_edge);
    } else if (is_silent(channel)) {
        // Without sound only the parity of the edges matters: five flip the polarity, four leave
        // it as it was.
        if (edges & 1) polarity = -polarity;
    } else {
        for (u32 time = first_edge; time < clocks; time += period) {
            polarity = -polarity;
            psg_refresh_tone_output(channel, time);
        }
    }
}

// Several shifts can be made at once, as long as no bit fed back has reached a tap.
constexpr u32 NOISE_SHIFTS_AT_ONCE = 12;

// Bit i of the feedback is what the i-th of these shifts puts in at the top. White noise of 16
// bits takes bit i ^ bit i + 3: four shifts of 0x0008 feed back 0b1001 and give 0x9000. Otherwise
// the low bits themselves return, and the register rotates.
void shift_noise(u32 count) {
    const u32 bits = psg_chip.noise_shift;
    u32 feedback = bits;
    if (psg_chip.regs[REG_NOISE_CONTROL] & NOISE_CONTROL_WHITE) {
        feedback = bits >> std::countr_zero(psg_chip.noise_taps) ^
                   bits >> (std::bit_width(psg_chip.noise_taps) - 1);
    }
    feedback &= (1u << count) - 1;
    psg_chip.noise_shift = bits >> count | feedback << (psg_chip.noise_width - count);
}

void psg_run_noise_channel(u32 clocks) {
    u32 period = psg_chip.noise_period * PSG_CLOCKS_PER_TICK;
    if (psg_chip.noise_period == NOISE_PERIOD_TONE_2) {
        period = psg_chip.regs[period_reg(TONE_2)] * PSG_CLOCKS_PER_TICK;
        // Copied on each run, so that the noise keeps step with tone 2 through changes of its
        // period.
        psg_chip.next_edge[NOISE] = psg_chip.next_edge[TONE_2];
    }
    psg_refresh_noise_output(psg_chip.clocks);

    // The register shifts on rising edges only.
    const u32 first_rise = psg_chip.next_edge[NOISE] + (psg_chip.polarity[NOISE] > 0 ? period : 0);
    // A silent register shifts all the same, so that the noise is in the right place when it is
    // heard again. 30 shifts are made as 12, 12 and 6.
    if (is_silent(NOISE)) {
        for (u32 left = events_before(clocks, first_rise, 2 * period); left > 0;) {
            const u32 count = std::min(left, NOISE_SHIFTS_AT_ONCE);
            shift_noise(count);
            left -= count;
        }
    } else {
        for (u32 time = first_rise; time < clocks; time += 2 * period) {
            shift_noise(1);
            psg_refresh_noise_output(time);
        }
    }

    const u32 edges = events_before(clocks, psg_chip.next_edge[NOISE], period);
    psg_chip.next_edge[NOISE] += edges * period;
    if (edges & 1) psg_chip.polarity[NOISE] = -psg_chip.polarity[NOISE];
}

void psg_run_until(u32 clocks) {
    clocks = audio_bound_time(clocks);
    if (clocks <= psg_chip.clocks) return;

    // The noise goes first because it may need tone 2's next edge.
    psg_run_noise_channel(clocks);
    for (int channel = 0; channel < NOISE; ++channel) psg_run_tone_channel(channel, clocks);
    // Rounds up to a tick: from 0, a run until 500 leaves the clock at 720. Edges lie on the same
    // grid, so none is missed between the two, and a write at 500 is heard from 720.
    psg_chip.clocks +=
        events_before(clocks, psg_chip.clocks, PSG_CLOCKS_PER_TICK) * PSG_CLOCKS_PER_TICK;
}

// Saving and loading share this order, which is the layout of the state.
template <class Stream>
void psg_transfer(Stream& stream) {
    const auto transfer_sides = [&](std::array<Stereo, CHANNELS>& channels) {
        for (Stereo& sides : channels) {
            for (s32& value : sides) stream.s32(value);
        }
    };
    transfer_sides(psg_chip.gain);
    stream.u32(psg_chip.noise_taps);
    stream.u32(psg_chip.noise_width);
    for (u32& reg : psg_chip.regs) stream.u32(reg);
    stream.u32(psg_chip.latched_reg);
    stream.u32(psg_chip.noise_shift);
    stream.u32(psg_chip.noise_period);
    for (u32& edge : psg_chip.next_edge) stream.u32(edge);
    for (s32& polarity : psg_chip.polarity) stream.s32(polarity);
    transfer_sides(psg_chip.level);
    transfer_sides(psg_chip.last_level);
    stream.u32(psg_chip.clocks);
}

void psg_sanitize() {
    // The furthest that the clock, and an edge one longest period after it, can lie beyond the end
    // of a closed frame.
    constexpr u32 LATEST_CLOCK = AUDIO_MAX_OVERRUN + PSG_CLOCKS_PER_TICK;
    constexpr u32 LATEST_EDGE = LATEST_CLOCK + PERIOD_MAX * PSG_CLOCKS_PER_TICK;
    const s32 loudest =
        psg_volume_table[0] * (sys_config.psg_gain << sys_config.psg_noise_shift) / 100;

    for (int channel = 0; channel < CHANNELS; ++channel) {
        u32& period = psg_chip.regs[period_reg(channel)];
        // A tone period of 0 would divide by zero when edges are counted. Attenuations index a
        // table of 16, hence the mask below.
        period = channel == NOISE ? period & LOW_BITS : std::clamp(period, 1u, PERIOD_MAX);
        psg_chip.regs[volume_reg(channel)] &= LOW_BITS;
        psg_chip.next_edge[channel] = std::min(psg_chip.next_edge[channel], LATEST_EDGE);
        psg_chip.polarity[channel] = psg_chip.polarity[channel] < 0 ? -1 : 1;
        for (s32& last : psg_chip.last_level[channel]) last = std::clamp(last, -loudest, loudest);
    }
    psg_chip.latched_reg %= psg_chip.regs.size();
    psg_chip.noise_shift &= NOISE_REGISTER_BITS;
    // Leaves 16, 32, 64 or 128, the values that a write can produce: 100 becomes 64.
    psg_chip.noise_period =
        std::bit_floor(std::clamp(psg_chip.noise_period, NOISE_PERIOD_MIN, NOISE_PERIOD_TONE_2));
    psg_chip.clocks = std::min(psg_chip.clocks, LATEST_CLOCK);
}

}  // namespace

void psg_setup(StepBuffer* left_buffer, StepBuffer* right_buffer, PsgNoiseType noise_type) {
    psg_chip.left_buffer = left_buffer;
    psg_chip.right_buffer = right_buffer;
    psg_chip.gain.fill({100, 100});
    const bool wide = noise_type == PSG_NOISE_16_BIT;
    psg_chip.noise_taps = wide ? NOISE_TAPS_16_BIT : NOISE_TAPS_15_BIT;
    psg_chip.noise_width = wide ? NOISE_WIDTH_16_BIT : NOISE_WIDTH_15_BIT;
}

void psg_reset_chip() {
    for (int channel = 0; channel < CHANNELS; ++channel) {
        psg_chip.regs[period_reg(channel)] = 1;
        psg_chip.regs[volume_reg(channel)] = VOLUME_OFF;
    }
    psg_chip.latched_reg = 0;
    psg_chip.noise_shift = NOISE_SEED;
    psg_chip.noise_period = NOISE_PERIOD_MIN;
    psg_chip.next_edge = {};
    psg_chip.polarity.fill(1);
    psg_chip.level = {};
    // No step is sent for this drop to zero, which is why audio_reset_chips clears the buffers
    // too.
    psg_chip.last_level = {};
    psg_chip.clocks = 0;
}

void psg_write_byte(u32 clocks, u8 data) {
    psg_run_until(clocks);

    if (data & BYTE_LATCH) psg_chip.latched_reg = field_of(data, BYTE_REGISTER);
    const int channel = psg_chip.latched_reg / 2;
    u32& reg = psg_chip.regs[psg_chip.latched_reg];
    const u32 nibble = data & LOW_BITS;

    if (psg_chip.latched_reg == volume_reg(channel)) {
        reg = nibble;
        update_level(channel);
    } else if (channel == NOISE) {
        reg = nibble;
        // Any write to the noise control restarts the register, even one that changes nothing.
        psg_chip.noise_shift = NOISE_SEED;
        psg_chip.noise_period = NOISE_PERIOD_MIN << (data & NOISE_CONTROL_RATE);
    } else {
        // A latch byte sets the low four bits and a data byte the six above them: 0x8E and then
        // 0x0F make 0x0FE. The edge already planned stays, and the new period counts from there.
        reg = data & BYTE_LATCH ? (reg & ~LOW_BITS) | nibble : data << 4 | (reg & LOW_BITS);
        reg = std::max(reg & PERIOD_MAX, 1u);
    }
}

void psg_configure_output(u8 stereo_mask, int gain, u32 clocks, int noise_shift) {
    psg_run_until(clocks);

    for (int channel = 0; channel < CHANNELS; ++channel) {
        const s32 channel_gain = channel == NOISE ? gain << noise_shift : gain;
        // The high half of the mask is for the left side, the low half for the right: 0x21 sends
        // channel 1 left and channel 0 right.
        psg_chip.gain[channel][LEFT] = stereo_mask >> channel & STEREO_LEFT ? channel_gain : 0;
        psg_chip.gain[channel][RIGHT] = stereo_mask >> channel & STEREO_RIGHT ? channel_gain : 0;
        update_level(channel);
    }
}

void psg_close_frame(u32 clocks) {
    psg_run_until(clocks);
    // The run above leaves every edge and the clock at `clocks` or later, so these differences
    // cannot wrap. What remains keeps the tick grid unbroken across frames.
    for (u32& edge : psg_chip.next_edge) edge -= clocks;
    psg_chip.clocks -= clocks;
}

void psg_save_context(StateWriter& stream) { psg_transfer(stream); }

void psg_load_context(StateReader& stream) {
    psg_transfer(stream);
    psg_sanitize();
}
