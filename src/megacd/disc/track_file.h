// A file that holds tracks. An Ogg Vorbis file reads as the bytes of its decoded samples.
#pragma once

#include <memory>
#include <optional>
#include <span>

#include "common/file.h"

struct OggVorbis_File;

class TrackFile {
public:
    // The file's bytes as they are.
    explicit TrackFile(InputFile file);

    // Tells WAV from Ogg Vorbis by the content. Null unless it is 44100 Hz stereo of either kind.
    static std::shared_ptr<TrackFile> open_audio(InputFile file);

    // The decoder points at the file.
    TrackFile(const TrackFile&) = delete;
    TrackFile& operator=(const TrackFile&) = delete;
    ~TrackFile();

    u64 size() const { return size_; }

    // The position of the first sample.
    u32 header_size() const { return header_size_; }

    // The length that the file has as an audio track.
    s32 audio_sectors() const;

    // Nothing can be read from a position outside the file.
    void seek(s64 position);
    std::size_t read(std::span<u8> destination);

    // A decoder's tables are too large to keep for every track. The next seek brings it back.
    void release_decoder();

private:
    bool recognise_wav();
    bool recognise_vorbis();
    bool start_decoder();
    std::size_t decode(std::span<u8> destination);

    InputFile file_;
    std::unique_ptr<OggVorbis_File> vf_;  // null for a plain file
    u64 size_;
    u32 header_size_ = 0;
    bool lost_ = false;

    // A decoder seeks slowly, and a program can send the head about thousands of times a frame.
    // Only the place that is then read from is sought.
    std::optional<s64> wanted_sample_;
};
