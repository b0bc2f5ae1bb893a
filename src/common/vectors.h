// Sixteen bytes at a time. The compilers turn these types into SSE2, NEON or plain integer code.
#pragma once

#include "common/types.h"

using u8x16 [[gnu::vector_size(16)]] = u8;
using u16x8 [[gnu::vector_size(16)]] = u16;
using s16x8 [[gnu::vector_size(16)]] = s16;
using u32x4 [[gnu::vector_size(16)]] = u32;
using u64x2 [[gnu::vector_size(16)]] = u64;

inline bool any_set(auto lanes) { return u64x2(lanes)[0] | u64x2(lanes)[1]; }
