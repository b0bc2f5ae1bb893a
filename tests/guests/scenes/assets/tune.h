// The scenes' tune: eight bars of eight quavers, in parts that each machine arranges its own way.
#pragma once

#include <cmath>
#include <vector>

constexpr int QUAVER = 18, BAR = 8 * QUAVER;  // frames

struct Note {
    int frame, length;
    int key;  // 69 is the A of 440 Hz
};
using Voice = std::vector<Note>;

enum Drum { DRUM_KICK, DRUM_SNARE, DRUM_SHAKER, DRUM_COUNT };

struct Tune {
    Voice melody, bass, arpeggio, thirds, sevenths;
    Voice drums;  // the key is a Drum
};
const Tune& tune();

inline double hertz(int key) { return 440 * std::exp2((key - 69) / 12.0); }
