// From a path to a disc with a table of contents.
#include "megacd/disc/cdimage.h"

#include <optional>
#include <string_view>
#include <utility>

#include "common/log.h"
#include "common/text.h"
#include "megacd/disc/cue_sheet.h"
#include "megacd/disc/serial_tracks.h"
#include "megacd/disc/track_search.h"

namespace {

// Turns a path into the global `cdimage`. A load first empties the drive, then takes either a cue
// sheet, which names its data file, or the data file itself, and both ways meet in `load_disc`.
// That recognises the header, starts the table with the data track, and adds audio from a sheet,
// from files named after the image, or as silent records. `cdimage` is replaced only once the
// table is complete. Seeks and sector reads then find their track through `cdimage_track`.
constexpr std::string_view SYSTEM_SIGNATURE = "SEGADISCSYSTEM";
constexpr std::size_t SERIAL_OFFSET = 0x180;
constexpr std::size_t EXTENSION_LENGTH = 4;

// An image without audio is padded out to about the length of a real disc.
constexpr s32 DUMMY_TRACKS_END = cd_sectors(56, 0, 0);
constexpr s32 DUMMY_TRACK_SECTORS = 150;

constexpr u32 user_data_offset(u32 sector_size) {
    return sector_size == CD_RAW_SECTOR_SIZE ? CD_RAW_DATA_OFFSET : 0;
}

// Cuts four characters whatever they are, so "game.iso" gives "game". A shorter path comes back
// whole.
std::string without_extension(const std::string& path) {
    return path.size() < EXTENSION_LENGTH ? path : path.substr(0, path.size() - EXTENSION_LENGTH);
}

// Where the signature is tells the size of the sectors. Returns 0 if there is none.
u16 read_header(InputFile& file, DiscHeader& header) {
    // In a raw image the text starts at byte 16, so the try at 2048 misses it and the one at 2352
    // finds it. The header is cleared before each try, so a short file leaves zeros and not bytes
    // of the try before.
    for (const u16 sector_size : {CD_DATA_SECTOR_SIZE, CD_RAW_SECTOR_SIZE}) {
        header = {};
        file.seek(user_data_offset(sector_size));
        file.read(header);
        if (as_text(header).starts_with(SYSTEM_SIGNATURE)) return sector_size;
    }
    return 0;
}

// Some games check their disc's table of contents, or time their scenes by it.
bool use_known_tracks(const DiscHeader& header, CdToc& toc) {
    const std::string_view product = up_to_zero(as_text(header).substr(SERIAL_OFFSET));
    for (const auto& [serial, lengths] : cdimage_serial_tracks) {
        if (!contains(product, serial)) continue;
        // The first length replaces the one taken from the file's size. The others follow without
        // gaps, as `append` moves `toc.end`: 1000, 200, 300 give 0-1000, 1000-1200 and 1200-1500.
        toc.end = toc.tracks[CD_DATA_TRACK].end = lengths.front();
        for (const s32 length : lengths.subspan(1)) {
            toc.append({nullptr, 0, toc.end, toc.end + length});
        }
        return true;
    }
    return false;
}

void add_dummy_tracks(CdToc& toc) {
    do {
        // Each round takes 300 sectors, half of them gap: after data that ends at 10000 come
        // 10150-10300 and 10450-10600. The test is at the bottom, so even a data track past the
        // limit gets one audio track.
        const s32 start = toc.end + CD_LEAD_IN_SECTORS;
        toc.append({nullptr, 0, start, start + DUMMY_TRACK_SECTORS});
    } while (!toc.full() && toc.end < DUMMY_TRACKS_END);
}

// Loads the disc whose data track this is, if it is one. Without a sheet, one is looked for.
bool load_disc(const std::string& path, InputFile data, std::optional<CueSheet> sheet,
               DiscHeader& header_out) {
    DiscHeader header;
    const u16 sector_size = read_header(data, header);
    if (sector_size == 0) return false;

    CdToc toc;
    // The size has to be taken before the file is moved into its track.
    const s32 data_sectors = cd_whole_sectors(data.size(), sector_size);
    toc.append({std::make_shared<TrackFile>(std::move(data)), 0, 0, data_sectors});

    // A sheet that was opened by name has already been read up to its data file, and goes on from
    // there.
    if (!sheet) sheet = CueSheet::open(without_extension(path) + ".cue");
    if (sheet) {
        sheet->add_audio_tracks(toc);
    } else if (sector_size == CD_DATA_SECTOR_SIZE) {
        cdimage_find_audio_files(without_extension(path), toc);
    }
    if (toc.last == 1 && !use_known_tracks(header, toc)) add_dummy_tracks(toc);
    // `last` is now the index of the lead-out, whose start marks the end of the disc.
    toc.tracks[toc.last].start = toc.end;

    // The member left out, `current_file`, becomes null, so no pointer into an earlier disc's
    // files remains.
    cdimage = {true, sector_size, std::move(toc)};
    header_out = header;
    return true;
}

CdImageResult reject(const char* reason, const std::string& path) {
    log_error("%s: %s.\n", reason, path.c_str());
    return CDIMAGE_ERROR;
}

CdImageResult load_cue_sheet(const std::string& path, DiscHeader& header) {
    std::optional<CueSheet> sheet = CueSheet::open(path);
    if (!sheet) return reject("Unable to open cue sheet", path);

    const std::optional<std::string> data_path = sheet->read_data_track_path();
    if (!data_path) return reject("Cue sheet does not begin with a BINARY file", path);

    InputFile data{*data_path};
    if (!data) return reject("Unable to open data track", *data_path);
    if (load_disc(path, std::move(data), std::move(sheet), header)) return CDIMAGE_LOADED;
    return reject("Data track is not from a Mega CD disc", *data_path);
}

}  // namespace

// Unloading comes first, so a failed load leaves the drive empty. A plain file without the
// signature gives CDIMAGE_NOT_A_DISC and no log entry, while the same fault behind a cue sheet is
// an error.
CdImageResult cdimage_load(const std::string& path, DiscHeader& header) {
    cdimage_unload();
    if (path.ends_with(".cue") || path.ends_with(".CUE")) return load_cue_sheet(path, header);

    InputFile file{path};
    if (!file) {
        log_error("Unable to open file.\n");
        return CDIMAGE_ERROR;
    }
    return load_disc(path, std::move(file), {}, header) ? CDIMAGE_LOADED : CDIMAGE_NOT_A_DISC;
}

void cdimage_unload() { cdimage = {}; }

void cdimage_seek(s32 index, s32 lba) {
    const CdTrack& track = cdimage_track(index);
    if (!track.file) return;
    // Only a change of file stops the old decoder. Seeks within one file keep it running.
    TrackFile* previous = std::exchange(cdimage.current_file, track.file.get());
    if (previous && previous != cdimage.current_file) previous->release_decoder();

    // Audio counts in 2352 bytes even where the data track has 2048. For a WAV whose track starts
    // at 10150, the offset is 10150 * 2352 - 44, so sector 10152 is at byte 2 * 2352 + 44 = 4748.
    const s64 sector_size = index == CD_DATA_TRACK ? cdimage.sector_size : CD_RAW_SECTOR_SIZE;
    track.file->seek(std::max(lba, track.start) * sector_size - track.offset);
}

void cdimage_read_data_sector(s32 lba, std::span<u8, CD_DATA_SECTOR_SIZE> buffer) {
    const CdTrack& track = cdimage_track(CD_DATA_TRACK);
    // With no disc loaded `end` is 0, so this also keeps the null file from being used.
    if (lba < 0 || lba >= track.end) return;
    track.file->seek(s64{lba} * cdimage.sector_size + user_data_offset(cdimage.sector_size));
    track.file->read(buffer);
}
