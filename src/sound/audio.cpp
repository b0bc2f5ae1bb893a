// The output stage, which gathers the sound of the machine's chips once a frame.
#include <algorithm>
#include <span>

#include "common/config.h"
#include "common/machine.h"
#include "common/state_stream.h"
#include "common/timing.h"
#include "sound/fm_stream.h"
#include "sound/psg.h"
#include "sound/sound.h"
#include "sound/ym2413.h"
#include "sound/ym2612.h"

namespace {

// At the end of a frame the PSG and the FM chip are closed into the left and right step buffers,
// whose finished samples fill host_audio_buffer; a Mega CD then mixes four more buffers on top.
// The rates must be set before the buffers are reset, and the chips must be chosen and bound
// before they are reset or run. A saved state holds the chips and the FM carry, not the buffers.
StepBuffer* const left_buffer = &audio.buffers[AUDIO_BUF_LEFT];
StepBuffer* const right_buffer = &audio.buffers[AUDIO_BUF_RIGHT];

void audio_reset_output() {
    const int in_use = sys_is_mega_cd() ? AUDIO_BUF_COUNT : AUDIO_BUF_PCM_LEFT;
    for (StepBuffer& buffer : std::span{audio.buffers}.first(in_use)) stepbuf_reset(&buffer);
}

// Only the first SG-1000 has the discrete chip; later consoles have a copy of it in their VDP.
void attach_psg() {
    psg_setup(left_buffer, right_buffer,
              sys_hardware == HW_SG1000 ? PSG_NOISE_15_BIT : PSG_NOISE_16_BIT);
}

void send_psg_to_both_sides() {
    psg_configure_output(PSG_STEREO_ALL, sys_config.psg_gain, 0, sys_config.psg_noise_shift);
}

int audio_close_chip_frame() {
    const u32 clocks = sys_clocks_per_frame();
    psg_close_frame(clocks);
    fm_close_frame(clocks, left_buffer, right_buffer);
    // The chips' times count from the buffers' old origin, so both chips must have sent their
    // steps before it moves.
    stepbuf_advance(left_buffer, clocks);
    stepbuf_advance(right_buffer, clocks);
    return stepbuf_samples_ready(left_buffer);
}

}  // namespace

void audio_setup(double frame_rate) {
    const u32 frame_clocks = sys_standard_lines() * MASTER_CLOCKS_PER_LINE;
    // A frame rate of 0 stands for the true master clock. Otherwise the clock is whatever makes a
    // standard frame last 1 / frame_rate seconds: at 60, a frame gives about 44100 / 60 = 735
    // samples.
    const double clock_rate = frame_rate == 0 ? sys_master_clock : frame_rate * frame_clocks;

    audio.frame_rate = frame_rate;
    stepbuf_configure_rates(left_buffer, clock_rate, AUDIO_SAMPLE_RATE);
    stepbuf_configure_rates(right_buffer, clock_rate, AUDIO_SAMPLE_RATE);
    if (sys_is_mega_cd()) audio_hook_mcd_setup();
    // A reset derives each buffer's origin from its ratio, so it has to follow the rate changes
    // above.
    audio_reset_output();
}

void audio_init_chips() {
    ym2612_init();
    ym2413_init();
    if (sys_is_68000()) {
        fm_stream.chip = {ym2612_render, ym2612_finish_frame, ym2612_reset_chip, ym2612_write_port};
        fm_stream.clocks_per_sample = FM_CLOCKS_PER_SAMPLE_YM2612;
    } else {
        fm_stream.chip = {ym2413_render, [] {}, ym2413_reset_chip, ym2413_write_port};
        fm_stream.clocks_per_sample = FM_CLOCKS_PER_SAMPLE_YM2413;
    }
    fm_start_frame(0);

    // Only now is the console known for good: a cartridge can ask for another model.
    attach_psg();
    psg_reset_chip();
    send_psg_to_both_sides();
}

void audio_reset_chips() {
    fm_stream.chip.reset_chip();
    // The buffers are cleared below, so the next FM step has to start from zero.
    fm_stream.last_left = fm_stream.last_right = 0;
    fm_start_frame(0);

    // The Game Gear's stereo register returns to 0xFF as well.
    psg_reset_chip();
    send_psg_to_both_sides();

    audio_reset_output();
}

int audio_produce_frame() {
    const int count = audio_close_chip_frame();
    stepbuf_read_stereo(host_audio_buffer, {left_buffer, right_buffer}, count);

    if (sys_is_mega_cd()) {
        audio_hook_mcd_render(count);
        stepbuf_mix_stereo(
            host_audio_buffer,
            {&audio.buffers[AUDIO_BUF_PCM_LEFT], &audio.buffers[AUDIO_BUF_PCM_RIGHT],
             &audio.buffers[AUDIO_BUF_CDDA_LEFT], &audio.buffers[AUDIO_BUF_CDDA_RIGHT]},
            count);
    }
    return count;
}

void audio_save_context(StateWriter& stream) {
    if (sys_is_68000()) {
        ym2612_save_context(stream);
    } else {
        ym2413_save_context(stream);
    }
    psg_save_context(stream);
    stream.u32(fm_stream.carry_clocks);
}

void audio_load_context(StateReader& stream) {
    if (sys_is_68000()) {
        ym2612_load_context(stream);
    } else {
        ym2413_load_context(stream);
    }

    psg_load_context(stream);
    // The gains and noise register of the state give way to this machine's, and the levels are
    // worked out again from the loaded attenuations.
    attach_psg();
    send_psg_to_both_sides();

    u32 carry_clocks;
    stream.u32(carry_clocks);
    // A carry is always shorter than one sample. A longer one from a state would leave a gap, or
    // even lie beyond the frame's end.
    fm_start_frame(std::min(carry_clocks, fm_stream.clocks_per_sample - 1));
}
