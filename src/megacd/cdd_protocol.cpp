// The drive's protocol: the sub-CPU sends ten 4-bit digits, and the drive answers with ten.
#include <cstdlib>

#include "megacd/cdd.h"
#include "megacd/disc/cdimage.h"
#include "megacd/registers.h"

namespace {

// Turns a command's digits into changes of the drive's state and writes the answer's digits back
// to the registers. cdd_execute_command picks a handler, which moves or mutes the head through the
// mechanism's functions, sets `status` and fills in an answer; seal_answer then adds the checksum.
// Some handlers begin a blank answer while others change only its first digits, so the answer
// registers themselves carry state from one command to the next. Journeys are only priced here, in
// `latency`, and the mechanism counts them down.
constexpr auto& cdd = mcd_state.cdd;
constexpr const auto& toc = cdimage.toc;

constexpr u32 DIGIT_COUNT = 10;
constexpr u8 DIGIT_BITS = 0xF;

enum Command : u8 {
    COMMAND_GET_STATUS = 0,
    COMMAND_STOP = 1,
    COMMAND_REPORT = 2,
    COMMAND_PLAY = 3,
    COMMAND_SEEK = 4,
    COMMAND_PAUSE = 6,
    COMMAND_RESUME = 7,
    COMMAND_FAST_FORWARD = 8,
    COMMAND_REWIND = 9,
    COMMAND_TRACK_JUMP = 10,
    COMMAND_CLOSE_TRAY = 12,
    COMMAND_OPEN_TRAY = 13,
};

// What the six data digits of an answer hold.
enum Report : u8 {
    REPORT_ABSOLUTE_TIME,
    REPORT_RELATIVE_TIME,
    REPORT_CURRENT_TRACK,
    REPORT_DISC_LENGTH,
    REPORT_TRACK_RANGE,
    REPORT_TRACK_START,
    REPORT_NOT_READY = 0xF,
};

// Places in a command and in an answer. A number takes two decimal digits.
constexpr u32 DIGIT_CODE = 0;
constexpr u32 DIGIT_REPORT = 1;
constexpr u32 DIGIT_MINUTES = 2;
constexpr u32 DIGIT_SECONDS = 4;
constexpr u32 DIGIT_FRAMES = 6;
constexpr u32 DIGIT_FLAGS = 8;
constexpr u32 DIGIT_CHECKSUM = 9;
constexpr u32 DIGIT_WANTED_REPORT = 3;
constexpr u32 DIGIT_WANTED_TRACK = 4;
constexpr u32 DIGIT_TRACK = 2;
constexpr u32 DIGIT_LAST_TRACK = 4;

constexpr u8 FLAG_DATA_TRACK = 4;
constexpr u8 FRAMES_FLAG_DATA_TRACK = 8;
constexpr u8 LEAD_OUT_DIGIT = 0xA;

// Playing starts after a settling time; the head crosses an hour of disc in 120 ticks.
constexpr u32 SETTLE_TICKS = 10;
// An hour has 60 * 4500 sectors, which makes 2250 a tick.
constexpr u32 SECTORS_PER_SEEK_TICK = 60 * CD_SECTORS_PER_MINUTE / 120;

u8& command_digit(u32 place) { return mcd_byte(MCD_REG_CDD_COMMAND + place); }
u8& answer_digit(u32 place) { return mcd_byte(MCD_REG_CDD_STATUS + place); }

s32 command_number(u32 place) { return command_digit(place) * 10 + command_digit(place + 1); }

// Fits numbers up to 99, as the tens must stay a single digit.
void answer_number(u32 place, u32 number) {
    answer_digit(place) = number / 10;
    answer_digit(place + 1) = number % 10;
}

void begin_answer(u8 status, u8 report) {
    for (u32 place = 0; place < DIGIT_COUNT; ++place) answer_digit(place) = 0;
    answer_digit(DIGIT_CODE) = status;
    answer_digit(DIGIT_REPORT) = report;
}

void seal_answer() {
    u32 sum = 0;
    for (u32 place = 0; place < DIGIT_CHECKSUM; ++place) sum += answer_digit(place);
    // The checksum is the inverted low four bits of the other nine digits' sum: a sum of 0x13
    // gives 0xC, and an all-zero answer gives 0xF. Any later change to a digit would make it
    // wrong, so this comes last.
    answer_digit(DIGIT_CHECKSUM) = ~sum & DIGIT_BITS;
}

void answer_time(s32 sectors) {
    const CdTime time = cd_time(sectors);
    answer_number(DIGIT_MINUTES, time.minutes);
    answer_number(DIGIT_SECONDS, time.seconds);
    answer_number(DIGIT_FRAMES, time.frames);
}

void answer_position(s32 sectors) {
    answer_time(sectors);
    if (cdd.index == CD_DATA_TRACK) answer_digit(DIGIT_FLAGS) = FLAG_DATA_TRACK;
}

void answer_current_track() {
    answer_digit(DIGIT_REPORT) = REPORT_CURRENT_TRACK;
    // Tracks count from 0 inside and from 1 in the protocol. Only the report and track digits are
    // replaced here.
    if (cdd.index < toc.last) return answer_number(DIGIT_TRACK, cdd.index + 1);
    answer_digit(DIGIT_TRACK) = answer_digit(DIGIT_TRACK + 1) = LEAD_OUT_DIGIT;
}

void answer_track_start(s32 number) {
    answer_time(cdimage_track(number - 1).start + CD_LEAD_IN_SECTORS);
    // The tens of the frames never exceed 7, which leaves bit 3 free for the flag: frame 0 of a
    // data track is sent as 8, 0.
    if (number - 1 == CD_DATA_TRACK) answer_digit(DIGIT_FRAMES) |= FRAMES_FLAG_DATA_TRACK;
    // Only the last digit of the track number fits, so track 12 answers 2.
    answer_digit(DIGIT_FLAGS) = number % 10;
}

void answer_report(u8 report) {
    // Blanks the answer first, so digits that a report does not fill are sent as 0.
    begin_answer(cdd.status, report);
    switch (report) {
        case REPORT_ABSOLUTE_TIME: answer_position(cdd.lba + CD_LEAD_IN_SECTORS); break;
        case REPORT_RELATIVE_TIME:
            // In the gap before a track, the time counts down to its start.
            answer_position(std::abs(cdd.lba - cdimage_track(cdd.index).start));
            break;
        case REPORT_CURRENT_TRACK: answer_current_track(); break;
        case REPORT_DISC_LENGTH: answer_time(toc.end + CD_LEAD_IN_SECTORS); break;
        case REPORT_TRACK_RANGE:
            answer_number(DIGIT_TRACK, 1);
            answer_number(DIGIT_LAST_TRACK, toc.last);
            break;
        case REPORT_TRACK_START: answer_track_start(command_number(DIGIT_WANTED_TRACK)); break;
    }
}

// The rest of the previous answer stands.
void answer_status(CddStatus status) { answer_digit(DIGIT_CODE) = cdd.status = status; }

void get_status() {
    answer_status(cdd.status);
    const bool seek_has_ended =
        answer_digit(DIGIT_REPORT) == REPORT_NOT_READY && cdd.status != CDD_STATUS_SEEK;
    // seek() leaves REPORT_NOT_READY in the answer. The first status request after the head
    // arrives replaces it with the track, and later requests no longer match.
    if (seek_has_ended) answer_current_track();
}

// Sends the head to the time in the command. Returns how many ticks the journey takes.
u32 move_to_commanded_time() {
    const s32 target = cd_sectors(command_number(DIGIT_MINUTES), command_number(DIGIT_SECONDS),
                                  command_number(DIGIT_FRAMES)) -
                       CD_LEAD_IN_SECTORS;
    // Must be measured before cdd_move_head, which puts `lba` on the target at once. The journey
    // exists only as the returned ticks, and one shorter than 2250 sectors takes none.
    const u32 distance = std::abs(target - cdd.lba);
    cdd_move_head(target);
    return distance / SECTORS_PER_SEEK_TICK;
}

void play() {
    // A head still on its way keeps its remaining ticks and gets no second settling time. From
    // rest, a move of 4500 sectors takes 10 + 2 ticks.
    if (cdd.latency == 0) cdd.latency = SETTLE_TICKS;
    cdd.latency += move_to_commanded_time();
    cdd.status = CDD_STATUS_PLAY;
    answer_report(REPORT_CURRENT_TRACK);
}

void seek() {
    // Replaces any remaining wait, where play() adds to it. The mechanism turns the seek into a
    // pause once this runs out.
    cdd.latency = move_to_commanded_time();
    cdd.status = CDD_STATUS_SEEK;
    begin_answer(cdd.status, REPORT_NOT_READY);
}

void stop() {
    cdd_stop();
    // The answer says stopped even with a disc in, when cdd_stop has set CDD_STATUS_READY. The
    // next status request sends the real state.
    begin_answer(CDD_STATUS_STOPPED, 0);
}

void pause_playing() {
    cdd_mute();
    answer_status(CDD_STATUS_PAUSE);
}

void scan(s32 sectors_per_tick) {
    // Added to `lba` on each tick, so a negative value scans backwards.
    cdd.scan_offset = sectors_per_tick;
    answer_status(CDD_STATUS_SCAN);
}

void open_tray() {
    cdd_mute();
    cdd.status = CDD_STATUS_TRAY_OPEN;
    begin_answer(cdd.status, 0);
}

}  // namespace

void cdd_reset_protocol() {
    // The upper bits are set too, which marks the command as already answered, so the drive does
    // not interrupt for it.
    for (u32 place = 0; place < DIGIT_COUNT; ++place) command_digit(place) = 0xFF;
    begin_answer(CDD_STATUS_STOPPED, 0);
    seal_answer();
}

void cdd_execute_command() {
    switch (command_digit(DIGIT_CODE) & DIGIT_BITS) {
        case COMMAND_GET_STATUS: get_status(); break;
        case COMMAND_STOP:
        case COMMAND_CLOSE_TRAY: stop(); break;
        case COMMAND_REPORT:
            // An unknown report leaves the previous answer standing, with the checksum that still
            // fits it.
            if (command_digit(DIGIT_WANTED_REPORT) > REPORT_TRACK_START) return;
            answer_report(command_digit(DIGIT_WANTED_REPORT));
            break;
        case COMMAND_PLAY: play(); break;
        case COMMAND_SEEK: seek(); break;
        case COMMAND_PAUSE:
        case COMMAND_TRACK_JUMP: pause_playing(); break;
        // The position and any remaining latency stay as they are. The mute set by a pause is
        // lifted by the mechanism, when it next plays an audio sector inside the track.
        case COMMAND_RESUME: answer_status(CDD_STATUS_PLAY); break;
        case COMMAND_FAST_FORWARD: scan(CDD_SCAN_SPEED); break;
        case COMMAND_REWIND: scan(-CDD_SCAN_SPEED); break;
        case COMMAND_OPEN_TRAY: open_tray(); break;
        default: answer_status(cdd.status);
    }
    seal_answer();
}
