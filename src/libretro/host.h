// The host's callbacks. Any of them is null until the host has given it.
#pragma once

#include "libretro/retro_api.h"

inline EnvironmentCallback host_env_callback = nullptr;
inline VideoCallback host_video_callback = nullptr;
inline AudioBatchCallback host_audio_batch_callback = nullptr;
inline InputPollCallback host_input_poll_callback = nullptr;
inline InputStateCallback host_input_state_callback = nullptr;

// The callback has one pointer type for both directions; it never writes to what a core announces.
inline bool host_request(unsigned request, const void* data) {
    return host_env_callback && host_env_callback(request, const_cast<void*>(data));
}
