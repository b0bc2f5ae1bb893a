// The test front end's callbacks and calls.
#include "host/console.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>

#include "host/state_layout.h"

namespace {

// Callbacks carry no context, so they go to the console that made the call.
Console* calling = nullptr;

// "Label; first|second" has the default "first".
std::string default_value(const std::string& announcement) {
    // "A; x|y" starts at 3 and takes one character, "x". Without a bar the length is huge, and
    // substr takes the rest.
    const std::size_t start = announcement.find("; ") + 2;
    return announcement.substr(start, announcement.find('|') - start);
}

}  // namespace

// The core gets these as plain function pointers, so they are static and find their console
// through `calling`, which Console::core() sets ahead of each call.
struct ConsoleCallbacks {
    // To C the level is an int. Clang's sanitizer wants the very type that the core calls.
    static void log(int level, const char* format, ...) {
        char line[8192];
        std::va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(line, sizeof line, format, arguments);
        va_end(arguments);
        (level == RETRO_LOG_ERROR ? calling->error_lines : calling->info_lines).emplace_back(line);
    }

    // The list ends with a null key. Only the latest announcement is kept.
    static void take_options(const retro_variable* option) {
        calling->announced_options.clear();
        for (; option->key; ++option) {
            calling->announced_options.emplace_back(option->key, option->value);
            // An option that the setup already holds keeps its value, so a test's choice wins over
            // the default.
            calling->setup_.options.try_emplace(option->key, default_value(option->value));
        }
    }

    static void take_controllers(const retro_controller_info* port) {
        calling->announced_controllers.clear();
        for (; port->types; ++port) {
            auto& types = calling->announced_controllers.emplace_back();
            for (const auto& type : std::span{port->types, port->num_types}) {
                types.emplace_back(type.desc, type.id);
            }
        }
    }

    static bool give_option(retro_variable* option) {
        const auto found = calling->setup_.options.find(option->key);
        if (found == calling->setup_.options.end()) return false;
        // The core gets a pointer into the stored string, which set_option may invalidate when it
        // replaces that value.
        option->value = found->second.c_str();
        return true;
    }

    // The request decides what `data` points to. A false return tells the core that this front end
    // does not support the request, or has nothing to give for it.
    static bool environment(unsigned request, void* data) {
        Console& console = *calling;
        switch (request) {
            case RETRO_ENVIRONMENT_SET_VARIABLES:
                take_options(static_cast<retro_variable*>(data));
                return true;
            case RETRO_ENVIRONMENT_SET_CONTROLLER_INFO:
                take_controllers(static_cast<retro_controller_info*>(data));
                return true;
            case RETRO_ENVIRONMENT_SET_PERFORMANCE_LEVEL:
                console.performance_levels.push_back(*static_cast<unsigned*>(data));
                return true;
            case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
                console.pixel_format = *static_cast<retro_pixel_format*>(data);
                return true;
            case RETRO_ENVIRONMENT_SET_GEOMETRY:
                console.geometry_changes.push_back(*static_cast<retro_game_geometry*>(data));
                return true;
            case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
                if (!console.setup_.offers_log) return false;
                *static_cast<retro_log_callback*>(data) = {
                    reinterpret_cast<retro_log_printf_t>(log)};
                return true;
            case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
                if (!console.setup_.offers_system_directory) return false;
                *static_cast<const char**>(data) = console.folder().c_str();
                return true;
            case RETRO_ENVIRONMENT_GET_VARIABLE:
                return give_option(static_cast<retro_variable*>(data));
            // Says true once after set_option, because the exchange clears the flag as it reads
            // it.
            case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
                *static_cast<bool*>(data) = std::exchange(console.options_changed_, false);
                return true;
            default: return false;
        }
    }

    static void video(const void* pixels, unsigned width, unsigned height, std::size_t pitch) {
        // Keeps the core's pointer and not the pixels, so picture() has to copy them while the
        // core's buffer still holds that frame.
        calling->frame_ = {static_cast<const u8*>(pixels), width, height, pitch};
    }

    // Sound piles up from frame to frame. Returning the full count tells the core that no pair is
    // left over.
    static std::size_t audio(const s16* samples, std::size_t pairs) {
        for (std::size_t i = 0; i < pairs; ++i) {
            calling->sound_.push_back({samples[2 * i], samples[2 * i + 1]});
        }
        return pairs;
    }

    static void poll() { ++calling->input_polls; }

    static s16 input(unsigned port, unsigned device, unsigned index, unsigned id) {
        const auto found = calling->input_.find({port, device, index, id});
        // Whatever set_input has not touched reads as 0, a released button or a centred stick.
        return found == calling->input_.end() ? 0 : found->second;
    }
};

Console::Console(ConsoleSetup setup) : setup_(std::move(setup)) {
    if (setup_.folder.empty()) setup_.folder = own_folder_.path();
    // The files have to exist before the core starts, as it may look for them in the system
    // directory.
    for (const auto& [name, contents] : setup_.files) write_file(folder() / name, contents);

    // The environment comes first, since the core may announce its options in this very call and
    // needs its answers in init.
    core().set_environment(ConsoleCallbacks::environment);
    core().set_video_refresh(ConsoleCallbacks::video);
    core().set_audio_sample_batch(ConsoleCallbacks::audio);
    core().set_input_poll(ConsoleCallbacks::poll);
    core().set_input_state(ConsoleCallbacks::input);
    core().init();
}

// The other constructor has finished by the time this one throws, so the destructor still runs and
// shuts the core down.
Console::Console(const Game& game, ConsoleSetup setup) : Console(std::move(setup)) {
    if (load(game)) return;
    throw std::runtime_error(game.name + " was refused: " +
                             (error_lines.empty() ? "no reason given" : error_lines.back()));
}

// The core may call back while it unloads and shuts down, so `calling` is cleared last.
Console::~Console() {
    unload();
    core().deinit();
    calling = nullptr;
}

// Every call to the core goes through here, which lets several consoles take turns. They share one
// plain pointer, so they cannot run on different threads at once.
const Library& Console::core() {
    calling = this;
    return library_;
}

bool Console::load(const Game& game) {
    write_file(folder() / game.name, game.image);
    return load_path(folder() / game.name);
}

bool Console::load_path(const std::filesystem::path& path) {
    // The data pointer is null, so the core has to open the file by its path.
    const retro_game_info info{path.c_str(), nullptr, 0, nullptr};
    if (!core().load_game(&info)) return false;
    // Controllers are plugged in only once the game is accepted.
    for (const auto& [port, type] : setup_.controllers) plug(port, type);
    return true;
}

void Console::run_frames(int count) {
    for (int frame = 0; frame < count; ++frame) core().run();
}

void Console::run_seconds(double seconds) {
    // Rounded to the nearest frame: half a second at 59.92 frames a second is 29.96, so 30 frames
    // run.
    run_frames(static_cast<int>(std::lround(seconds * av_info().timing.fps)));
}

// Looks for the end after every frame, and each look takes a whole save state. A guest that needs
// more frames than the limit ends in an exception, which tells how many values it had reported.
Report Console::run_to_end(int frame_limit) {
    for (int frame = 0; frame < frame_limit; ++frame) {
        run_frames(1);
        if (finished()) return report();
    }
    throw std::runtime_error("the guest did not finish; it reported " +
                             std::to_string(report().size()) + " values");
}

void Console::set_option(const std::string& key, const std::string& value) {
    // Creates the option if no such key exists. The core sees the new value when it next asks for
    // it.
    setup_.options[key] = value;
    options_changed_ = true;
}

void Console::set_input(unsigned port, unsigned device, unsigned index, unsigned id, s16 value) {
    input_[{port, device, index, id}] = value;
}

Picture Console::picture() const {
    Picture picture{static_cast<int>(frame_.width), static_cast<int>(frame_.height), {}};
    picture.pixels.resize(frame_.width * frame_.height);
    // Copied row by row, because the core's rows may be further apart than their width. With a
    // pitch of 1024 and a width of 320, row 2 goes from byte 2048 to pixel 640.
    for (unsigned y = 0; y < frame_.height; ++y) {
        std::memcpy(&picture.pixels[y * frame_.width], frame_.pixels + y * frame_.pitch,
                    frame_.width * sizeof(u16));
    }
    return picture;
}

retro_system_av_info Console::av_info() {
    retro_system_av_info info{};
    core().get_system_av_info(&info);
    return info;
}

Bytes Console::save_state() {
    // The size is asked for each time, and a refusal throws, so callers can index the result
    // without a check for failure.
    Bytes state(core().serialize_size());
    if (!core().serialize(state.data(), state.size())) throw std::runtime_error("no state");
    return state;
}

bool Console::load_state(std::span<const u8> state) {
    return core().unserialize(state.data(), state.size());
}

std::span<u8> Console::save_ram() {
    // A view of the core's own memory: writing to it changes the game's save, and it must not be
    // used after the game is unloaded.
    return {static_cast<u8*>(core().get_memory_data(RETRO_MEMORY_SAVE_RAM)),
            core().get_memory_size(RETRO_MEMORY_SAVE_RAM)};
}

u8 Console::ram8(u32 address) { return byte_of_word(ram16(address), address); }

u16 Console::ram16(u32 address) {
    // The mask keeps the offset within 64 KB and makes it even: 0xFF7001 reads the word at 0x7000,
    // from which ram8 picks its byte.
    return load_word(&save_state()[STATE_WORK_RAM + (address & 0xFFFE)]);
}

u8 Console::ram8_z80_system(u16 address) {
    // The 8 KB repeat through the address space, so 0xDFF0 and 0xFFF0 both read offset 0x1FF0.
    return save_state()[STATE_WORK_RAM + address % (8 * KB)];
}

u8 Console::sound_ram8(u16 address) { return save_state()[STATE_SOUND_RAM + address % (8 * KB)]; }

Report Console::report() {
    // Held in a variable because the span below only views it, and the bytes must last until the
    // report is read.
    const Bytes state = save_state();
    return read_report(std::span{state}.subspan(STATE_WORK_RAM));
}

Report Console::sound_cpu_report() {
    const Bytes state = save_state();
    // The same kind of report, but in the sound CPU's RAM and at an address of its own.
    return read_report(std::span{state}.subspan(STATE_SOUND_RAM + REPORT_ADDRESS_SOUND_CPU));
}

bool Console::finished() {
    const Bytes state = save_state();
    return report_is_finished(std::span{state}.subspan(STATE_WORK_RAM));
}
