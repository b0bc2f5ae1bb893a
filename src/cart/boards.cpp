// Choosing a Mega Drive cartridge's board: first by the table, then by the header.
#include "cart/boards.h"

#include <algorithm>

#include "cart/backup.h"
#include "cart/banks.h"
#include "cart/game_table.h"
#include "cart/identity.h"
#include "cart/lock_on.h"
#include "cart/mapper_boot_block.h"
#include "cart/mappers.h"

namespace {

void describe(const CartBoard& board) {
    CartHardwareDescriptor& hw = cartridge.hw;
    for (std::size_t i = 0; i < board.registers.size(); ++i) {
        hw.reg_values[i] = board.registers[i].value;
        hw.reg_masks[i] = board.registers[i].mask;
        hw.reg_addresses[i] = board.registers[i].address;
    }
    hw.boot_block_mirror = board.boot_block_mirror;
    hw.remap_on_reset = board.remap_on_reset;
    hw.time_area_read = board.time_area_read;
    hw.time_area_write = board.time_area_write;
    hw.window_read = board.window_read;
    hw.window_write = board.window_write;
}

void connect_window(BankRange banks) {
    const CartHardwareDescriptor& hw = cartridge.hw;
    const BankReads reads = cart_all_reads(hw.window_read);
    const BankWrites writes = cart_all_writes(hw.window_write);
    if (hw.window_read) bus_map_reads(banks, reads);
    if (hw.window_write) bus_map_writes(banks, writes);
    if (hw.window_read && hw.window_write) cart_board_window = {banks, reads, writes};
}

void install_listed_board() {
    const auto entry = std::ranges::find_if(cart_game_table, [](const CartGameEntry& game) {
        return game.header_checksum == rom_header.checksum &&
               game.computed_checksum == rom_header.computed_checksum;
    });
    if (entry == cart_game_table.end()) return;
    describe(entry->board);
    connect_window(entry->board.window);
    if (cartridge.hw.boot_block_mirror) cart_show_boot_block();
}

// A large image without a mapper simply goes on above the slot's 4 MB, around any RAM there.
void map_large_image() {
    for (u32 bank = CART_BANK_COUNT; bank < CART_PAGE_COUNT; ++bank) {
        if (backup_is_shown(bank) || actionreplay_ram_is_shown(bank)) continue;
        cart_show_linear(bank);
        bus_map_reads(bank, BUS_READS_DIRECT);
    }
}

void install_board_named_by_header() {
    if (contains(rom_header.title_domestic, "SUPER STREET FIGHTER2")) {
        cartridge.hw.remap_on_reset = true;
        cartridge.hw.time_area_write = cart_pages512k_time_write;
    } else if (cart_serial_has("T-5740")) {
        cart_t5740_init();
    } else if (cart_is_sf_board("001")) {
        cart_sf001_init();
    } else if (cart_is_sf_board("002")) {
        cart_sf002_init();
    } else if (cart_is_sf_board("004")) {
        cart_sf004_init();
    } else if (cart_has_asic()) {
        cart_asic_init();
    } else if (cartridge.rom_size > CART_BANK_COUNT * BANK_SIZE) {
        map_large_image();
    }
}

}  // namespace

void cart_install_board() {
    install_listed_board();
    install_board_named_by_header();
    if (!cartridge.hw.time_area_write) cartridge.hw.time_area_write = cart_time_write_default;
}
