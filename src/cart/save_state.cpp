// A Mega Drive cartridge's block of a save state. The backup buffer is the host's to keep.
#include "cart/backup.h"
#include "cart/banks.h"
#include "cart/boards.h"
#include "cart/lock_on.h"
#include "cart/mapper_32k.h"
#include "cart/register_chips.h"
#include "cart/svp/svp.h"
#include "common/state_stream.h"

namespace {

// In place of a page number.
constexpr u8 BANK_SHOWS_BACKUP = 0xFF;

// Only the board with the 32 KB mapper ends its block with this, and older states lack it.
constexpr std::string_view PAGE_COPIES_TAG = "PG32";

bool has_32k_mapper() { return cartridge.hw.window_write == cart_scramble_write; }

void restore_backup_bank(u32 bank) {
    backup_map(bank);
    const auto& window = cart_board_window;
    if (window && bank >= window->banks.first && bank <= window->banks.last) {
        bus_map_handlers(bank, window->reads, window->writes);
    }
}

// A state does not hold handlers: they change only as the backup buffer comes or goes.
void restore_bank(u32 bank, u8 page) {
    if (page == BANK_SHOWS_BACKUP) return restore_backup_bank(bank);
    if (backup_is_shown(bank)) cart_map_rom(bank);
    cart_show_page(bank, page);
}

u8 page_of_bank(u32 bank) {
    return backup_is_shown(bank) ? BANK_SHOWS_BACKUP : low_byte(cart_page_at(bank));
}

template <class Stream>
void transfer_banks(Stream& stream) {
    for (u32 bank = 0; bank < CART_BANK_COUNT; ++bank) {
        u8 page = page_of_bank(bank);
        stream.u8(page);
        if constexpr (Stream::LOADING) restore_bank(bank, page);
    }
}

template <class Stream>
void cart_transfer(Stream& stream) {
    transfer_banks(stream);
    stream.bytes(cartridge.hw.reg_values);
    if (svp_board) svp_transfer(stream);
    if (has_32k_mapper() && stream.tag(PAGE_COPIES_TAG)) {
        stream.u8(cart_copied_pages);
        if (Stream::LOADING && cart_copied_pages != 0) cart_copy_32k_pages(cart_copied_pages);
    }
}

}  // namespace

void cart_save_state(StateWriter& stream) { cart_transfer(stream); }

void cart_load_state(StateReader& stream) {
    cart_transfer(stream);
    gamegenie_follow_loaded_state();
}
