// The sound chips, and the stage that turns them into the host's samples once a frame.
#pragma once

#include <array>

#include "common/types.h"
#include "sound/step_buffer.h"

class StateWriter;
class StateReader;

constexpr int AUDIO_SAMPLE_RATE = 44100;

enum AudioBufferIndex {
    AUDIO_BUF_LEFT,
    AUDIO_BUF_RIGHT,
    AUDIO_BUF_PCM_LEFT,  // only a Mega CD uses these four
    AUDIO_BUF_PCM_RIGHT,
    AUDIO_BUF_CDDA_LEFT,
    AUDIO_BUF_CDDA_RIGHT,
    AUDIO_BUF_COUNT,
};

struct AudioState {
    double frame_rate;
    std::array<StepBuffer, AUDIO_BUF_COUNT> buffers;
};

inline AudioState audio;

// One frame's samples, left and right in turn.
inline std::array<s16, 2 * 1536> host_audio_buffer;

// The Mega CD's share of the mix: set the rates of its four buffers, and bring all four to the
// given number of finished samples.
inline void (*audio_hook_mcd_setup)() = [] {};
inline void (*audio_hook_mcd_render)(int samples) = [](int) {};

// Has the output give one frame's worth of samples at the rate at which the host shows frames.
void audio_setup(double frame_rate);
void audio_init_chips();
void audio_reset_chips();

// Closes the frame and fills `host_audio_buffer`. Returns the number of stereo pairs.
int audio_produce_frame();

// Loading also binds the PSG to this machine's buffers, noise register and gains again.
constexpr std::size_t AUDIO_CONTEXT_SIZE_68000 = 3572;
void audio_save_context(StateWriter& stream);
void audio_load_context(StateReader& stream);

constexpr u8 PSG_STEREO_ALL = 0xFF;
void psg_write_byte(u32 clocks, u8 data);
void psg_configure_output(u8 stereo_mask, int gain, u32 clocks, int noise_shift);

// A write to port 0-3 of whichever FM chip the machine has.
void fm_write(u32 clocks, u32 port, u8 data);
u8 fm_read_status(u32 clocks);
void fm_reset_at(u32 clocks);

void ym2612_set_dac_bits(int bits);

// Games read it back to find out whether the FM unit is there.
inline u8 ym2413_enable_latch = 0;
