// Identifies an 8-bit game, and sets the console up for it.
#include <zlib.h>

#include <algorithm>

#include "cart/backup.h"
#include "cart/cartridge.h"
#include "cart/eeprom_93c46.h"
#include "cart/ms/game_table.h"
#include "cart/ms/slots.h"
#include "common/config.h"

namespace {

constexpr s32 PHASER_OFFSET = 20;
constexpr s32 PHASER_OFFSET_EARLY = 16;

u32 image_crc() { return crc32(0, cartridge.rom.data(), cartridge.rom_size); }

bool is_listed(u32 crc, std::span<const u32> list) { return std::ranges::count(list, crc) != 0; }

const MsGameEntry* find_game(u32 crc) {
    const auto row = std::ranges::find(mscart_game_table, crc, &MsGameEntry::rom_crc);
    return row == mscart_game_table.end() ? nullptr : &*row;
}

// The Japanese Master System has the FM unit built in. Elsewhere, only games that use it get one.
void choose_fm_unit(const MsGameEntry* game) {
    if (!(sys_config.ym2413 & YM2413_AUTOMATIC)) return;
    const bool built_in = sys_is_japanese_master_system();
    sys_config.ym2413 = YM2413_AUTOMATIC | (built_in || (game && game->fm) ? YM2413_PRESENT : 0);
}

void choose_console(const MsGameEntry& game) {
    const SystemHardware setting = sys_config.system_hw;
    if (setting == HW_NONE || (setting == HW_GAME_GEAR && game.hardware == HW_GAME_GEAR_MS)) {
        sys_hardware = game.hardware;
    }
}

void apply_game_entry(const MsGameEntry& game) {
    input_override_port(PORT_A, game.port_device);
    input_override_port(PORT_B, game.port_device);
    cartridge.feature_flags = game.feature_flags;
    if (game.mapper == MSMAPPER_TEREBI) cartridge.feature_flags |= CART_FLAG_TEREBI_TABLET;

    // A game that was taken for a Game Gear's gets the FM unit of the console it turns out to need.
    const bool was_game_gear = sys_is_game_gear();
    choose_console(game);
    if (was_game_gear) choose_fm_unit(&game);
}

// No header tells whether a cartridge saves, so every one offers the host its battery RAM.
void set_up_backup(MsMapperKind mapper) {
    backup_init();
    backup_mem.enabled = backup_mem.buffer != nullptr;
    if (mapper == MSMAPPER_SEGA_EEPROM) {
        backup_mem.kind = BACKUP_KIND_EEPROM_93C46;
        eeprom_93c = {};
    }
}

}  // namespace

RegionCode mscart_detect_region() {
    const u32 crc = image_crc();
    if (sys_config.ym2413 != 0 && is_listed(crc, MSCART_JAPANESE_FM_GAMES)) {
        return REGION_JAPAN_NTSC;
    }
    if (const MsGameEntry* game = find_game(crc)) return game->region;
    return sys_hardware == HW_MARK_III ? REGION_JAPAN_NTSC : REGION_USA;
}

void mscart_choose_fm_unit() { choose_fm_unit(find_game(image_crc())); }

void mscart_init() {
    cart_clear_slot();
    const u32 crc = image_crc();
    const MsGameEntry* game = find_game(crc);
    const MsMapperKind mapper = game ? game->mapper : mscart_default_mapper(cartridge.rom_size);

    choose_fm_unit(game);
    if (game) apply_game_entry(*game);
    set_up_backup(mapper);
    input_state.gun_offset_x =
        is_listed(crc, MSCART_EARLY_PHASER_GAMES) ? PHASER_OFFSET_EARLY : PHASER_OFFSET;
    input_state.gun_offset_y = 0;
    mscart_fill_slots(mapper);
}
