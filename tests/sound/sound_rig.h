// The sound hardware without a console round it, for tests that time accesses to the clock.
#pragma once

#include <vector>

#include "common/config.h"
#include "common/state_stream.h"
#include "common/timing.h"
#include "host/files.h"
#include "host/media.h"
#include "host/tones.h"
#include "sound/plain_models.h"
#include "sound/sound.h"

// Drives the library's sound code directly, with register writes stamped by clock within the
// frame. The constructor fills the global configuration and then sets up, creates and resets the
// chips, so a second rig takes over the state of the first. Writes queue up for the frame that
// run_frames produces next, and it gathers the interleaved host buffer into stereo pairs.
class SoundRig {
public:
    explicit SoundRig(SystemHardware hardware, bool pal = false)
        : SoundRig(hardware, pal, pal ? FRAME_RATE_PAL : FRAME_RATE_NTSC) {}

    SoundRig(SystemHardware hardware, bool pal, double frame_rate) {
        sys_config = {.ym2413 = YM2413_PRESENT};
        sys_hardware = hardware;
        vdp_is_pal = pal;
        vdp_lines_per_frame = pal ? LINES_PER_FRAME_PAL : LINES_PER_FRAME_NTSC;
        audio_setup(frame_rate);
        audio_init_chips();
        audio_reset_chips();
    }

    // Registers from 0x100 on are the YM2612's second bank.
    void write(u32 reg, u8 value, u32 clocks = 0) {
        // The bank picks the address port: 0x1B6 sends 0xB6 to port 2, 0x28 goes to port 0. Data
        // goes to port 1 for both.
        fm_write(clocks, high_byte(reg) * 2, low_byte(reg));
        fm_write(clocks, 1, value);
    }

    void write(const RegisterWrites& writes) {
        for (const auto& [reg, value] : writes) write(reg, value);
    }

    void write_psg(std::span<const u8> bytes, u32 clocks = 0) {
        for (const u8 byte : bytes) psg_write_byte(clocks, byte);
    }

    Sound run_frames(int frames) {
        Sound sound;
        while (frames--) {
            const int count = audio_produce_frame();
            for (int i = 0; i < count; ++i) {
                sound.push_back({host_audio_buffer.at(2 * i), host_audio_buffer.at(2 * i + 1)});
            }
        }
        return sound;
    }

    Bytes save() {
        Bytes block(8 * KB, PLAIN_UNWRITTEN);
        StateWriter writer{block};
        audio_save_context(writer);
        // Cut to what was written, so that load reads no filler.
        block.resize(writer.position());
        return block;
    }

    void load(const Bytes& block) {
        audio_reset_chips();
        StateReader reader{block};
        audio_load_context(reader);
    }
};
