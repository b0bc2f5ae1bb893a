// What the lock-on devices have in common.
#include "cart/lock_on.h"

#include <algorithm>

#include "cart/banks.h"
#include "common/config.h"
#include "common/file.h"

namespace {

// A larger image lies where the device's ROM would.
constexpr u32 CART_LOCKON_MAX_ROM = LOCKON_ROM_AREA;
constexpr u32 CART_SK_MAX_ROM = CART_SK_ROM_AREA;

}  // namespace

void lock_on_attach() {
    const u32 max_rom =
        sys_config.lock_on == LOCKON_SONIC_KNUCKLES ? CART_SK_MAX_ROM : CART_LOCKON_MAX_ROM;
    if (cartridge.rom_size > max_rom) return;
    switch (sys_config.lock_on) {
        case LOCKON_NONE: break;
        case LOCKON_GAME_GENIE: gamegenie_init(); break;
        case LOCKON_ACTION_REPLAY: actionreplay_init(); break;
        case LOCKON_SONIC_KNUCKLES: sonic_knuckles_init(); break;
    }
}

void lock_on_detach() {
    gamegenie_shutdown();
    actionreplay_shutdown();
    sonic_knuckles_shutdown();
}

void lock_on_reset() {
    gamegenie_reset();
    actionreplay_reset();
    sonic_knuckles_reset();
}

void lock_on_read_rom(InputFile& file, std::span<u8> area) {
    std::ranges::fill(area.subspan(file.read(area)), 0xFF);
    swap_byte_pairs(area);
}

// The cartridge bus has no A0, so an odd address names the word that it lies in.
void RomPatches::apply(u32 address, u16 word) {
    address &= ~1u;
    code_addresses_[count_] = address;
    old_words_[count_] = cart_rom_word(address);
    ++count_;
    store_word(&cartridge.rom[address], word);
}

// Last first, since two codes may patch the same word.
void RomPatches::undo() {
    while (count_ > 0) {
        --count_;
        store_word(&cartridge.rom[code_addresses_[count_]], old_words_[count_]);
    }
}
