// The save state: a signature, the board's memories, then a block for each chip.
#include <algorithm>

#include "cart/cartridge.h"
#include "common/config.h"
#include "common/log.h"
#include "common/state_stream.h"
#include "common/timing.h"
#include "cpuz80/cpuz80.h"
#include "input/input.h"
#include "megacd/megacd.h"
#include "sound/sound.h"
#include "system/board.h"
#include "system/system.h"
#include "video/vdp.h"

namespace {

constexpr std::string_view STATE_SIGNATURE = "QUENLOW-ZR 1.7.5";
constexpr std::string_view STATE_MCD_MARKER = "SCD!";

// The signature is a name and three digits. Each digit on its own must reach the oldest version's.
constexpr std::string_view OLDEST_SIGNATURE = "QUENLOW-ZR 1.7.1";
constexpr std::size_t MAJOR_DIGIT = 11, MINOR_DIGIT = 13, PATCH_DIGIT = 15;

// Between frames a CPU is at most a frame, its start phase, and an instruction ahead.
constexpr u32 LATEST_CPU_CLOCK = 2 * MASTER_CLOCKS_PER_FRAME_PAL;

constexpr std::size_t BOARD_BLOCK_SIZE_68000 = sizeof work_ram + sizeof z80_ram +
                                               sizeof z80_bus_state + sizeof z80_bank_address +
                                               sizeof io_regs;

template <class Stream>
void transfer_board(Stream& stream) {
    if (sys_is_68000()) {
        stream.bytes(work_ram);
        stream.bytes(z80_ram);
        stream.u8(z80_bus_state);
        stream.u32(z80_bank_address);
    } else {
        stream.bytes(std::span{work_ram}.first<MS_RAM_SIZE>());
    }
    stream.bytes(io_regs);
}

void sanitize_board() {
    z80_bank_address &= Z80_BANK_ADDRESS_BITS;
    bus_set_z80_bus_state(z80_bus_state & Z80BUS_GRANTED);

    // A state does not hold the TMSS lock, and says nothing of the console it is loaded into.
    bus_map_vdp();
    io_regs[IO_REG_VERSION] = io_version_register();
}

void sanitize_clocks() {
    cpu_main.cycle_count = std::min(cpu_main.cycle_count, LATEST_CPU_CLOCK);

    // A held or locked-up Z80 gets a new clock before it runs again.
    if (sys_is_68000() && z80_bus_state != Z80BUS_RUNNING) return;
    cpu_z80.cycles = std::min(cpu_z80.cycles, LATEST_CPU_CLOCK);
}

// The boot ROM only covers bank 0. The cartridge's block records the page that the cartridge
// itself maps there, which a load then shows.
void write_cartridge_block(StateWriter& stream) {
    const bool covered = bus_boot_rom_covers_bank0();
    if (covered) bus_write_bootrom_switch(true);
    cart_save_state(stream);
    if (covered) bus_write_bootrom_switch(false);
}

bool signature_is_supported(std::span<const u8> state) {
    if (!StateReader{state}.tag(STATE_SIGNATURE.substr(0, MAJOR_DIGIT))) return false;
    return state.size() >= STATE_SIGNATURE.size() &&
           std::ranges::all_of(std::array{MAJOR_DIGIT, MINOR_DIGIT, PATCH_DIGIT}, [&](auto digit) {
               return static_cast<s8>(state[digit]) >= OLDEST_SIGNATURE[digit];
           });
}

bool has_mcd_marker(std::span<const u8> state) {
    StateReader stream{state};
    stream.skip(STATE_SIGNATURE.size() + BOARD_BLOCK_SIZE_68000 +
                vdp_state_block_size(state[PATCH_DIGIT]) + AUDIO_CONTEXT_SIZE_68000 +
                CPU68K_REGISTER_BLOCK_SIZE + CPUZ80_REGISTER_BLOCK_SIZE);
    return stream.tag(STATE_MCD_MARKER);
}

bool state_is_acceptable(std::span<const u8> state) {
    if (!signature_is_supported(state)) {
        log_error("Not a save state of a supported version.\n");
        return false;
    }
    if (sys_is_mega_cd() && !has_mcd_marker(state)) {
        log_error("Not a Mega CD save state.\n");
        return false;
    }
    return true;
}

}  // namespace

std::size_t state_write(std::span<u8> buffer) {
    StateWriter stream{buffer};
    stream.tag(STATE_SIGNATURE);
    transfer_board(stream);
    vdp_save_state_block(stream);
    audio_save_context(stream);
    if (sys_is_68000()) cpu68k_save_state(stream);
    cpuz80_save_state(stream);

    if (sys_is_mega_cd()) {
        stream.tag(STATE_MCD_MARKER);
        mcd_save_state(stream);
    } else if (sys_is_68000()) {
        write_cartridge_block(stream);
    } else {
        mscart_save_state(stream);
    }
    return stream.position();
}

std::size_t state_read(std::span<const u8> buffer) {
    if (!state_is_acceptable(buffer)) return 0;

    // What a state does not hold starts from its reset value.
    sys_seed_start_phases();
    sys_reset();

    StateReader stream{buffer};
    stream.skip(STATE_SIGNATURE.size());
    transfer_board(stream);
    sanitize_board();
    io_resume_ports();
    vdp_load_state_block(stream, buffer[PATCH_DIGIT]);
    audio_load_context(stream);
    if (sys_is_68000()) {
        cpu68k_load_state(stream);
    } else {
        psg_configure_output(io_regs[GG_REG_STEREO], sys_config.psg_gain, 0,
                             sys_config.psg_noise_shift);
    }
    cpuz80_load_state(stream);
    sanitize_clocks();

    if (sys_is_mega_cd()) {
        stream.skip(STATE_MCD_MARKER.size());
        mcd_load_state(stream);
    } else if (sys_is_68000()) {
        cart_load_state(stream);
    } else {
        mscart_load_state(stream);
    }
    return stream.position();
}
