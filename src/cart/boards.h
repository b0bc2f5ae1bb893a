// The boards that a game's header or checksums call for.
#pragma once

#include <optional>

#include "bus/bus.h"

// Fills `cartridge.hw` and connects the board to its banks.
void cart_install_board();

// Banks that a board answers in itself, even where the backup buffer lies behind them.
struct CartBoardWindow {
    BankRange banks;
    BankReads reads;
    BankWrites writes;
};
inline std::optional<CartBoardWindow> cart_board_window;

void cart_sf001_init();
void cart_sf002_init();
void cart_sf004_init();
void cart_t5740_init();

// A protection chip that also switches pages at $600000.
bool cart_has_asic();
void cart_asic_init();

// Two more pad ports on the cartridge, if the game has them.
void cart_jcart_init();

// The time area of a board that has no use of its own for it.
void cart_time_write_default(u32 address, u32 data);
