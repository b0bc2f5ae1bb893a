// How a compact disc is measured. Sector 0 is at 00:02:00.
#pragma once

#include <algorithm>

#include "common/types.h"

constexpr u32 CD_RAW_SECTOR_SIZE = 2352;
constexpr u32 CD_DATA_SECTOR_SIZE = 2048;
constexpr u32 CD_RAW_DATA_OFFSET = 16;  // past the sync pattern and the header

constexpr u32 CD_SAMPLE_RATE = 44100;
constexpr u32 CD_SAMPLE_SIZE = 4;  // 16 bits, little-endian, left and right

constexpr s32 CD_SECTORS_PER_SECOND = 75;
constexpr s32 CD_SECTORS_PER_MINUTE = 60 * CD_SECTORS_PER_SECOND;
constexpr s32 CD_LEAD_IN_SECTORS = 150;  // also the usual gap between two tracks

// Far beyond any real disc, but small enough that no sum of them overflows.
constexpr s32 CD_MAX_TRACK_SECTORS = 1 << 22;
constexpr s32 CD_MAX_DISC_SECTORS = 1 << 30;

struct CdTime {
    u8 minutes, seconds, frames;
};

constexpr s32 cd_sectors(s32 minutes, s32 seconds, s32 frames) {
    return minutes * CD_SECTORS_PER_MINUTE + seconds * CD_SECTORS_PER_SECOND + frames;
}

// Stops at the ends of what two digits of minutes can show.
constexpr CdTime cd_time(s32 sectors) {
    sectors = std::clamp(sectors, 0, cd_sectors(99, 59, 74));
    return {static_cast<u8>(sectors / CD_SECTORS_PER_MINUTE),
            static_cast<u8>(sectors / CD_SECTORS_PER_SECOND % 60),
            static_cast<u8>(sectors % CD_SECTORS_PER_SECOND)};
}

constexpr s64 cd_raw_bytes(s32 sectors) { return s64{sectors} * CD_RAW_SECTOR_SIZE; }

constexpr s32 cd_whole_sectors(u64 bytes, u32 sector_size) {
    return static_cast<s32>(std::min<u64>(bytes / sector_size, CD_MAX_TRACK_SECTORS));
}
