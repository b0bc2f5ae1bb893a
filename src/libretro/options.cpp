// The core options: what the host is offered, and what each choice does.
#include "libretro/options.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "cart/cartridge.h"
#include "common/config.h"
#include "common/rom_header.h"
#include "cpu68k/cpu68k.h"
#include "input/input.h"
#include "libretro/game.h"
#include "libretro/host.h"
#include "sound/sound.h"
#include "system/system.h"
#include "video/video_out.h"

namespace {

// Each is a label and the values, the default first.
constexpr retro_variable OPTION_SYSTEM_HW{
    "system_hw",
    "System hardware; auto|sg-1000|sg-1000 II|mark-III|master system|master system II|game gear|"
    "mega drive / genesis"};
constexpr retro_variable OPTION_REGION{"region_detect", "System region; auto|ntsc-u|pal|ntsc-j"};
constexpr retro_variable OPTION_FORCE_DTACK{"force_dtack", "System lockups; enabled|disabled"};
constexpr retro_variable OPTION_ADDR_ERROR{"addr_error", "68k address error; enabled|disabled"};
constexpr retro_variable OPTION_LOCK_ON{
    "lock_on", "Cartridge lock-on; disabled|game genie|action replay (pro)|sonic & knuckles"};
constexpr retro_variable OPTION_YM2413{"ym2413", "Master System FM; auto|disabled|enabled"};
constexpr retro_variable OPTION_DAC_BITS{"dac_bits", "YM2612 DAC quantization; disabled|enabled"};
constexpr retro_variable OPTION_NTSC_FILTER{
    "tessel_ntsc_filter", "Tessel NTSC filter; disabled|monochrome|composite|svideo|rgb"};
constexpr retro_variable OPTION_OVERSCAN{"overscan",
                                         "Borders; disabled|top/bottom|left/right|full"};
constexpr retro_variable OPTION_GG_EXTRA{"gg_extra", "Game Gear extended screen; disabled|enabled"};
constexpr retro_variable OPTION_RENDER{"render",
                                       "Interlaced mode 2 output; single field|double field"};

// The host finds the end of the list by the entry with null pointers, so that entry must stay
// last.
constexpr retro_variable host_option_table[] = {
    OPTION_SYSTEM_HW, OPTION_REGION,   OPTION_FORCE_DTACK, OPTION_ADDR_ERROR,
    OPTION_LOCK_ON,   OPTION_YM2413,   OPTION_DAC_BITS,    OPTION_NTSC_FILTER,
    OPTION_OVERSCAN,  OPTION_GG_EXTRA, OPTION_RENDER,      {nullptr, nullptr},
};

// Where a value stands in the option's list.
std::optional<std::size_t> position_of(std::string_view value, const retro_variable& option) {
    std::string_view rest = option.value;
    // Skips the label and the "; " after it, which every option's text must therefore contain. For
    // "System region; auto|ntsc-u|pal|ntsc-j" the search starts at "auto", and "pal" is found at
    // position 2.
    rest.remove_prefix(rest.find("; ") + 2);
    for (std::size_t position = 0;; ++position) {
        const std::size_t end = rest.find('|');
        // At the last value `end` is npos and substr takes all that is left, so that value is
        // compared too before the search gives up. Whole values are compared, so "master system"
        // does not match "master system II".
        if (rest.substr(0, end) == value) return position;
        if (end == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(end + 1);
    }
}

// What the host's choice means: `meanings` has an entry for each listed value, and `otherwise`
// stands for any other. The result is empty if the host has no value.
template <class T>
std::optional<T> read(const retro_variable& option, std::initializer_list<T> meanings,
                      std::optional<T> otherwise = std::nullopt) {
    retro_variable request{option.key, nullptr};
    // An empty result makes `update` leave the setting alone, so without a host the defaults stay.
    if (!host_request(RETRO_ENVIRONMENT_GET_VARIABLE, &request) || !request.value) return {};
    const auto position = position_of(request.value, option);
    // The position is used as an index without a check, so `meanings` must follow the order of the
    // option's text. For the region, "pal" at position 2 gives the third meaning,
    // REGION_CHOICE_EUROPE.
    return position ? meanings.begin()[*position] : otherwise;
}

// Returns whether the setting has changed.
template <class T>
bool update(T& setting, std::optional<T> choice) {
    // An empty choice changes nothing and returns false. Otherwise the new value is stored and the
    // old one is compared with it.
    return choice && std::exchange(setting, *choice) != *choice;
}

// These three return whether the machine must be rebuilt.

bool read_hardware_type() {
    const auto choice =
        read<SystemHardware>(OPTION_SYSTEM_HW,
                             {HW_NONE, HW_SG1000, HW_SG1000_II, HW_MARK_III, HW_MASTER_SYSTEM,
                              HW_MASTER_SYSTEM_II, HW_GAME_GEAR, HW_MEGA_DRIVE},
                             HW_NONE);
    // `update` stands first so that the choice is stored even without a game; the next load then
    // uses it.
    if (!update(sys_config.system_hw, choice) || !host_game_loaded()) return false;
    // Must be set before the rebuild, which asks what kind of machine it is building. It starts
    // from the type kept for the ROM, not from the hardware now in use, which an earlier choice
    // may have replaced.
    sys_hardware = rom_choose_hardware(rom_hardware_type);
    return true;
}

bool read_region() {
    const auto choice = read<RegionChoice>(
        OPTION_REGION,
        {REGION_CHOICE_AUTO, REGION_CHOICE_USA, REGION_CHOICE_EUROPE, REGION_CHOICE_JAPAN},
        REGION_CHOICE_AUTO);
    if (!update(sys_config.region_detect, choice) || !host_game_loaded()) return false;
    rom_detect_region({});
    return true;
}

bool read_lock_on() {
    const auto choice = read<LockOnKind>(
        OPTION_LOCK_ON,
        {LOCKON_NONE, LOCKON_GAME_GENIE, LOCKON_ACTION_REPLAY, LOCKON_SONIC_KNUCKLES}, LOCKON_NONE);
    // The choice is stored on any hardware, but only a running Mega Drive is rebuilt for it.
    return update(sys_config.lock_on, choice) && sys_hardware == HW_MEGA_DRIVE;
}

void read_bus_options() {
    update(sys_config.force_dtack, read<bool>(OPTION_FORCE_DTACK, {true, false}, false));
    update(sys_config.addr_error, read<bool>(OPTION_ADDR_ERROR, {true, false}, false));
    // Copied at each reading, changed or not, so the CPU's flag cannot drift from the setting.
    cpu_main.addr_check_enabled = sys_config.addr_error;
}

void read_fm_unit() {
    const auto choice =
        read<u8>(OPTION_YM2413, {YM2413_AUTOMATIC, 0, YM2413_PRESENT}, YM2413_AUTOMATIC);

    // While the setting stays automatic, the cartridge's decision stands.
    if (choice == YM2413_AUTOMATIC && sys_config.ym2413 & YM2413_AUTOMATIC) return;
    // A move from a fixed setting back to automatic arrives here and lets the cartridge decide
    // again. An empty choice arrives here as well, and `update` turns it down.
    if (update(sys_config.ym2413, choice) && host_game_loaded() && !sys_is_68000()) {
        mscart_choose_fm_unit();
    }
}

void read_dac_bits() {
    constexpr u8 FULL_BITS = 14, QUANTISED_BITS = 9;
    const auto choice = read<u8>(OPTION_DAC_BITS, {FULL_BITS, QUANTISED_BITS}, FULL_BITS);
    // The sound chip is told only when the number of bits really changes.
    if (update(sys_config.dac_bits, choice)) ym2612_set_dac_bits(sys_config.dac_bits);
}

// These two return whether the picture's size may have changed.

bool read_ntsc_filter() {
    // There are two levels of optional here. The outer one is empty if the host has no value or an
    // unknown one; the inner one is empty if the filter is disabled.
    const auto choice = read<std::optional<NtscPreset>>(
        OPTION_NTSC_FILTER, {std::nullopt, NTSC_PRESET_MONOCHROME, NTSC_PRESET_COMPOSITE,
                             NTSC_PRESET_SVIDEO, NTSC_PRESET_RGB});
    if (!choice) return false;
    const std::optional<NtscPreset> preset = *choice;
    // The preset is selected at each reading, because the setting below records only whether the
    // filter is on. A switch from composite to rgb thus takes effect although the function returns
    // false.
    if (preset) ntsc_select_preset(*preset);
    return update<bool>(sys_config.ntsc_filter, preset.has_value());
}

bool read_display_options() {
    constexpr u8 ALL_BORDERS = OVERSCAN_TOP_BOTTOM | OVERSCAN_LEFT_RIGHT;
    bool changed = read_ntsc_filter();
    // The results are joined with |= and not ||, which would skip the remaining options once one
    // had changed.
    changed |= update(
        sys_config.overscan,
        read<u8>(OPTION_OVERSCAN, {0, OVERSCAN_TOP_BOTTOM, OVERSCAN_LEFT_RIGHT, ALL_BORDERS}));
    changed |= update(sys_config.gg_extra, read<bool>(OPTION_GG_EXTRA, {false, true}));
    // An unlisted value means double field here, whereas the borders and the extended screen keep
    // their settings in that case.
    changed |= update(sys_config.render, read<bool>(OPTION_RENDER, {false, true}, true));
    return changed;
}

}  // namespace

void host_announce_options() { host_request(RETRO_ENVIRONMENT_SET_VARIABLES, host_option_table); }

void host_set_defaults() {
    sys_config = {};
    input_state.port_device = {PORT_DEVICE_PAD, PORT_DEVICE_PAD};
    // Forgets any saved port devices, so that both ports start from the pads set above.
    input_saved_port_device = {INPUT_NOTHING_SAVED, INPUT_NOTHING_SAVED};
}

void host_read_options() {
    bool rebuild = read_hardware_type();
    // Joined with |= so that the region is read even when the hardware has already asked for a
    // rebuild.
    rebuild |= read_region();
    read_bus_options();
    rebuild |= read_lock_on();
    read_fm_unit();
    read_dac_bits();
    const bool view_changed = read_display_options();

    // Waits until all options are read, so that several changes cost one rebuild and the new
    // machine sees all of them. The view settings follow, and are applied to the machine as it is
    // after the rebuild.
    if (rebuild) host_rebuild_machine();
    if (view_changed) video_apply_view_settings();
}
