// The drive's mechanism.
#include "megacd/cdd.h"

#include <algorithm>

#include "common/state_stream.h"
#include "common/timing.h"
#include "cpu68k/cpu68k.h"
#include "megacd/disc/cdimage.h"
#include "megacd/interrupts.h"
#include "megacd/registers.h"

namespace {

constexpr auto& cdd = mcd_state.cdd;
constexpr const auto& toc = cdimage.toc;

// A 75th of a second is not a whole number of clocks, so the drive counts thirds of one.
constexpr u32 THIRDS_PER_CLOCK = 3;
constexpr u32 MCD_CDD_TICK_STEP = THIRDS_PER_CLOCK * MCD_CLOCKS_PER_LINE;
constexpr u32 MCD_CDD_TICK_PERIOD = 2'000'000;

// Sending a command clears these bits of its last byte, and the drive's answer sets them.
constexpr u8 COMMAND_ANSWERED = 0xF0;

constexpr u8 SECTOR_MODE_1 = 0x01;
constexpr s32 MAX_VOLUME = 0xFFF;

const CdTrack& current_track() { return cdimage_track(cdd.index); }
bool in_lead_out() { return cdd.index >= toc.last; }

constexpr u8 bcd(u8 number) { return number / 10 << 4 | number % 10; }

void read_data_sector() {
    const CdTime time = cd_time(cdd.lba + CD_LEAD_IN_SECTORS);
    const CdSectorHeader header{bcd(time.minutes), bcd(time.seconds), bcd(time.frames),
                                SECTOR_MODE_1};

    // The head waits for the data controller, so no sector is ever missed.
    if (cdc_decode_sector(header)) ++cdd.lba;
}

// The samples themselves are read once a frame; here only the position moves.
void play_audio_sector() {
    if (cdd.lba >= current_track().start) mcd_byte(MCD_BYTE_CDD_MUTED) = 0;
    cdc_decode_sector({});
    ++cdd.lba;
}

void play() {
    if (in_lead_out()) {
        cdd.status = CDD_STATUS_END;
        return;
    }
    if (cdd.index == CD_DATA_TRACK) {
        read_data_sector();
    } else {
        play_audio_sector();
    }
    if (cdd.lba < current_track().end) return;
    ++cdd.index;
    cdd_mute();
    cdimage_seek(cdd.index, current_track().start);
}

// A scan skips the gaps between tracks, and stays audible while it is over audio.
void scan() {
    cdd.lba += cdd.scan_offset;
    if (cdd.lba >= current_track().end) {
        ++cdd.index;
        cdd.lba = current_track().start;
    } else if (cdd.lba < current_track().start) {
        --cdd.index;
        cdd.lba = current_track().end;
    }

    if (cdd.index < 0) {
        cdd.index = 0;
        cdd.lba = 0;
    } else if (in_lead_out()) {
        cdd.index = toc.last;
        cdd.lba = toc.end;
        cdd.status = CDD_STATUS_END;
    }
    if (cdd.index == CD_DATA_TRACK || in_lead_out()) cdd_mute();
    cdimage_seek(cdd.index, cdd.lba);
}

bool head_has_arrived() {
    if (cdd.latency == 0) return true;
    --cdd.latency;
    return false;
}

void cdd_tick() {
    if (cdd.status == CDD_STATUS_SEEK) {
        if (head_has_arrived()) cdd.status = CDD_STATUS_PAUSE;
    } else if (cdd.status == CDD_STATUS_PLAY) {
        if (head_has_arrived()) play();
    } else if (cdd.status == CDD_STATUS_SCAN) {
        scan();
    }
}

void answer_command() {
    if (mcd_byte(MCD_BYTE_CDD_SENT) & COMMAND_ANSWERED) return;
    mcd_byte(MCD_BYTE_CDD_SENT) = COMMAND_ANSWERED;
    mcd_irq_request(MCD_IRQ_CDD);
}

template <class Stream>
void cdd_transfer(Stream& stream) {
    stream.u32(cdd.cycles);
    stream.u32(cdd.latency);
    stream.s32(cdd.index);
    stream.s32(cdd.lba);
    stream.s32(cdd.scan_offset);
    stream.s32(cdd.volume);
    stream.u8(cdd.status);
}

void cdd_sanitize() {
    cdd.cycles %= MCD_CDD_TICK_PERIOD;
    cdd.index = std::clamp(cdd.index, 0, toc.last);
    cdd.lba = std::clamp(cdd.lba, -CD_LEAD_IN_SECTORS, CD_MAX_DISC_SECTORS);
    cdd.scan_offset = std::clamp(cdd.scan_offset, -CDD_SCAN_SPEED, CDD_SCAN_SPEED);
    cdd.volume = std::clamp(cdd.volume, 0, MAX_VOLUME);
}

}  // namespace

void cdd_reset() {
    cdd.cycles = 0;
    cdd.latency = 0;
    cdd.index = 0;
    cdd.lba = 0;
    cdd.volume = CDD_FULL_VOLUME;
    cdd.audio_out = {};
    cdd_stop();
    cdd_reset_protocol();
}

// The drive answers at once, and its next tick is a whole period later.
void cdd_connect() {
    const u32 into_line =
        std::clamp(cpu_sub.cycle_count, mcd_state.cycles, mcd_state.cycles + MCD_CLOCKS_PER_LINE) -
        mcd_state.cycles;
    cdd.cycles = 0 - THIRDS_PER_CLOCK * into_line;
    mcd_irq_request(MCD_IRQ_CDD);
}

void cdd_run_line() {
    cdd.cycles += MCD_CDD_TICK_STEP;
    if (cdd.cycles < MCD_CDD_TICK_PERIOD) return;
    cdd.cycles -= MCD_CDD_TICK_PERIOD;
    cdd_tick();
    answer_command();
}

void cdd_mute() { mcd_byte(MCD_BYTE_CDD_MUTED) = 1; }

void cdd_stop() {
    cdd.status = cdimage.loaded ? CDD_STATUS_READY : CDD_STATUS_STOPPED;
    cdd_mute();
}

void cdd_move_head(s32 lba) {
    cdd.lba = lba;
    cdd.index = 0;
    while (!in_lead_out() && current_track().end <= lba) ++cdd.index;
    cdimage_seek(cdd.index, lba);
    cdd_mute();
}

void cdd_save_state(StateWriter& stream) { cdd_transfer(stream); }

void cdd_load_state(StateReader& stream) {
    cdd_transfer(stream);
    cdd_sanitize();
    cdimage_seek(cdd.index, cdd.lba);
}
