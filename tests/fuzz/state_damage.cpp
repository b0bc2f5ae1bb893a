// Finds a state's fields among its memories, and damages them.
#include "fuzz/state_damage.h"

#include <map>

#include "bus/bus.h"
#include "cart/cartridge.h"
#include "cart/svp/svp_board.h"
#include "host/state_layout.h"
#include "megacd/mcd_state.h"
#include "system/system.h"
#include "video/vdp_memory.h"

namespace {

constexpr std::size_t SIGNATURE_SIZE = 16;

// The stretches between the memories.
using Fields = std::vector<std::pair<std::size_t, std::size_t>>;

void invert(auto&... memories) {
    (std::ranges::for_each(memories, [](auto& cell) { cell = ~cell; }), ...);
}

void invert_memories() {
    McdState& mcd = mcd_state;
    invert(work_ram, z80_ram, vdp_vram, vdp_sat_cache);
    invert(mcd.prg_ram, mcd.word_ram_2m, mcd.word_ram_1m[0], mcd.word_ram_1m[1]);
    invert(mcd.pcm.wave_ram, mcd.cdc.buffer);
    if (svp_board) invert(svp_board->program, svp_board->dram, svp_board->ssp.ram);
}

// They are the bytes of a state that stay as they are when the memories change.
Fields find_fields(const Bytes& plain, std::size_t size) {
    Bytes inverted(STATE_SIZE);
    invert_memories();
    state_write(inverted);
    invert_memories();

    Fields fields;
    for (std::size_t i = SIGNATURE_SIZE; i < size; ++i) {
        if (plain[i] != inverted[i]) continue;
        if (fields.empty() || fields.back().second != i) fields.emplace_back(i, i);
        ++fields.back().second;
    }
    return fields;
}

const Fields& fields_of_running_machine() {
    static std::map<std::size_t, Fields> by_size;
    static Bytes plain(STATE_SIZE);
    const std::size_t size = state_write(plain);
    Fields& fields = by_size[size];
    if (fields.empty()) fields = find_fields(plain, size);
    return fields;
}

// Most stretches begin and end with short blocks, and have one long one in between.
std::size_t choose_place(const Fields& fields, Choices& choices) {
    const auto [start, end] = choices.one_of(fields);
    const std::size_t near = std::min<std::size_t>(end - start, 256);
    switch (choices.below(3)) {
        case 0: return start + choices.below(near);
        case 1: return end - 1 - choices.below(near);
        default: return start + choices.below(end - start);
    }
}

void overwrite(std::span<u8> state, std::size_t place, std::span<const u8> bytes) {
    std::copy_n(bytes.begin(), std::min(bytes.size(), state.size() - place), &state[place]);
}

void damage_once(std::span<u8> state, std::size_t place, Choices& choices) {
    const u32 width = choices.one_of({1, 2, 4});
    const u32 value = choices.edgy(8 * width);
    switch (choices.below(16)) {
        case 0: state[place] ^= 1 << value % 8; break;
        case 1: overwrite(state, place, choices.noise(choices.edgy(12))); break;
        case 2: overwrite(state, place, Bytes(choices.edgy(8), low_byte(value))); break;
        case 3: overwrite(state, choices.below(state.size()), choices.noise(value % 4096)); break;
        default: overwrite(state, place, {reinterpret_cast<const u8*>(&value), width});
    }
}

void scramble_chips(std::span<u8> state, const Fields& fields, Choices& choices) {
    const auto [start, end] = choices.one_of(fields);
    const std::size_t vdp = sys_is_68000() ? STATE_VDP : STATE_8BIT_VDP;
    const std::size_t cpus = sys_is_68000() ? STATE_68000 : STATE_8BIT_Z80;
    if (start > cpus) return overwrite(state, start, choices.noise(end - start));
    overwrite(state, vdp + STATE_VDP_SIZE, choices.noise(cpus - vdp - STATE_VDP_SIZE));
}

}  // namespace

void damage_state(std::span<u8> state, Choices choices) {
    if (choices.empty() || sys_hardware == HW_NONE) return;
    const Fields& fields = fields_of_running_machine();

    // The older versions have another layout, and the rest is refused.
    if (choices.one_in(16)) state[SIGNATURE_SIZE - 1] = '0' + choices.below(10);
    if (choices.one_in(32)) state[choices.below(SIGNATURE_SIZE)] = choices.byte();

    // Noise all through the sound chips, or a Mega CD chip, leaves the CPUs running to use them.
    if (choices.one_in(3)) scramble_chips(state, fields, choices);

    while (!choices.empty()) damage_once(state, choose_place(fields, choices), choices);
}
