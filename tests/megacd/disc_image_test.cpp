// From files to a table of contents.
#include <gmock/gmock.h>

#include "host/checksums.h"
#include "host/console.h"
#include "megacd/boot_rom.h"
#include "megacd/disc/cdimage.h"
#include "megacd/discs.h"

namespace {

namespace fs = std::filesystem;

// The start and end of each track.
using Tracks = std::vector<std::pair<s32, s32>>;

// It ends with a line break, so that a test can append further lines. The sheet only names
// data.bin; each test puts the file in the folder itself.
const std::string DATA =
    "FILE \"data.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n";

class DiscImage : public testing::Test {
protected:
    // The loaded disc is global and would outlive the test. This body runs before the folder
    // member is destroyed, so the disc lets go of its files first.
    ~DiscImage() override { cdimage_unload(); }

    // Loads the disc and lists its tracks, with track 1 as element 0. The table has one entry
    // after the last track, which must start where the disc ends and have no file. The load itself
    // has to succeed, even for a sheet with a fault in it.
    static Tracks tracks_of(const fs::path& path) {
        std::array<u8, CDIMAGE_HEADER_SIZE> header;
        EXPECT_EQ(cdimage_load(path.string(), header), CDIMAGE_LOADED);
        const CdToc& toc = cdimage.toc;
        EXPECT_EQ(toc.tracks.at(toc.last).start, toc.end);
        EXPECT_EQ(toc.tracks.at(toc.last).file, nullptr);

        Tracks tracks;
        for (const CdTrack& track : std::span{toc.tracks}.first(toc.last)) {
            tracks.emplace_back(track.start, track.end);
        }
        return tracks;
    }

    // The index counts from 0, so 1 is the first audio track. The four bytes are one pair of
    // samples, and the left one comes first.
    static s16 first_sample(s32 index) {
        std::array<u8, 4> sample{};
        cdimage_seek(index, 0);
        cdimage_track(index).file->read(sample);
        return static_cast<s16>(load_word(sample.data()));
    }

    DiscFolder folder;
};

// Gives more of the first codebook's entries a code of one bit than there are such codes.
Bytes with_bad_codebook(Bytes ogg) {
    constexpr std::string_view MARK = "BCV";
    constexpr int FIRST_CODE_LENGTHS = 9;
    const auto book = std::search(ogg.begin(), ogg.end(), MARK.begin(), MARK.end());
    // Vorbis stores a code's length less one, so the zeroed bits read as lengths of one bit. Three
    // bytes hold more than two of them, and only two codes of one bit exist.
    std::fill_n(book + FIRST_CODE_LENGTHS, 3, 0);
    // The pages' checksums must fit the changed bytes, or the file would be refused for those and
    // not for its codebook.
    seal_ogg_pages(ogg);
    return ogg;
}

TEST_F(DiscImage, CueSheetsKeepTheTracksBeforeTheirFirstFault) {
    const std::string long_name(200, 'n');
    const Bytes audio = raw_tones(10, 400, 500);
    folder.put("data.bin", data_track(1000, 2352));
    folder.put("a b.wav", as_wav(audio));
    folder.put(long_name, as_wav(audio));
    folder.put("a.raw", audio);
    folder.put("a.ogg", as_ogg(audio));
    folder.put("fast.ogg", as_ogg(audio, 48000));
    // 400 bytes are 100 pairs of samples, less than the 588 of a single sector.
    folder.put("tiny.ogg", as_ogg(Bytes(400)));
    folder.put("bad.ogg", with_bad_codebook(as_ogg(audio)));
    fs::create_directory(folder.path() / "folder");

    const std::string second = "FILE \"a.ogg\" OGG\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n";
    const Tracks two{{0, 1000}, {1000, 1010}};
    // Puts the file under test in third place, behind a good track 2, so a refusal shows as a
    // table that ends after two tracks.
    const auto third = [&](const std::string& file) {
        return second + "FILE " + file + "\nTRACK 03 AUDIO\nINDEX 01 00:00:00\n";
    };
    const auto three = [](s32 sectors) {
        return Tracks{{0, 1000}, {1000, 1010}, {1010, 1010 + sectors}};
    };

    // Times are minutes, seconds and frames, 75 frames to the second. In the first case INDEX 00
    // ends track 1 at 8 * 75 = 600, and INDEX 01 starts track 2 at 750. A PREGAP is not in the
    // file, so it moves everything after it: in the fourth case track 2 starts at 300 + 150 = 450,
    // track 3 at 375 + 300 = 675, and the disc ends at 1000 + 300.
    const struct {
        std::string rest;
        Tracks tracks;
    } cases[] = {
        // In the data track's file.
        {"TRACK 02 AUDIO\nINDEX 00 00:08:00\nINDEX 01 00:10:00", {{0, 600}, {750, 1000}}},
        {"\tTRACK 2 AUDIO\n\tPREGAP 00:02:00\n\tINDEX 1 00:08:00", {{0, 600}, {750, 1150}}},
        {"TRACK 02 AUDIO\nINDEX 01 00:04:00\nINDEX 02 00:05:00\nTRACK 03 AUDIO\nINDEX 01 00:08:00",
         {{0, 300}, {300, 600}, {600, 1000}}},
        {"TRACK 02 AUDIO\nPREGAP 00:02:00\nINDEX 01 00:04:00\n"
         "TRACK 03 AUDIO\nPREGAP 00:02:00\nINDEX 01 00:05:00\nTRACK 04 AUDIO\nINDEX 01 00:08:00",
         {{0, 300}, {450, 525}, {675, 900}, {900, 1300}}},
        // In files of their own. A WAV header counts as a part of a sector.
        {third("\"a.raw\" BINARY"), three(10)},
        {third("\"a b.wav\" WAVE"), three(11)},
        {third("a b.wav WAVE\r"), three(11)},
        {third("a b.wav"), three(11)},
        {third("a.raw BINARY"), three(10)},
        {third('"' + long_name + "\" WAVE"), three(11)},
        {"FILE a.raw BINARY\nTRACK 02 AUDIO\nPREGAP 00:02:00\nINDEX 00 00:00:00\nINDEX 01 00:00:03",
         {{0, 1000}, {1153, 1163}}},
        // Faults.
        {third("\"missing.wav\" WAVE"), two},
        {third("\"folder\" BINARY"), two},
        {third("\"a.raw\" WAVE"), two},
        {third("\"fast.ogg\" OGG"), two},
        {third("\"tiny.ogg\" OGG"), two},
        {third("\"bad.ogg\" OGG"), two},
        {third(""), two},
        {second + "FILE \"a.ogg\" OGG\nTRACK 07 AUDIO\nINDEX 01 00:00:00", two},
        {second + "FILE \"a.ogg\" OGG\nFILE \"a.ogg\" OGG\nTRACK 03 AUDIO", two},
        {second + "TRACK 03 AUDIO\nINDEX 01 -1:00:00\nINDEX 01 00:00\nINDEX\nPREGAP", two},
    };
    for (const auto& [rest, tracks] : cases) {
        EXPECT_EQ(tracks_of(folder.put("disc.cue", DATA + rest)), tracks) << rest;
    }
}

TEST_F(DiscImage, SheetIsFoundFromTheDataTrack) {
    // Frame 10 splits the 30 sectors in two. The sheet has to be in the folder before the data
    // track is loaded, as it is looked for then.
    folder.put("data.cue", DATA + "TRACK 02 AUDIO\nINDEX 01 00:00:10");
    EXPECT_EQ(tracks_of(folder.put("data.bin", data_track(30, 2352))), (Tracks{{0, 10}, {10, 30}}));

    // Only the two usual spellings name a sheet; any other is taken for the data track itself.
    std::array<u8, CDIMAGE_HEADER_SIZE> header;
    EXPECT_EQ(cdimage_load(folder.put("data.Cue", DATA).string(), header), CDIMAGE_NOT_A_DISC);
}

TEST_F(DiscImage, NoDiscHasMoreThan99Tracks) {
    std::string sheet = DATA, gaps = DATA;
    for (int number = 2; number < 120; ++number) {
        // With no TRACK line between them, 118 INDEX lines still have to count as a track each,
        // which makes 119 with the data track.
        sheet += "INDEX 01 00:00:01\n";
        folder.put("named" + std::to_string(number) + ".wav", as_wav(Bytes(4)));
    }
    // Each gap is (99 * 60 + 99) * 75 + 99 = 453,024 sectors. Ten thousand of them come to 4.5
    // billion, more than an s32 holds, so the end must not wrap to a negative number.
    for (int i = 0; i < 10'000; ++i) gaps += "PREGAP 99:99:99\n";
    folder.put("data.bin", data_track(2));
    EXPECT_EQ(tracks_of(folder.put("disc.cue", sheet)).size(), 99u);
    EXPECT_EQ(tracks_of(folder.put("named.iso", data_track(2))).size(), 99u);
    EXPECT_GT(tracks_of(folder.put("gaps.cue", gaps)).back().second, 0);
}

TEST_F(DiscImage, AudioFilesAreFoundByNameAndLoseALeadingGap) {
    const Bytes tone = raw_tones(10, 400, 500), gap(150 * 2352);
    for (const std::string pattern : {"#.ogg", " 0#.ogg", " - 0#.wav", "_#.wav"}) {
        const bool ogg = pattern.ends_with("ogg");
        // A new folder for each pattern, so that files named by the last one cannot be found.
        const DiscFolder files;
        // The names count from 1 or from 2, by the length of the pattern; only "_#.wav" starts at
        // 2. Either way the first audio file becomes track 2.
        char number = pattern.size() % 2 ? '1' : '2';
        for (const Bytes& raw : {tone, gap + tone, Bytes(120 * 2352)}) {
            std::string name = "game" + pattern;
            name[name.find('#')] = number++;
            files.put(name, ogg ? as_ogg(raw) : as_wav(raw));
        }

        // Each file gets a gap of 150 sectors before it, so the first starts at 20 + 150 = 170.
        // The second holds 160 sectors but loses its 150 silent ones, and ends at 330 + 10. The
        // third is silent for only 120 sectors and keeps them all. A WAV header adds one sector to
        // every track.
        const s32 header = ogg ? 0 : 1;
        EXPECT_EQ(tracks_of(files.put("game.iso", data_track(20))),
                  (Tracks{{0, 20},
                          {170, 180 + header},
                          {330 + header, 340 + 2 * header},
                          {490 + 2 * header, 610 + 3 * header}}))
            << pattern;
        // The tones are cosines, so their first sample is the peak, where silence would give 0.
        // Track 3 shows that exactly its gap was skipped. Ogg is lossy and needs a margin.
        EXPECT_NEAR(first_sample(1), TONE_AMPLITUDE, ogg ? 1500 : 0) << pattern;
        EXPECT_NEAR(first_sample(2), TONE_AMPLITUDE, ogg ? 1500 : 0) << pattern;
    }
}

TEST_F(DiscImage, DiscWithoutAudioGetsKnownOrDummyTracks) {
    const struct {
        const char* serial;
        std::size_t count;
        s32 first, last;
    } known[] = {{"T-95035", 21, 56014, 31380}, {"T-127015-00", 52, 5422, 3167},
                 {"T-113045", 15, 10226, 900},  {"T-143025", 13, 2250, 25275},
                 {"MK-4410", 26, 11994, 3047},  {"G-6013", 29, 11994, 3052}};
    // Here `first` is where track 2 starts and `last` is the length of the final track. The file
    // has only two sectors, so these positions can't come from its size.
    for (const auto& [serial, count, first, last] : known) {
        const Tracks tracks = tracks_of(folder.put("disc.iso", data_track(2, 2048, serial)));
        EXPECT_EQ(tracks.size(), count) << serial;
        EXPECT_EQ(tracks.at(1).first, first) << serial;
        EXPECT_EQ(tracks.back().second - tracks.back().first, last) << serial;
    }

    const fs::path disc = folder.put("disc.iso", data_track(2));
    // The default serial is not a known one. Each of the 98 dummy tracks takes 300 sectors, a gap
    // of 150 and then 150 of its own, so the last runs from 29,252 to 29,402.
    EXPECT_EQ(tracks_of(disc).back(), std::pair(2 + 98 * 300 - 150, 2 + 98 * 300));
    fs::resize_file(disc, 251'500 * 2048);
    EXPECT_EQ(tracks_of(disc), (Tracks{{0, 251'500}, {251'650, 251'800}, {251'950, 252'100}}));
    // This is over 6 billion bytes, so neither the product here nor the file's size fits in 32
    // bits.
    fs::resize_file(disc, s64{3'000'000} * 2048);
    EXPECT_EQ(tracks_of(disc).front().second, 3'000'000);
}

TEST_F(DiscImage, UnloadingReleasesEveryFile) {
    folder.put("data.bin", data_track(2));
    folder.put("a.ogg", as_ogg(raw_tones(2, 400, 500)));
    tracks_of(folder.put("disc.cue", DATA + "FILE a.ogg OGG\nINDEX 01 00:00:00"));
    // Weak pointers, because shared ones would keep the files open themselves.
    const std::weak_ptr<TrackFile> data = cdimage_track(0).file, audio = cdimage_track(1).file;
    // Without this, a sheet that gave no audio track would pass, since an empty pointer counts as
    // expired too.
    ASSERT_FALSE(audio.expired());
    cdimage_unload();
    EXPECT_TRUE(data.expired() && audio.expired());
}

TEST_F(DiscImage, RejectedDiscLogsOneReason) {
    folder.put("data.bin", data_track(2));
    folder.put("other.bin", Bytes(4096, 1));
    fs::create_directory(folder.path() / "folder.cue");
    const struct {
        fs::path path;
        const char* reason;
    } cases[] = {
        {folder.path() / "missing.cue", "Unable to open"},
        {folder.path() / "folder.cue", "folder.cue"},
        {folder.put("empty.cue", ""), "BINARY"},
        {folder.put("wave.CUE", "FILE \"data.bin\" WAVE"), "BINARY"},
        {folder.put("nameless.cue", "FILE BINARY"), "Unable to open data track"},
        {folder.put("lost.cue", "FILE \"lost.bin\" BINARY"), "lost.bin"},
        {folder.put("other.cue", "FILE \"other.bin\" BINARY"), "not from a Mega CD"},
        {folder.put("good.cue", DATA), "Unable to open CD BIOS"},
    };
    // A new console each time starts with no error lines, and the matcher allows just one. The
    // last sheet is good, so it gets as far as the missing BIOS.
    for (const auto& [path, reason] : cases) {
        Console console;
        EXPECT_FALSE(console.load_path(path)) << path;
        EXPECT_THAT(console.error_lines, ElementsAre(testing::HasSubstr(reason))) << path;
    }
}

}  // namespace
