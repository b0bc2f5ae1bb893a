// The SVP board, as the cartridge code sees it. The console's side is in cart/cartridge.h.
#pragma once

// Clears the board, points `svp_board` at it and maps its banks.
void svp_init();
void svp_reset();

// Saves to a StateWriter, or loads from a StateReader.
template <class Stream>
void svp_transfer(Stream& stream);
