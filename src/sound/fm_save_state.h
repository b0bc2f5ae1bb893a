// The forms in which a save state holds the fields of both FM chips.
#pragma once

#include <span>

#include "common/state_stream.h"
#include "sound/fm_operator.h"

// States hold a row as the offset of its first step.
template <class Stream>
void fm_transfer_rate(Stream& stream, FmRate& rate) {
    u8 select = rate.row * sizeof(FmEnvelopeSteps);
    stream.u8(rate.shift);
    stream.u8(select);
    rate.row = select / sizeof(FmEnvelopeSteps);
}

// States hold a switch as a mask of 32 bits.
template <class Stream>
void fm_transfer_mask(Stream& stream, bool& on, s32 mask_when_on = -1) {
    s32 mask = on ? mask_when_on : 0;
    stream.s32(mask);
    on = mask != 0;
}

// States hold values that are constant or follow from others. Loading takes no notice of them.
template <class Stream>
void fm_transfer_implied(Stream& stream, std::span<const s32> values) {
    if constexpr (Stream::LOADING) {
        stream.skip(values.size_bytes());
    } else {
        stream.bytes({reinterpret_cast<const u8*>(values.data()), values.size_bytes()});
    }
}

template <class Stream>
void fm_transfer_implied(Stream& stream, s32 value) {
    fm_transfer_implied(stream, {&value, 1});
}
