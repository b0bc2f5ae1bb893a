// The tune, arranged for each sound chip as a script of register writes.
#include <algorithm>
#include <array>

#include "../layout.h"
#include "assets.h"
#include "tune.h"

namespace {

// A write is three bytes: cue, register and value. The setup comes before the loop marker, so it
// is outside the part that repeats.
struct Script {
    Bytes setup;
    // With a list for each frame, voices can be added one after another and still interleave in
    // time. Within a frame, writes keep the order of the calls.
    std::vector<Bytes> frames = std::vector<Bytes>(TUNE_FRAMES);

    void once(Cue cue, int reg, int value) {
        append(setup, std::array{u8(cue), u8(reg), u8(value)});
    }
    void at(int frame, Cue cue, int reg, int value) {
        // Writes beyond the end wrap into the start of the loop: with 1152 frames, frame 1155
        // becomes frame 3. The frame must not be negative. The value is cut to its low byte, which
        // callers use to send the low half of a pitch.
        append(frames[size_t(frame % TUNE_FRAMES)], std::array{u8(cue), u8(reg), u8(value)});
    }
    Bytes bytes() const {
        Bytes bytes = setup;
        bytes.push_back(CUE_LOOP_START);
        for (const Bytes& frame : frames) {
            append(bytes, frame);
            bytes.push_back(CUE_END_OF_FRAME);
        }
        bytes.push_back(CUE_LOOP_END);
        return bytes;
    }
};

Voice moved(Voice voice, int frames, int keys) {
    for (Note& note : voice) note = {note.frame + frames, note.length, note.key + keys};
    return voice;
}

// Both FM chips take a pitch as an octave and a number below `limit`.
std::pair<int, int> block_and_number(double number, int limit) {
    // Each halving is made up for by one octave more. The rounded number is tested, so rounding
    // cannot push the result up to the limit. For the A of 440 Hz the YM2612 starts from 17323 and
    // ends with block 4 and number 1083.
    int block = 0;
    for (; std::lround(number) >= limit; number /= 2) ++block;
    return {block, int(std::lround(number))};
}

// The PSG.

constexpr int PSG_LATCH = 0x80, PSG_VOLUME = 0x10, PSG_SILENT = 15, PSG_NOISE = 3, PSG_HISS = 4;

void psg_fade(Script& script, int channel, const Note& note, int attenuation, int frames_per_step) {
    const int latch = PSG_LATCH | channel << 5 | PSG_VOLUME;
    // Raises the attenuation by one at each step. A note of 18 frames, from 8 and with 3 frames a
    // step, gets 8 to 13 at ages 0 to 15, then silence at age 17. Once 15 has been written the
    // channel is silent already, and the last write is left out.
    for (int age = 0; age < note.length - 1 && attenuation <= PSG_SILENT; age += frames_per_step) {
        script.at(note.frame + age, CUE_PSG, 0, latch | attenuation++);
    }
    if (attenuation <= PSG_SILENT)
        script.at(note.frame + note.length - 1, CUE_PSG, 0, latch | PSG_SILENT);
}

void psg_play(Script& script, int channel, const Voice& voice, int attenuation,
              int frames_per_step) {
    script.once(CUE_PSG, 0, PSG_LATCH | channel << 5 | PSG_VOLUME | PSG_SILENT);
    for (const Note& note : voice) {
        // The chip's period has ten bits, so a note too low for it goes up by octaves until it
        // fits. The A of 440 Hz gives 254.
        int period = int(std::lround(3579545 / 32.0 / hertz(note.key)));
        while (period > 1023) period /= 2;
        // The first byte selects the channel and carries the low four bits; the second, with its
        // top bit clear, carries the other six. They must stay together in this order: 254 is sent
        // as 14, then 15.
        script.at(note.frame, CUE_PSG, 0, PSG_LATCH | channel << 5 | (period & 15));
        script.at(note.frame, CUE_PSG, 0, period >> 4);
        psg_fade(script, channel, note, attenuation, frames_per_step);
    }
}

void psg_brush(Script& script, int attenuation) {
    // Noise is set up once, as white noise at a fixed rate; after that the drums only move its
    // volume. All but the snare are three steps quieter.
    script.once(CUE_PSG, 0, PSG_LATCH | PSG_NOISE << 5 | PSG_HISS);
    for (const Note& note : tune().drums) {
        psg_fade(script, PSG_NOISE, note, attenuation + (note.key == DRUM_SNARE ? 0 : 3), 1);
    }
}

void psg_play_tune(Script& script, int attenuation) {
    psg_play(script, 0, tune().melody, attenuation, 7);
    psg_play(script, 1, tune().arpeggio, attenuation + 3, 3);
    // The bass is raised an octave as a whole. Left alone, its G2 would need a period of 1141 and
    // be lifted, while A2, at 1017, would stay, and the line would break up.
    psg_play(script, 2, moved(tune().bass, 0, 12), attenuation + 2, 9);
    psg_brush(script, attenuation + 6);
}

// The YM2612.

struct Operator {
    // These go to the chip as they stand, so each must fit its bit field. The level is an
    // attenuation: 0 is the loudest.
    int detune, multiple, level, attack, decay, sustain_level, sustain_rate, release;
    bool tremolo = false;
};
struct Patch {
    int algorithm, feedback, tremolo, vibrato;
    Operator operators[4];
};
// In algorithm 4 the first operator modulates the second and the third the fourth. The levels 12
// and 18 therefore set the loudness, and 44 and 36 the brightness.
constexpr Patch FLUTE = {4,
                         4,
                         0,
                         3,
                         {{0, 2, 44, 22, 8, 2, 0, 5},
                          {1, 1, 12, 18, 4, 1, 2, 6},
                          {3, 1, 36, 20, 5, 2, 1, 5},
                          {5, 1, 18, 17, 4, 1, 2, 6}}};
// In algorithm 2 only the fourth operator is heard; the other three shape its tone.
constexpr Patch BASS = {2,
                        3,
                        0,
                        0,
                        {{0, 1, 42, 31, 10, 3, 4, 7},
                         {0, 3, 46, 31, 14, 5, 4, 7},
                         {0, 1, 32, 31, 8, 2, 3, 7},
                         {0, 1, 9, 29, 6, 2, 4, 8}}};
constexpr Patch CHIME = {4,
                         2,
                         1,
                         0,
                         {{3, 7, 50, 31, 14, 8, 6, 5},
                          {3, 1, 22, 31, 9, 4, 6, 5, true},
                          {7, 1, 36, 31, 8, 4, 5, 5},
                          {7, 1, 22, 31, 8, 4, 6, 5}}};
// In algorithm 5 the first operator modulates the other three, which are all heard. The last
// sounds an octave above them.
constexpr Patch STRINGS = {5,
                           5,
                           1,
                           2,
                           {{0, 1, 34, 14, 2, 1, 0, 3},
                            {3, 1, 28, 11, 2, 1, 0, 4, true},
                            {7, 1, 28, 11, 2, 1, 0, 4},
                            {1, 2, 36, 10, 2, 1, 0, 4, true}}};

constexpr int FM_LEFT = 0x80, FM_RIGHT = 0x40, FM_CENTRE = FM_LEFT | FM_RIGHT;
constexpr int YM2612_LFO = 0x22, YM2612_KEYS = 0x28, YM2612_DAC_ENABLE = 0x2B, YM2612_PAN = 0xB4;

void ym2612_play(Script& script, int channel, const Patch& patch, int pan, const Voice& voice) {
    const Cue bank = channel < 3 ? CUE_FM : CUE_FM_UPPER;
    // Channels 3 to 5 use the same registers in the upper bank, but the key register's numbering
    // skips 3: channel 4 is lane 1 and key number 5.
    const int lane = channel % 3, keys = channel / 3 * 4 + lane;
    // The registers hold the second and third operators in swapped order, while patches list them
    // in the order the algorithms number them.
    constexpr int operator_offsets[] = {0, 8, 4, 12};
    for (int i = 0; i < 4; ++i) {
        const Operator& op = patch.operators[i];
        int reg = 0x30 + lane + operator_offsets[i];
        // The six values go to registers 16 apart: for lane 1 and the second operator, 0x39, 0x49
        // and so on to 0x89.
        for (int value :
             {op.detune << 4 | op.multiple, op.level, op.attack, op.tremolo << 7 | op.decay,
              op.sustain_rate, op.sustain_level << 4 | op.release}) {
            script.once(bank, reg, value);
            reg += 0x10;
        }
    }
    script.once(bank, 0xB0 + lane, patch.feedback << 3 | patch.algorithm);
    script.once(bank, YM2612_PAN + lane, pan | patch.tremolo << 4 | patch.vibrato);
    for (const Note& note : voice) {
        const auto [block, number] = block_and_number(hertz(note.key) * (1 << 21) / 53267, 1280);
        // The chip holds the high byte back until the low one arrives, so it has to go first. For
        // block 4 and number 1083 the bytes are 0x24 and 0x3B.
        script.at(note.frame, bank, 0xA4 + lane, block << 3 | number >> 8);
        script.at(note.frame, bank, 0xA0 + lane, number);
        // The key register exists in the lower bank only, whichever bank the channel is in.
        script.at(note.frame, CUE_FM, YM2612_KEYS, 0xF0 | keys);
        // An envelope starts afresh only when its key goes from off to on, so the key is let go
        // two frames before the next note can begin.
        script.at(note.frame + note.length - 2, CUE_FM, YM2612_KEYS, keys);
    }
}

// The Z80 plays a drum until the next begins, so each lasts a quaver even at 50 frames a second.
constexpr int DAC_RATE = 13200, DRUM_PAGES = 19;

Bytes drum_sample(int drum) {
    Bytes sample;
    // This makes 4864 samples, or 0.368 seconds, against 0.36 for 18 frames at 50 a second.
    for (int i = 0; i < DRUM_PAGES * 256; ++i) {
        const double t = double(i) / DAC_RATE;
        const double noise = chance(i, drum) - chance(i + 1, drum);
        const double rattle = 0.05 * noise * (0.4 + std::exp(-30 * std::abs(t - 0.15)));
        // The order is that of Drum, which indexes it. The kick's pitch falls from 157 Hz towards
        // 52 as its exponential dies away.
        const double sounds[] = {
            std::sin(TURN * (52 * t + 3 * (1 - std::exp(-35 * t)))) * std::exp(-13 * t),
            0.5 * noise * std::exp(-24 * t) + 0.45 * std::sin(TURN * 196 * t) * std::exp(-30 * t),
            0.25 * noise * std::exp(-45 * std::abs(t - 0.015))};
        // Negative levels wrap into two's complement bytes.
        sample.push_back(u8(std::lround(90 * (sounds[drum] + rattle))));
    }
    return sample;
}

// The YM2413.

enum Instrument { VIOLIN = 1, PIANO = 3, FLUTE_2413 = 4, VIBRAPHONE = 12, ACOUSTIC_BASS = 14 };

void ym2413_play(Script& script, int channel, Instrument instrument, int attenuation,
                 const Voice& voice) {
    constexpr int KEY_ON = 0x10, SUSTAIN = 0x20;
    script.once(CUE_FM, 0x30 + channel, instrument << 4 | attenuation);
    for (const Note& note : voice) {
        const auto [block, number] = block_and_number(hertz(note.key) * (1 << 19) / 49716, 512);
        // The octave, the ninth bit of the number and the key share a register. For 440 Hz, block
        // 4 and number 290 make 0x29, or 0x39 with the key down.
        const int pitch = SUSTAIN | block << 1 | number >> 8;
        script.at(note.frame, CUE_FM, 0x10 + channel, number);
        script.at(note.frame, CUE_FM, 0x20 + channel, pitch | KEY_ON);
        // Releasing the key repeats the pitch bits, as clearing them would shift the note while it
        // dies away.
        script.at(note.frame + note.length - 2, CUE_FM, 0x20 + channel, pitch);
    }
}

void ym2413_drum(Script& script) {
    // Rhythm mode takes channels 6 to 8, which leaves 0 to 5 for ym2413_play.
    constexpr int RHYTHM = 0x0E, RHYTHM_ON = 0x20, HI_HAT = 1, CYMBAL = 2, SNARE = 8, KICK = 0x10;
    constexpr std::pair<int, int> tuning_and_levels[] = {{0x16, 0x20}, {0x17, 0x50}, {0x18, 0xC0},
                                                         {0x26, 0x05}, {0x27, 0x05}, {0x28, 0x01},
                                                         {0x36, 0x02}, {0x37, 0x75}, {0x38, 0x68}};
    for (const auto& [reg, value] : tuning_and_levels) script.once(CUE_FM, reg, value);
    for (const Note& note : tune().drums) {
        constexpr int keys[] = {KICK | HI_HAT, SNARE, HI_HAT};
        // The keys are indexed by Drum, and the cymbal joins in on the first quaver of a bar: with
        // the kick that makes 0x33.
        script.at(note.frame, CUE_FM, RHYTHM,
                  RHYTHM_ON | keys[note.key] | (note.frame % BAR ? 0 : CYMBAL));
        // Only the drum bits are cleared; the rhythm bit has to stay set for the mode to last.
        script.at(note.frame + note.length - 2, CUE_FM, RHYTHM, RHYTHM_ON);
    }
}

// The Mega CD's PCM chip.

constexpr int WAVE_PERIOD = 32, PCM_RATE = 32552;
enum PcmRegister { PCM_LEVEL, PCM_PAN, PCM_STEP_LOW, PCM_STEP_HIGH, PCM_CONTROL = 7, PCM_OFF };
constexpr int PCM_SELECT_CHANNEL = 0xC0;

// A music box with eight teeth, which never stop ringing.
Bytes pcm_script() {
    Script script;
    for (int channel = 0; channel < 8; ++channel) {
        // The level, pan and step registers act on the channel selected last, so the selection
        // comes first.
        script.once(CUE_PCM, PCM_CONTROL, PCM_SELECT_CHANNEL | channel);
        script.once(CUE_PCM, PCM_PAN, (8 + channel) << 4 | (15 - channel));
        script.once(CUE_PCM, PCM_LEVEL, 2);
        script.once(CUE_PCM, PCM_STEP_HIGH, 8);
    }
    // A set bit turns a channel off, so zero starts all eight.
    script.once(CUE_PCM, PCM_OFF, 0);
    for (const Note& note : moved(tune().arpeggio, QUAVER / 2, 12)) {
        // The step has 11 fraction bits, so 2048 moves one sample of the wave at a time. At 880 Hz
        // it is 1772.
        const int step = int(std::lround(hertz(note.key) * WAVE_PERIOD * 2048 / PCM_RATE));
        for (int age = 0; age < 60; age += 3) {
            // Neighbouring notes overlap, so each write selects its channel again. A note rings
            // for 60 frames and a channel comes round after 144, so no note is cut short. The
            // level falls from 31 to 1, never to 0.
            script.at(note.frame + age, CUE_PCM, PCM_CONTROL,
                      PCM_SELECT_CHANNEL | note.frame / QUAVER % 8);
            script.at(note.frame + age, CUE_PCM, PCM_LEVEL, 1 + int(30 * std::exp(-age / 14.0)));
            if (age > 0) continue;
            script.at(note.frame, CUE_PCM, PCM_STEP_LOW, step);
            script.at(note.frame, CUE_PCM, PCM_STEP_HIGH, step >> 8);
        }
    }
    return script.bytes();
}

// The disc's audio track: a choir that swells with each chord.
Bytes choir_track() {
    constexpr double SAMPLES_PER_FRAME = 44100 / 59.9227;
    std::vector<std::array<double, 2>> mix(size_t(int{TUNE_FRAMES} * SAMPLES_PER_FRAME));
    const auto sing = [&](const Note& note, double pan) {
        const int first = int(note.frame * SAMPLES_PER_FRAME);
        // Stopping nine frames early leaves a gap between chords. Nothing wraps here, so a note
        // must end within the tune.
        const int length = int((note.length - 9) * SAMPLES_PER_FRAME);
        const double step = TURN * hertz(note.key) / 44100;
        for (int i = 0; i < length; ++i) {
            // The swell is 0 at the start and returns towards 0 at the end, so notes join without
            // a click. It also deepens the modulation, which makes the loud part brighter.
            const double swell = std::sqrt(std::sin(TURN / 2 * i / length));
            for (int side = 0; side < 2; ++side) {
                // The sides are tuned 0.2 percent down and up, which widens the sound.
                const double phase = step * i * (side ? 1.002 : 0.998);
                const double voice = std::sin(phase + 0.9 * swell * std::sin(phase * 2));
                mix[size_t(first + i)][side] += 1400 * swell * voice * (side ? pan : 1 - pan);
            }
        }
    };
    for (const Note& note : moved(tune().thirds, 0, 12)) sing(note, 0.7);
    for (const Note& note : moved(tune().sevenths, 0, 12)) sing(note, 0.3);
    for (const Note& note : tune().bass) {
        if (note.frame % BAR == 0) sing({note.frame, BAR, note.key + 12}, 0.5);
    }
    Bytes track;
    for (const auto& pair : mix) {
        // Samples are signed 16-bit words, low byte first, with the two sides in turn. The three
        // parts add up to at most 2100 a side, far from overflow.
        for (double level : pair) append(track, std::array{u8(int(level)), u8(int(level) >> 8)});
    }
    return track;
}

}  // namespace

// One 32 KB bank for the Z80's window: the drums, then the script.
void write_mega_drive_music() {
    Script script;
    script.once(CUE_FM, YM2612_LFO, 0x09);
    script.once(CUE_FM, YM2612_DAC_ENABLE, 0x80);
    // With the DAC enabled, the sixth channel plays the drums, so the patches use only channels 0
    // to 4.
    script.once(CUE_FM_UPPER, YM2612_PAN + 2, FM_CENTRE);
    ym2612_play(script, 0, FLUTE, FM_CENTRE, tune().melody);
    ym2612_play(script, 1, BASS, FM_CENTRE, tune().bass);
    ym2612_play(script, 2, CHIME, FM_CENTRE, tune().arpeggio);
    ym2612_play(script, 3, STRINGS, FM_LEFT, tune().thirds);
    ym2612_play(script, 4, STRINGS, FM_RIGHT, tune().sevenths);
    // The PSG repeats the melody nine frames late, as a quiet echo.
    psg_play(script, 0, moved(tune().melody, QUAVER / 2, 0), 8, 12);
    psg_play(script, 1, moved(tune().arpeggio, QUAVER / 2, 12), 8, 3);
    psg_play(script, 2, tune().sevenths, 12, 48);
    psg_brush(script, 10);
    for (const Note& note : tune().drums) {
        // The register byte holds the drum's first 256-byte page: the snare starts at page 19.
        // That holds only while the samples open the bank in the order of Drum.
        script.at(note.frame, CUE_DRUM, note.key * DRUM_PAGES,
                  note.frame / QUAVER % 2 ? 0xA0 : 0xE0);
    }
    Bytes bank;
    for (int drum = 0; drum < DRUM_COUNT; ++drum) append(bank, drum_sample(drum));
    append(bank, script.bytes());
    require(bank.size() <= 0x8000, "the music overflows its bank");
    write_file("music.bin", bank);
}

void write_psg_music() {
    Script script;
    psg_play_tune(script, 0);
    write_file("music.bin", script.bytes());
}

// The PSG carries the whole tune, for the consoles that have no FM unit.
void write_master_system_music() {
    Script script;
    psg_play_tune(script, 1);
    ym2413_play(script, 0, FLUTE_2413, 1, tune().melody);
    ym2413_play(script, 1, ACOUSTIC_BASS, 1, tune().bass);
    ym2413_play(script, 2, VIBRAPHONE, 5, moved(tune().arpeggio, QUAVER / 2, 12));
    ym2413_play(script, 3, VIOLIN, 6, tune().thirds);
    ym2413_play(script, 4, VIOLIN, 6, tune().sevenths);
    ym2413_play(script, 5, PIANO, 5, tune().arpeggio);
    ym2413_drum(script);
    write_file("music.bin", script.bytes());
}

void write_mega_cd_music() {
    write_file("pcm_music.bin", pcm_script());
    write_file("choir.raw", choir_track());
}

// Sign and magnitude. The loop is long because the chip drops the fraction of its position there.
Bytes music_box_wave() {
    constexpr u8 POSITIVE = 0x80, LOOP = 0xFF;
    Bytes wave(WAVE_SECTORS * SECTOR_BYTES, LOOP);
    // The last 32 bytes keep the loop marker. Samples cannot be mistaken for it, as the magnitude
    // stays within 120. The length before the marker must be a whole number of periods, or the
    // loop would click.
    for (size_t i = 0; i < wave.size() - WAVE_PERIOD; ++i) {
        const double phase = TURN * double(i) / WAVE_PERIOD;
        const long level = std::lround(100 * std::sin(phase) + 20 * std::sin(4 * phase));
        wave[i] = u8(level < 0 ? -level : level | POSITIVE);
    }
    return wave;
}
