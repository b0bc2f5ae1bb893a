// The disc in the drive: its table of contents, and the files behind its tracks.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <span>

#include "megacd/disc/cd_format.h"
#include "megacd/disc/track_file.h"
#include "megacd/megacd.h"

constexpr s32 CD_MAX_TRACKS = 100;  // the lead-out included
constexpr s32 CD_DATA_TRACK = 0;

struct CdTrack {
    std::shared_ptr<TrackFile> file;  // without one, the track is silent
    s64 offset = 0;                   // audio sector n is at byte 2352 n - offset of the file
    s32 start = 0;
    s32 end = 0;
};

struct CdToc {
    s32 end = 0;
    s32 last = 0;  // the number of tracks; the record after them is the lead-out
    std::array<CdTrack, CD_MAX_TRACKS> tracks;

    bool full() const { return last == CD_MAX_TRACKS - 1; }

    // The disc now ends with this track.
    void append(CdTrack track) {
        end = track.end;
        tracks[last++] = std::move(track);
    }
};

struct CdImage {
    bool loaded = false;
    u16 sector_size = 0;  // in the data track's file
    CdToc toc;
    TrackFile* current_file = nullptr;  // the only one with a running decoder
};

inline CdImage cdimage;

// Any index gives a record; those past the lead-out are empty.
inline const CdTrack& cdimage_track(s32 index) {
    return cdimage.toc.tracks[std::clamp(index, 0, CD_MAX_TRACKS - 1)];
}

// Positions a track's file at a sector, or at the track's start if the sector is before that.
void cdimage_seek(s32 index, s32 lba);

// Leaves the buffer alone outside the data track.
void cdimage_read_data_sector(s32 lba, std::span<u8, CD_DATA_SECTOR_SIZE> buffer);
