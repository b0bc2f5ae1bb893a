// Keeps the FM chip in step with the processors, and passes its samples on once a frame.
#include "sound/fm_stream.h"

#include <algorithm>
#include <span>

#include "common/config.h"
#include "sound/access_time.h"
#include "sound/sound.h"
#include "sound/ym2612.h"

// Data writes, status reads and resets first render the samples due before them, so that they act
// between the right two samples. The samples gather in fm_stream.samples, with write_pos and
// clocks_done moving together, until the frame is closed and the steps between them go to the
// buffers. What is left of the last sample's time passes to the next frame as carry_clocks. The
// assertion uses the YM2612 because its samples are the shorter ones.
static_assert(events_before(MASTER_CLOCKS_PER_FRAME_PAL + AUDIO_MAX_OVERRUN, 0,
                            FM_CLOCKS_PER_SAMPLE_YM2612) <= FM_MAX_SAMPLES);

namespace {

using Steps = std::array<s32, FM_MAX_SAMPLES>;

// Turns the levels into the steps between them, the first from `last`.
std::span<const s32> steps_of(Steps& steps, std::span<s32> samples, s32& last) {
    if (const s32 gain = sys_config.fm_gain; gain != 100) {
        for (s32& sample : samples) sample = sample * gain / 100;
    }

    // There must be at least one sample. With `last` at 10, samples of 30 and 25 give steps of 20
    // and -5 and leave `last` at 25.
    steps[0] = samples[0] - last;
    for (std::size_t i = 1; i < samples.size(); ++i) steps[i] = samples[i] - samples[i - 1];
    last = samples.back();
    return std::span{steps}.first(samples.size());
}

}  // namespace

void fm_run_until(u32 clocks) {
    const u32 count =
        events_before(audio_bound_time(clocks), fm_stream.clocks_done, fm_stream.clocks_per_sample);
    if (count == 0) return;

    const u32 first = fm_stream.write_pos;
    fm_stream.write_pos += count;
    fm_stream.clocks_done += count * fm_stream.clocks_per_sample;
    fm_stream.chip.render_samples(first, count);
}

void fm_write(u32 clocks, u32 port, u8 data) {
    if (port & FM_PORT_DATA) fm_run_until(clocks);
    fm_stream.chip.write_byte(port, data);
}

u8 fm_read_status(u32 clocks) {
    fm_run_until(clocks);
    return ym2612_chip.status;
}

void fm_reset_at(u32 clocks) {
    fm_run_until(clocks);
    fm_stream.chip.reset_chip();
}

void fm_start_frame(u32 carry_clocks) {
    // The chip may still owe samples to the old positions, so it finishes before they are used
    // again.
    fm_stream.chip.finish_frame();
    fm_stream.write_pos = 0;
    fm_stream.carry_clocks = fm_stream.clocks_done = carry_clocks;
}

// Samples that a late access has made beyond the frame's end are not heard.
void fm_close_frame(u32 clocks, StepBuffer* left_buffer, StepBuffer* right_buffer) {
    fm_run_until(clocks);
    const u32 count = events_before(clocks, fm_stream.carry_clocks, fm_stream.clocks_per_sample);
    fm_stream.chip.finish_frame();

    const auto left = std::span{fm_stream.samples.left}.first(count);
    const auto right = std::span{fm_stream.samples.right}.first(count);
    const u32 time = fm_stream.carry_clocks;
    const u32 interval = fm_stream.clocks_per_sample;
    Steps left_steps;
    // Equal samples give equal steps only if both sides also start from the same level.
    if (fm_stream.last_left == fm_stream.last_right && std::ranges::equal(left, right)) {
        stepbuf_add_steps({left_buffer, right_buffer}, time, interval,
                          steps_of(left_steps, left, fm_stream.last_left));
        fm_stream.last_right = fm_stream.last_left;
    } else {
        Steps right_steps;
        stepbuf_add_stereo_steps({left_buffer, right_buffer}, time, interval,
                                 steps_of(left_steps, left, fm_stream.last_left),
                                 steps_of(right_steps, right, fm_stream.last_right));
    }

    // With a frame of 10000 clocks, a carry of 200 and 1008 clocks a sample, 10 samples fit, and
    // the next frame's first comes at 200 + 10080 - 10000 = 280.
    fm_start_frame(fm_stream.carry_clocks + count * fm_stream.clocks_per_sample - clocks);
}
