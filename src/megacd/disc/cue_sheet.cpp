// The parser of cue sheets.
#include "megacd/disc/cue_sheet.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string_view>
#include <utility>

#include "common/text.h"

namespace {

// A real sheet is a few kilobytes.
constexpr u64 MAX_SHEET_SIZE = 1 * MB;

constexpr std::string_view BLANKS = " \t\r";
constexpr std::string_view FILE_KEYWORD = "FILE";
constexpr auto NOWHERE = std::string_view::npos;

std::string_view trimmed(std::string_view text) {
    text.remove_prefix(std::min(text.find_first_not_of(BLANKS), text.size()));
    return text.substr(0, text.find_last_not_of(BLANKS) + 1);
}

struct FileLine {
    std::string name;
    bool binary;
};

// Without quotes, a name may still hold blanks. It ends before the last word, unless that has a
// dot and so cannot be the file's type.
std::size_t unquoted_name_length(std::string_view text) {
    const std::size_t blank = text.find_last_of(BLANKS);
    const bool has_type = blank != NOWHERE && text.find('.', blank) == NOWHERE;
    return std::min(text.find(" BINARY"), has_type ? blank : text.size());
}

FileLine parse_file_line(std::string_view line) {
    std::string_view text = line.substr(line.find(FILE_KEYWORD) + FILE_KEYWORD.size());
    text.remove_prefix(std::min(text.find_first_not_of(" \t\""), text.size()));

    std::string_view name = text.substr(0, text.find('"'));
    if (name == text) name = trimmed(text.substr(0, unquoted_name_length(text)));
    return {std::string{name}, contains(text.substr(name.size()), "BINARY")};
}

std::optional<s32> parse_time(const char* text) {
    int minutes, seconds, frames;
    if (std::sscanf(text, "%2d:%2d:%2d", &minutes, &seconds, &frames) != 3) return {};
    if (minutes < 0 || seconds < 0 || frames < 0) return {};
    return cd_sectors(minutes, seconds, frames);
}

// Builds the audio tracks. A track lies in the file named just before it, or else in the data
// track's file.
class TrackBuilder {
public:
    TrackBuilder(const std::string& directory, CdToc& toc) : directory_(directory), toc_(toc) {}

    // Returns false where the table must end.
    bool take_line(const std::string& line) {
        if (line.starts_with(FILE_KEYWORD)) return open_file(parse_file_line(line));

        int number, rest = 0;
        if (std::sscanf(line.c_str(), "TRACK %2d", &number) == 1) return begin_track(number);
        if (std::sscanf(line.c_str(), "INDEX %2d%n", &number, &rest) == 1) {
            const std::optional<s32> time = parse_time(line.c_str() + rest);
            if (time && number == 0) mark_gap(*time);
            if (time && number == 1) return add_track(*time);
        } else if (std::string_view keyword = "PREGAP"; line.starts_with(keyword)) {
            pregap_ += parse_time(line.c_str() + keyword.size()).value_or(0);
            pregap_ = std::min(pregap_, CD_MAX_TRACK_SECTORS);
        }
        return true;
    }

    // The gaps that the data track's file leaves out still count towards the disc's length.
    void finish() {
        if (previous().file != data_file()) return;
        toc_.end += pregap_;
        previous().end = toc_.end;
    }

private:
    CdTrack& previous() { return toc_.tracks[toc_.last - 1]; }
    const std::shared_ptr<TrackFile>& data_file() { return toc_.tracks[CD_DATA_TRACK].file; }

    bool open_file(const FileLine& line) {
        InputFile input{directory_ + line.name};
        if (!input) return false;
        pregap_ = previous_pregap_ = 0;
        file_ = line.binary ? std::make_shared<TrackFile>(std::move(input))
                            : TrackFile::open_audio(std::move(input));
        return file_ != nullptr;
    }

    bool begin_track(int number) {
        if (!file_) previous_end_open_ = true;
        return number == toc_.last + 1 && !toc_.full();
    }

    void mark_gap(s32 time) {
        if (file_) return;
        previous().end = time + pregap_;
        previous_end_open_ = previous().end == 0;
    }

    bool add_track(s32 time) {
        if (toc_.full()) return false;
        if (file_) {
            add_track_in_own_file(time);
        } else {
            add_track_in_data_file(time);
        }
        return true;
    }

    void add_track_in_own_file(s32 time) {
        const s32 file_start = toc_.end + pregap_;
        const s32 start = file_start + time;
        toc_.append({file_, cd_raw_bytes(file_start) - file_->header_size(), start,
                     start + file_->audio_sectors()});
        file_.reset();
        previous_end_open_ = false;
    }

    // It runs to the end of the file, until a further track there says otherwise.
    void add_track_in_data_file(s32 time) {
        if (previous_end_open_) previous().end = time + previous_pregap_;
        toc_.append({data_file(), cd_raw_bytes(pregap_), time + pregap_, toc_.end});
        previous_pregap_ = pregap_;
        previous_end_open_ = true;
    }

    const std::string& directory_;
    CdToc& toc_;
    std::shared_ptr<TrackFile> file_;  // named, but not yet a track
    s32 pregap_ = 0;                   // sectors of the disc that are in no file
    s32 previous_pregap_ = 0;          // those of them that come before the previous track
    bool previous_end_open_ = false;   // the next track's start will be the previous one's end
};

}  // namespace

std::optional<CueSheet> CueSheet::open(const std::string& path) {
    InputFile file{path};
    if (!file) return {};
    std::string text(std::min(file.size(), MAX_SHEET_SIZE), '\0');
    text.resize(file.read({reinterpret_cast<u8*>(text.data()), text.size()}));

    CueSheet sheet;
    sheet.directory_ = path.substr(0, path.find_last_of("/\\") + 1);
    std::istringstream stream{text};
    for (std::string line; std::getline(stream, line);) sheet.lines_.emplace_back(trimmed(line));
    return sheet;
}

std::optional<std::string> CueSheet::read_data_track_path() {
    while (next_ < lines_.size() && !contains(lines_[next_], FILE_KEYWORD)) ++next_;
    if (next_ == lines_.size() || !contains(lines_[next_], " BINARY")) return {};
    return directory_ + parse_file_line(lines_[next_]).name;
}

void CueSheet::add_audio_tracks(CdToc& toc) {
    while (next_ < lines_.size()) {
        const std::string& line = lines_[next_++];
        const bool starts_data_track = contains(line, "INDEX 01") || contains(line, "INDEX 1");
        if (starts_data_track) break;
    }
    TrackBuilder builder{directory_, toc};
    while (next_ < lines_.size() && builder.take_line(lines_[next_])) ++next_;
    builder.finish();
}
