// Reading raw, WAV and Ogg Vorbis files.
#include "megacd/disc/track_file.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "megacd/disc/cd_format.h"

namespace {

// Lets plain, WAV and Ogg Vorbis files be read by byte position. `open_audio` tries the WAV header
// and then Vorbis, and from then on `seek` and `read` go by whether `vf_` is set. A Vorbis seek
// only notes the sample, and the next `decode` starts the decoder if need be, moves it and reads.
// Releasing the decoder loses the position, so a seek must come before the next read. Tremor
// reaches the file through callbacks that are given the address of `file_`.
constexpr u32 WAV_HEADER_SIZE = 44;
constexpr u32 WAV_FORMAT_OFFSET = 8;

// All of a WAV header but its two lengths.
constexpr std::array<u8, 32> cdimage_wav_header{
    'W',  'A',  'V',  'E',  //
    'f',  'm',  't',  ' ',  //
    16,   0,    0,    0,    // size of the format chunk
    1,    0,    2,    0,    // PCM, two channels
    0x44, 0xAC, 0x00, 0,    // 44100 samples a second
    0x10, 0xB1, 0x02, 0,    // 176400 bytes a second
    4,    0,    16,   0,    // four bytes a sample, 16 bits a channel
    'd',  'a',  't',  'a',
};

InputFile& source(void* file) { return *static_cast<InputFile*>(file); }

// Counts whole items, as fread does: ten bytes read in items of four give 2.
std::size_t read_source(void* destination, std::size_t size, std::size_t count, void* file) {
    return source(file).read({static_cast<u8*>(destination), size * count}) / size;
}

int seek_source(void* file, ogg_int64_t offset, int whence) {
    InputFile& input = source(file);
    const u64 origin = whence == SEEK_END   ? input.size()
                       : whence == SEEK_CUR ? input.position()
                                            : 0;
    // A negative offset wraps in the unsigned sum, and the cast brings it back: -30 from position
    // 10 becomes -20 and is refused.
    const s64 position = static_cast<s64>(origin + offset);
    if (position < 0) return -1;
    input.seek(position);
    return 0;
}

long tell_source(void* file) { return static_cast<long>(source(file).position()); }

// The file closes with its owner.
int close_source(void*) { return 0; }

// Tremor finds a bad codebook only when it first decodes, and divides by zero at the next attempt.
bool codebooks_are_sound(OggVorbis_File* file) {
    // A file can chain several streams, each with codebooks of its own, so a test of the first
    // alone would let a later one fail during play.
    for (int link = 0; link < ov_streams(file); ++link) {
        vorbis_dsp_state trial;
        if (vorbis_synthesis_init(&trial, ov_info(file, link)) != 0) return false;
        vorbis_dsp_clear(&trial);
    }
    return true;
}

}  // namespace

// `size_` must ask the member, since the parameter has been moved from. That works because `file_`
// is declared first and so is initialised first.
TrackFile::TrackFile(InputFile file) : file_(std::move(file)), size_(file_.size()) {}

// Runs while `file_` still exists, which the decoder points at.
TrackFile::~TrackFile() { release_decoder(); }

std::shared_ptr<TrackFile> TrackFile::open_audio(InputFile file) {
    auto track = std::make_shared<TrackFile>(std::move(file));
    // Vorbis is tried only after WAV has failed, because the attempt sets `vf_` and would send
    // later reads to the decoder.
    return track->recognise_wav() || track->recognise_vorbis() ? track : nullptr;
}

bool TrackFile::recognise_wav() {
    std::array<u8, cdimage_wav_header.size()> format{};
    // Bytes 8 to 39 must match exactly, so a WAV with another chunk before its samples is not
    // accepted.
    file_.seek(WAV_FORMAT_OFFSET);
    file_.read(format);
    if (format != cdimage_wav_header) return false;
    header_size_ = WAV_HEADER_SIZE;
    return true;
}

bool TrackFile::recognise_vorbis() {
    constexpr int WHOLE_STREAM = -1, CURRENT_LINK = -1;
    vf_ = std::make_unique<OggVorbis_File>();
    if (!start_decoder()) return false;

    const s64 samples = ov_pcm_total(vf_.get(), WHOLE_STREAM);
    // The size becomes that of the decoded samples. An error comes back negative and counts as 0,
    // and the upper limit keeps the product from overflowing.
    size_ = std::clamp<s64>(samples, 0, cd_raw_bytes(CD_MAX_TRACK_SECTORS)) * CD_SAMPLE_SIZE;
    const vorbis_info* info = ov_info(vf_.get(), CURRENT_LINK);
    const bool playable = info && info->rate == CD_SAMPLE_RATE && info->channels == 2 &&
                          codebooks_are_sound(vf_.get());
    // `info` belongs to the decoder, so this comes after its last use.
    release_decoder();
    return playable && audio_sectors() > 0;
}

bool TrackFile::start_decoder() {
    constexpr ov_callbacks CALLBACKS{read_source, seek_source, close_source, tell_source};
    // `ov_clear` zeroes the structure, so a set `datasource` means that the decoder is running.
    if (vf_->datasource) return true;
    file_.seek(0);
    return ov_open_callbacks(&file_, vf_.get(), nullptr, 0, CALLBACKS) == 0;
}

// A plain file has no decoder and keeps its position.
void TrackFile::release_decoder() {
    if (!vf_) return;
    if (vf_->datasource) ov_clear(vf_.get());
    lost_ = true;
}

// A last part of a sector counts in a plain file, and not in a compressed one.
s32 TrackFile::audio_sectors() const {
    // 2353 bytes make two sectors in a plain file, but one in a compressed file.
    return cd_whole_sectors(size_ + (vf_ ? 0 : CD_RAW_SECTOR_SIZE - 1), CD_RAW_SECTOR_SIZE);
}

void TrackFile::seek(s64 position) {
    // The sign is tested first, as a negative position would turn into a huge unsigned one. Reads
    // then give nothing until a valid seek.
    lost_ = position < 0 || static_cast<u64>(position) >= size_;
    if (lost_) return;
    if (vf_) {
        // A further seek just replaces this number: byte 2352 is sample 588.
        wanted_sample_ = position / CD_SAMPLE_SIZE;
    } else {
        file_.seek(position);
    }
}

std::size_t TrackFile::read(std::span<u8> destination) {
    if (lost_) return 0;
    return vf_ ? decode(destination) : file_.read(destination);
}

std::size_t TrackFile::decode(std::span<u8> destination) {
    // Taking the request out lets the reads that follow continue where the decoder stands.
    if (const std::optional<s64> sample = std::exchange(wanted_sample_, std::nullopt)) {
        lost_ = !start_decoder() || ov_pcm_seek(vf_.get(), *sample) != 0;
        if (lost_) return 0;
    }
    std::size_t done = 0;
    // `ov_read` may return less than was asked for, so it is repeated. At the end or on an error
    // the count is short and the rest of the buffer stays as it was.
    while (done < destination.size()) {
        int link;
        const long count = ov_read(vf_.get(), reinterpret_cast<char*>(&destination[done]),
                                   static_cast<int>(destination.size() - done), &link);
        if (count <= 0) break;
        done += count;
    }
    return done;
}
