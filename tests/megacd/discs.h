// Disc images and audio tracks, made as the tests need them.
#pragma once

#include <string_view>

#include "host/files.h"
#include "host/media.h"

// Every sector is different, and starts with its number.
u16 disc_word(int sector, u32 offset);

// An American disc's data track.
Bytes data_track(int sectors, u32 sector_size = 2048, std::string_view serial = "T-00000");

constexpr double TONE_AMPLITUDE = 8000;
Bytes raw_tones(int sectors, double left_hz, double right_hz);
Bytes as_ogg(const Bytes& raw, int rate = SAMPLES_PER_SECOND);

class DiscFolder : public TempFolder {
public:
    std::filesystem::path put(const std::string& name, const Bytes& contents) const;
    std::filesystem::path put(const std::string& name, std::string_view text) const {
        return put(name, text_bytes(text));
    }
};
