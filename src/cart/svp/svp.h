// The SVP board, as the cartridge code sees it. The console's side is in cart/cartridge.h.
#pragma once

class StateWriter;
class StateReader;

// Clears the board, points `svp_board` at it and maps its banks.
void svp_init();
void svp_reset();
void svp_save_state(StateWriter& stream);
void svp_load_state(StateReader& stream);
