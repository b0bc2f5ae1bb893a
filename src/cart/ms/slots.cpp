// Which slot the Z80 sees: after a reset, a write to the memory-control port, or a loaded state.
#include "cart/ms/slots.h"

#include <string_view>
#include <utility>

#include "cart/cartridge.h"
#include "common/config.h"
#include "common/state_stream.h"
#include "input/input.h"

namespace {

// The memory-control port is active low; these are the bits of its complement.
constexpr u8 ENABLE_BIOS = 0x08;
constexpr u8 ENABLE_CARTRIDGE = 0x40;

constexpr u8 MS_MEMORY_CONTROL_RESET_BIOS = 0xE0;
constexpr u8 MS_MEMORY_CONTROL_RESET_CART = 0xA8;

constexpr u32 LARGEST_BIOS = 1 * MB;

// Only the boards with RAM of their own end their block with this, and older states lack it.
constexpr std::string_view EXTRA_RAM_TAG = "RAM!";

bool game_is_in_bios_slot;

// The Game Gear's BIOS is a single KB that covers the start of the cartridge.
bool bios_is_overlay() { return mscart_bios_slot.pages == 1; }

MsCartSlot& boot_slot() { return mscart_bios_slot.pages > 1 ? mscart_bios_slot : mscart_slot; }

void activate(MsCartSlot& slot) { mscart_active = {slot.rom, &slot.regs, slot.mapper, slot.pages}; }

void rebuild_maps(bool bios_enabled) {
    mscart_reset_mapper();
    if (bios_enabled && bios_is_overlay()) mscart_map_reads(MSCART_FIRST_KB, mscart_bios_slot.rom);
}

// A "game" that switches the cartridge off is a BIOS. From then on it is treated as one, and finds
// the cartridge slot empty.
void move_game_to_bios_slot() {
    mscart_bios_slot = mscart_slot;
    mscart_slot.pages = 0;
    game_is_in_bios_slot = true;
}

void return_game_to_cartridge_slot() {
    if (!game_is_in_bios_slot) return;
    mscart_slot.pages = std::exchange(mscart_bios_slot.pages, 0);
    game_is_in_bios_slot = false;
}

void fill_bios_slot() {
    if (!sys_bios_enabled()) {
        sys_bios_flags &= ~BIOS_8BIT_LOADED;
        mscart_bios_slot = {};
        return;
    }
    // A negative size says that the same image is still in memory.
    if (const int size = mscart_hook_load_bios(); size >= 0) {
        mscart_bios_slot.rom = std::span{cartridge.rom}.subspan(MSCART_BIOS_AREA_OFFSET);
        mscart_bios_slot.mapper = mscart_default_mapper(size);
        mscart_bios_slot.pages = size / mscart_page_size(mscart_bios_slot.mapper);
    }
    if (mscart_bios_slot.pages != 0 && !(sys_config.bios_enable & BIOS_ENABLE_KEEP_CARTRIDGE)) {
        mscart_slot.pages = 0;
    }
}

MsMapperRegisters power_on_registers(MsMapperKind mapper) {
    if (mapper == MSMAPPER_SEGA || mapper == MSMAPPER_SEGA_NO_SHIFT) return {0, 0, 1, 2};
    if (mscart_page_size(mapper) == 8 * KB) return {0, 0, 0, 0};
    return {0, 0, 1, 0};
}

bool cartridge_has_extra_ram() {
    return mscart_slot.mapper == MSMAPPER_RAM_2000 || mscart_slot.mapper == MSMAPPER_RAM_8000;
}

template <class Stream>
void mscart_transfer(Stream& stream) {
    stream.bytes(*mscart_active.regs);
    if (cartridge_has_extra_ram() && stream.tag(EXTRA_RAM_TAG)) stream.bytes(mscart_extra_ram);
}

}  // namespace

void mscart_fill_slots(MsMapperKind mapper) {
    return_game_to_cartridge_slot();
    const u32 page_size = mscart_page_size(mapper);
    mscart_slot.rom = cartridge.rom;
    mscart_slot.mapper = mapper;
    mscart_slot.pages = (cartridge.rom_size + page_size - 1) / page_size;
    fill_bios_slot();
}

void mscart_reset() {
    mscart_bios_slot.regs = power_on_registers(MSMAPPER_SEGA);
    mscart_slot.regs = power_on_registers(mscart_slot.mapper);
    activate(boot_slot());

    // Games expect to find the BIOS's last memory-control value at the start of the RAM.
    if (&boot_slot() == &mscart_slot && sys_is_master_system()) {
        mscart_console_ram[0] = MS_MEMORY_CONTROL_RESET_CART;
    }
    io_regs[IO_REG_MS_MEMORY_CONTROL] =
        mscart_bios_slot.pages != 0 ? MS_MEMORY_CONTROL_RESET_BIOS : MS_MEMORY_CONTROL_RESET_CART;
    rebuild_maps(true);
}

void mscart_switch_slot(u8 enable_bits) {
    const bool cartridge_enabled = enable_bits & ENABLE_CARTRIDGE;
    const bool bios_enabled = !cartridge_enabled && (enable_bits & ENABLE_BIOS);

    mscart_active.pages = 0;
    if (cartridge_enabled && mscart_slot.pages != 0) activate(mscart_slot);
    if (bios_enabled) activate(boot_slot());
    if (!cartridge_enabled && mscart_bios_slot.pages == 0 && cartridge.rom_size <= LARGEST_BIOS) {
        move_game_to_bios_slot();
    }
    rebuild_maps(bios_enabled);
}

void mscart_save_state(StateWriter& stream) { mscart_transfer(stream); }

void mscart_load_state(StateReader& stream) {
    // The state may be from before the move. If it has the cartridge off, it makes the move again.
    return_game_to_cartridge_slot();
    activate(boot_slot());
    mscart_transfer(stream);
    mscart_switch_slot(low_byte(~io_regs[IO_REG_MS_MEMORY_CONTROL]));
}
