// A cue sheet, or a bare image, with track files of every kind, under a guest that works the drive.
#include "fuzz/boards.h"
#include "fuzz/bus_programs.h"
#include "host/checksums.h"
#include "megacd/disc/cdimage.h"
#include "megacd/disc/serial_tracks.h"

namespace {

using namespace std::string_view_literals;

// The last four are also found without a sheet.
constexpr const char* TRACK_NAMES[] = {"disc.bin",   "none.wav",    ".",          "disc01.ogg",
                                       "disc02.ogg", "disc 02.wav", "disc 03.wav"};

Bytes data_track(Choices choices) {
    const bool raw = choices.one_in(2);
    const std::size_t start = raw ? CD_RAW_DATA_OFFSET : 0;
    // One track in four has any size up to 16,383 bytes and may end within its header or in
    // mid-sector. The others have 1 to 256 whole raw sectors, even where the data is laid out
    // without sector headers.
    Bytes track(choices.one_in(4) ? choices.edgy(14) : CD_RAW_SECTOR_SIZE * (1 + choices.byte()));
    if (!choices.one_in(32)) put_text(track, start, "SEGADISCSYSTEM");
    if (choices.one_in(4))
        put_text(track, start + 0x183, choices.one_of(cdimage_serial_tracks).serial);
    put_text(track, start + 0x20B, choices.one_of({"z", "d", "j"}));
    return track;
}

Bytes wav_track(Choices choices) {
    Bytes track(choices.edgy(19), choices.one_of({0, 0x7F}));
    // The text needs its `sv`, as a plain literal would end at the first zero. It stops before the
    // length of the data, which is therefore made of the filling: 0 or 0x7F7F7F7F.
    put_text(track, 0,
             "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\1\0\2\0\x44\xAC\0\0\x10\xB1\2\0\4\0\x10\0data"sv);
    if (choices.one_in(8)) choices.patch(track);
    return track;
}

Bytes ogg_track(Choices choices) {
    const Bytes& whole = guest_image("scene_mcd_choir.ogg");
    Bytes track{whole.begin(),
                whole.begin() + std::min<std::size_t>(whole.size(), choices.edgy(16))};
    // After a track cut short this starts a second stream in the same file, often in the middle of
    // a page.
    if (choices.one_in(4)) track.insert(track.end(), whole.begin(), whole.end());
    if (choices.one_in(2)) choices.part(choices.edgy(5)).patch(track);
    // Comes last, because each Ogg page carries a checksum of its bytes, and damage done
    // afterwards would be caught there instead of reaching the decoder.
    seal_ogg_pages(track);
    return track;
}

// Adding 100 keeps the leading zero: 7 becomes 107 and then "07". Numbers from 100 on wrap, so
// track 120 is written as "20".
std::string two_digits(u32 number) { return std::to_string(100 + number % 100).substr(1); }

std::string time_text(Choices& choices) {
    const u32 minutes = choices.one_in(8) ? choices.byte() : 0;
    const u32 seconds = choices.one_in(8) ? choices.byte() : choices.below(4);
    // The last field goes up to 99, though a second has only 75 frames.
    return two_digits(minutes) + ":" + two_digits(seconds) + ":" + two_digits(choices.byte()) +
           "\n";
}

std::string file_line(Choices& choices) {
    const std::string quote = choices.one_of({"\"", ""}), name = choices.one_of(TRACK_NAMES);
    return "FILE " + quote + name + quote +
           choices.one_of({" WAVE\n", " OGG\r\n", " BINARY\n", "\n"});
}

Bytes cue_sheet(Choices choices) {
    Choices damage = choices.part(32);
    std::string text = "FILE \"disc.bin\" BINARY\n TRACK 01 MODE1/2352\n  INDEX 01 00:00:00\n";
    // Below 2 the sheet keeps its single data track. 120 goes past the 99 tracks that a disc can
    // have.
    const u32 last_track = choices.one_in(16) ? 120 : choices.below(8);
    // With 1 each track gets a file of its own, with 2 about half do, and with 255 nearly all
    // share the file before them.
    const u32 own_file_odds = choices.one_of({1, 2, 255});
    for (u32 track = 2; track <= last_track; ++track) {
        if (choices.one_in(own_file_odds)) text += file_line(choices);
        if (!choices.one_in(32)) text += " TRACK " + two_digits(track) + " AUDIO\n";
        if (choices.one_in(3)) text += "  PREGAP " + time_text(choices);
        if (choices.one_in(3)) text += "  INDEX 00 " + time_text(choices);
        if (!choices.one_in(32)) text += "  INDEX 01 " + time_text(choices);
    }
    Bytes sheet = text_bytes(text);
    if (damage.one_in(4)) damage.part(damage.edgy(5)).patch(sheet);
    // This may also lengthen a short sheet, with zeros.
    if (damage.one_in(16)) sheet.resize(damage.byte());
    return sheet;
}

// A guest would need minutes to get the head to each track's edges.
void read_every_track(Choices choices) {
    std::array<u8, CD_DATA_SECTOR_SIZE> sector;
    // Goes one past the last index, to the entry at `toc.last` itself. The sectors tried lie just
    // before the start, up to 255 after it, and at the end, whether or not the track is that long.
    for (s32 index = 0; index <= cdimage.toc.last; ++index) {
        const CdTrack& track = cdimage_track(index);
        for (const s32 lba : {track.start - 1, track.start + choices.byte(), track.end - 1}) {
            cdimage_read_data_sector(lba, sector);
            cdimage_seek(index, lba);
            if (track.file) track.file->read(sector);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size) {
    Choices choices{{data, size}};
    FrontEnd front_end;
    Choices host = choices.part(64);
    put_mega_cd_files(front_end, drive_program(choices.part(128)), host.part(8));

    auto path = front_end.put("disc.bin", data_track(choices.part(16)));
    for (const std::string name : std::span{TRACK_NAMES}.last(4)) {
        Choices track = choices.part(48);
        // The part is taken before the skip, so a missing file does not shift the choices of the
        // next.
        if (track.one_in(4)) continue;
        front_end.put(name, name.ends_with("ogg") ? ogg_track(track) : wav_track(track));
    }
    if (!host.one_in(4)) {
        const auto sheet = front_end.put("disc.cue", cue_sheet(choices));
        // One sheet in four is written but not loaded: the bare image is, with the sheet lying
        // beside it.
        if (!host.one_in(4)) path = sheet;
    }

    if (!front_end.load(path)) return 0;
    read_every_track(host.part(16));
    front_end.play(host, host.one_in(4) ? 24 : 2);
    return 0;
}
