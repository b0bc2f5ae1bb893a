// The functions that a libretro host calls. It may call them in any order.
#include <exception>
#include <utility>

#include "cart/cartridge.h"
#include "common/log.h"
#include "common/timing.h"
#include "libretro/controllers.h"
#include "libretro/game.h"
#include "libretro/host.h"
#include "libretro/options.h"
#include "sound/sound.h"
#include "system/system.h"
#include "video/video_out.h"

namespace {

// Connects the host's C calls to the emulator. Each run emulates one frame, hands over its picture
// and then its sound, and reads the options again if the host says they have changed. Loading,
// running, resetting, closing and reading a state go through `guarded`, which turns an exception
// into the state of having no game. That state is kept in `sys_hardware`, which the entry points
// test through `host_game_loaded` before they touch the machine.
constexpr unsigned PERFORMANCE_LEVEL_STARTING = 1;
constexpr unsigned PERFORMANCE_LEVEL_RUNNING = 7;
constexpr float ASPECT_RATIO = 4.0f / 3.0f;

// What the host was last told.
PictureSize host_video_size;

// Returns whether the size has changed.
bool host_update_geometry() {
    // The exchange stores the new size and yields the old one, so the next line compares new with
    // old.
    const PictureSize previous = std::exchange(host_video_size, video_picture_size());
    return host_video_size != previous;
}

// Uses the recorded size, so this is right only after `host_update_geometry` has run for the
// current picture.
retro_game_geometry geometry() {
    return {static_cast<unsigned>(host_video_size.width),
            static_cast<unsigned>(host_video_size.height), VIDEO_MAX_WIDTH, VIDEO_MAX_HEIGHT,
            ASPECT_RATIO};
}

void emulate_frame() {
    // The Mega CD is tested first and returns, so the line below only has to choose between the
    // other two loops.
    if (sys_is_mega_cd()) return sys_run_frame_mcd();
    sys_is_68000() ? sys_run_frame_md() : sys_run_frame_sms();
}

void present_picture() {
    if (video_out.changed & OUT_CHANGED_SIZE) {
        // The flag says that the size may have changed. It is cleared even if the size turns out
        // to be the same, in which case the host is told nothing.
        video_out.changed &= ~OUT_CHANGED_SIZE;
        if (host_update_geometry()) {
            const retro_game_geometry new_geometry = geometry();
            host_request(RETRO_ENVIRONMENT_SET_GEOMETRY, &new_geometry);
        }
    }
    // Tested only after the geometry is dealt with, so a missing video callback does not leave the
    // flag set. The host also learns of a new size before it gets the first picture of that size.
    if (!host_video_callback) return;
    host_video_callback(video_out.pixels, host_video_size.width, host_video_size.height,
                        video_out.pitch);
}

void present_sound() {
    // The sound is produced even if there is no callback to take it; only the delivery is skipped.
    const int pairs = audio_produce_frame();
    if (host_audio_batch_callback) host_audio_batch_callback(host_audio_buffer.data(), pairs);
}

bool options_have_changed() {
    // Stays false if there is no environment callback or the host does not answer, which counts as
    // no change.
    bool changed = false;
    host_request(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &changed);
    return changed;
}

// The host is written in C and cannot take an exception. Work that opens files can run out of
// memory; that ends the game, as the machine may be half built.
template <class Work>
void guarded(Work work) noexcept {
    // Only exceptions derived from std::exception are caught. Anything else would end the process,
    // because the function is noexcept.
    try {
        work();
    } catch (const std::exception& error) {
        log_error("Unable to go on: %s.\n", error.what());
        // From here `host_game_loaded` is false, so later runs, resets and state calls do nothing
        // until a new load succeeds.
        sys_hardware = HW_NONE;
    }
}

bool can_use_state(const void* data, std::size_t size) {
    return host_game_loaded() && data && size == STATE_SIZE;
}

// Both memory functions ask this, so a null pointer always goes with a size of 0.
bool offers_memory(unsigned id) { return id == RETRO_MEMORY_SAVE_RAM && backup_mem.enabled; }

}  // namespace

#pragma GCC visibility push(default)
extern "C" {

unsigned retro_api_version() { return RETRO_API_VERSION; }

void retro_set_environment(EnvironmentCallback callback) {
    // Must be stored first, as both announcements are sent through it.
    host_env_callback = callback;
    host_announce_options();
    host_announce_controllers();
}

void retro_set_video_refresh(VideoCallback callback) { host_video_callback = callback; }
void retro_set_audio_sample(AudioSampleCallback) {}
void retro_set_audio_sample_batch(AudioBatchCallback callback) {
    host_audio_batch_callback = callback;
}
void retro_set_input_poll(InputPollCallback callback) { host_input_poll_callback = callback; }
void retro_set_input_state(InputStateCallback callback) { host_input_state_callback = callback; }

void retro_get_system_info(retro_system_info* info) {
    // With `need_fullpath` set, the host supplies a path to the game, which is what
    // `retro_load_game` passes on.
    if (!info) return;
    *info = {.library_name = "Quenlow",
             .library_version = "v1.7.4",
             .valid_extensions = "mdx|md|smd|gen|bin|cue|iso|sms|gg|sg",
             .need_fullpath = true,
             .block_extract = false};
}

void retro_init() {
    // Comes before the resets below, so that a game left open has its backup RAM written out
    // first.
    guarded(host_close_game);
    video_out = {};
    host_set_defaults();
    sys_hook_poll_input = host_update_input;
    host_request(RETRO_ENVIRONMENT_SET_PERFORMANCE_LEVEL, &PERFORMANCE_LEVEL_STARTING);

    retro_log_callback log{};
    // If the host has no log interface the pointer becomes null, which also drops one from an
    // earlier session.
    host_log_printf = host_request(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &log) ? log.log : nullptr;

    if (host_request(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &RETRO_PIXEL_FORMAT_RGB565)) {
        log_info("Frontend supports RGB565 - will use that instead of XRGB1555.\n");
    }
    host_request(RETRO_ENVIRONMENT_SET_PERFORMANCE_LEVEL, &PERFORMANCE_LEVEL_RUNNING);
}

void retro_deinit() {
    guarded(host_close_game);
    // Closing leaves the cartridge in its slot, so it has to be emptied separately here.
    cart_clear_slot();
}

bool retro_load_game(const retro_game_info* info) {
    guarded([&] {
        // A missing `info` becomes a null path, which `host_open_game` refuses. After a successful
        // load the size is recorded, ready for `retro_get_system_av_info`.
        if (host_open_game(info ? info->path : nullptr)) host_update_geometry();
    });
    // Asks the machine rather than the lambda, so an exception during the load also gives false.
    return host_game_loaded();
}

bool retro_load_game_special(unsigned, const retro_game_info*, std::size_t) { return false; }

void retro_unload_game() { guarded(host_close_game); }

void retro_get_system_av_info(retro_system_av_info* info) {
    if (info) *info = {geometry(), audio.frame_rate, AUDIO_SAMPLE_RATE};
}

unsigned retro_get_region() { return vdp_is_pal ? RETRO_REGION_PAL : RETRO_REGION_NTSC; }

void retro_set_controller_port_device(unsigned port, unsigned device) {
    host_set_controller(port, device);
}

void retro_reset() {
    if (host_game_loaded()) guarded(sys_reset);
}

void retro_run() {
    if (!host_game_loaded()) return;
    guarded([] {
        emulate_frame();
        present_picture();
        present_sound();
        // Comes last because reading the options may rebuild the machine, which must not happen in
        // the middle of a frame.
        if (options_have_changed()) host_read_options();
    });
}

std::size_t retro_serialize_size() { return STATE_SIZE; }

bool retro_serialize(void* data, std::size_t size) {
    return can_use_state(data, size) && state_write({static_cast<u8*>(data), size}) != 0;
}

bool retro_unserialize(const void* data, std::size_t size) {
    if (!can_use_state(data, size)) {
        log_error("A save state needs a loaded game and exactly %zu bytes.\n", STATE_SIZE);
        return false;
    }
    // Remains false if `state_read` throws, in which case `guarded` has also ended the game.
    bool loaded = false;
    guarded([&] { loaded = state_read({static_cast<const u8*>(data), size}) != 0; });
    return loaded;
}

void retro_cheat_reset() {}
void retro_cheat_set(unsigned, bool, const char*) {}

void* retro_get_memory_data(unsigned id) { return offers_memory(id) ? backup_mem.buffer : nullptr; }
std::size_t retro_get_memory_size(unsigned id) {
    return offers_memory(id) ? BACKUP_BUFFER_SIZE : 0;
}

}  // extern "C"
#pragma GCC visibility pop
