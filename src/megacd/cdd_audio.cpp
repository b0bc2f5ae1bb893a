// The drive's audio output, through the fader.
#include <algorithm>
#include <array>

#include "megacd/cdd.h"
#include "megacd/disc/cdimage.h"
#include "megacd/registers.h"
#include "megacd/stereo_output.h"

namespace {

using Output = StereoOutput<AUDIO_BUF_CDDA_LEFT>;

constexpr auto& cdd = mcd_state.cdd;

// The multiplier ignores the volume's two lowest bits, unless nothing else is left.
constexpr s32 gain_of(s32 volume) {
    constexpr s32 COARSE_BITS = 0x7FC, FINE_BITS = 0x003;
    return volume & (volume & COARSE_BITS ? COARSE_BITS : FINE_BITS);
}

// A frame's samples, on their way from the file to the fader. The music goes from the drive
// straight to the DAC: the sectors in the data controller's buffer stay as they were.
std::array<u8, CDC_BUFFER_SIZE> samples_read;

// Past the end of a file there is silence.
std::span<const u8> read_samples(TrackFile& file, u32 count) {
    const auto bytes = std::span{samples_read}.first(
        std::min<std::size_t>(count * CD_SAMPLE_SIZE, samples_read.size()));
    std::ranges::fill(bytes.subspan(file.read(bytes)), 0);
    return bytes;
}

void play_through_fader(std::span<const u8> bytes) {
    const s32 target = mcd_word(MCD_REG_FADER) >> 4;
    for (u32 time = 0; time < bytes.size() / CD_SAMPLE_SIZE; ++time) {
        const auto faded = [&](u32 side) {
            const s16 sample =
                static_cast<s16>(load_word(&bytes[time * CD_SAMPLE_SIZE + 2 * side]));
            return sample * gain_of(cdd.volume) / CDD_FULL_VOLUME;
        };
        Output::put(cdd.audio_out, time, {faded(0), faded(1)});

        if (cdd.volume != target) {
            cdd.volume += cdd.volume < target ? 1 : -1;
        } else if (cdd.volume == 0) {
            break;
        }
    }
}

}  // namespace

void cdd_setup() { Output::set_rate(CD_SAMPLE_RATE); }

// The file moves on by the samples played, not by the drive's ticks, so the sound has no seams.
void cdd_render_audio(int samples) {
    const u32 count = Output::samples_needed(samples);
    TrackFile* file = cdimage_track(cdd.index).file.get();
    if (file && !mcd_byte(MCD_BYTE_CDD_MUTED)) {
        play_through_fader(read_samples(*file, count));
    } else {
        Output::put(cdd.audio_out, 0, {});
    }
    Output::advance(count);
}
