// The tune's notes.
#include "tune.h"

#include <sstream>
#include <string>
#include <string_view>

#include "../layout.h"
#include "assets.h"

namespace {

// A word for each `length` frames: a note, "-" to hold it or "." to rest.
Voice notes(int length, const char* text) {
    Voice voice;
    std::istringstream words{text};
    int frame = 0;
    for (std::string word; words >> word;) {
        if (word == "|") continue;
        if (word == "-") {
            // A hold lengthens the latest note, so a voice cannot open with one, and a hold after
            // a rest would reach back past it.
            voice.back().length += length;
        } else if (word != ".") {
            // The position in the string is the number of semitones above C, and a flat takes one
            // off. A4 gives 12 * 5 + 9 = 69 and Bb3 gives 12 * 4 + 10 = 58. The octave is a single
            // digit.
            const int step = int(std::string_view{"C D EF G A B"}.find(word[0])) - (word[1] == 'b');
            voice.push_back({frame, length, 12 * (word.back() - '0' + 1) + step});
        }
        frame += length;
    }
    // Each word except a bar line counts, so this catches a missing or extra one.
    require(frame == TUNE_FRAMES, "a voice is not as long as the tune");
    return voice;
}

Voice drums() {
    constexpr Drum pattern[] = {DRUM_KICK,   DRUM_SHAKER, DRUM_SNARE, DRUM_KICK,
                                DRUM_SHAKER, DRUM_KICK,   DRUM_SNARE, DRUM_SHAKER};
    Voice voice;
    for (int frame = 0; frame < TUNE_FRAMES; frame += QUAVER) {
        // Every quaver has a drum, and the pattern restarts with each bar. The key is an index for
        // the arrangers, not a pitch.
        voice.push_back({frame, QUAVER, pattern[frame / QUAVER % 8]});
    }
    return voice;
}

}  // namespace

const Tune& tune() {
    // The text is parsed on the first call and the result is shared from then on; arrangers that
    // shift a voice work on a copy.
    static const Tune tune = {
        .melody = notes(QUAVER,
                        "A4 - C5 E5 - - D5 C5 | D5 - - B4 G4 - A4 B4 |"
                        "B4 - D5 G5 - - E5 D5 | E5 - - C5 A4 - - .   |"
                        "F5 - E5 D5 - - A4 C5 | B4 - D5 G5 - F5 E5 D5 |"
                        "E5 - - - G5 - E5 D5  | C5 - - - - . G4 Bb4"),
        .bass = notes(QUAVER,
                      "F2 - - F2 - C3 F2 -  | G2 - - G2 - D3 G2 F2 |"
                      "E2 - - E2 - B2 E2 G2 | A2 - - A2 - E3 A2 E2 |"
                      "D2 - - D2 - A2 D3 -  | G2 - - G2 - D3 G2 B2 |"
                      "C3 - - C3 - G2 C3 -  | C3 - - C3 - G2 C2 E2"),
        .arpeggio = notes(QUAVER,
                          "F3 C4 E4 A4 C5 A4 E4 C4 | G3 D4 G4 B4 D5 B4 G4 D4 |"
                          "E3 B3 D4 G4 B4 G4 D4 B3 | A3 E4 G4 C5 E5 C5 G4 E4 |"
                          "D3 A3 D4 F4 A4 F4 D4 A3 | G3 D4 F4 B4 D5 B4 G4 D4 |"
                          "C4 E4 G4 B4 C5 B4 G4 E4 | C4 E4 G4 Bb4 C5 Bb4 E4 C4"),
        .thirds = notes(BAR, "A3 B3 G3 C4 F3 B3 E4 E4"),
        .sevenths = notes(BAR, "E4 D4 D4 G4 C4 F4 B3 Bb3"),
        .drums = drums(),
    };
    return tune;
}
