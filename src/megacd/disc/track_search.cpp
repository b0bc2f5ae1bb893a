// Looking for audio tracks by their files' names.
#include "megacd/disc/track_search.h"

#include <array>
#include <cstdio>

namespace {

constexpr const char* cdimage_track_patterns[] = {
    "%02d.ogg", " %02d.ogg", "-%02d.ogg", "_%02d.ogg", " - %02d.ogg",  //
    "%d.ogg",   " %d.ogg",   "-%d.ogg",   "_%d.ogg",   " - %d.ogg",    //
    "%02d.wav", " %02d.wav", "-%02d.wav", "_%02d.wav", " - %02d.wav",  //
    "%d.wav",   " %d.wav",   "-%d.wav",   "_%d.wav",   " - %d.wav",
};

constexpr s32 GAP_PROBE_SECTOR = 100;

InputFile open_numbered(const std::string& stem, const char* pattern, int number) {
    std::array<char, 32> suffix;
    std::snprintf(suffix.data(), suffix.size(), pattern, number);
    return InputFile{stem + suffix.data()};
}

// Some rips keep the two silent seconds before a track in its file.
bool begins_with_gap(TrackFile& file) {
    if (file.size() < u64{file.header_size()} + cd_raw_bytes(CD_LEAD_IN_SECTORS + 1)) return false;
    std::array<u8, CD_SAMPLE_SIZE> sample;
    file.seek(cd_raw_bytes(GAP_PROBE_SECTOR));
    const bool silent = file.read(sample) == sample.size() && sample == decltype(sample){};
    file.release_decoder();
    return silent;
}

bool add_track(InputFile input, CdToc& toc) {
    if (!input) return false;
    const std::shared_ptr<TrackFile> file = TrackFile::open_audio(std::move(input));
    if (!file) return false;

    const s32 start = toc.end + CD_LEAD_IN_SECTORS;
    const s32 file_start = begins_with_gap(*file) ? toc.end : start;
    toc.append({file, cd_raw_bytes(file_start) - file->header_size(), start,
                file_start + file->audio_sectors()});
    return true;
}

}  // namespace

// The files count either the audio tracks or all tracks, so the first has the number 1 or 2.
void cdimage_find_audio_files(const std::string& stem, CdToc& toc) {
    for (const char* pattern : cdimage_track_patterns) {
        for (int number : {1, 2}) {
            if (!open_numbered(stem, pattern, number)) continue;
            while (!toc.full() && add_track(open_numbered(stem, pattern, number), toc)) ++number;
            return;
        }
    }
}
