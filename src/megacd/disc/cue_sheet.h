// A cue sheet: the text that says which files hold a disc's tracks, and where in them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "megacd/disc/cdimage.h"

class CueSheet {
public:
    static std::optional<CueSheet> open(const std::string& path);

    // Reads on to the first file, which must be a binary one.
    std::optional<std::string> read_data_track_path();

    // Reads the rest into a table that holds the data track. A fault in the sheet or in a file
    // ends the table there.
    void add_audio_tracks(CdToc& toc);

private:
    std::string directory_;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};
