// The life of a game inside the host, from its load to its unload.
#pragma once

#include "common/machine.h"

inline bool host_game_loaded() { return sys_hardware != HW_NONE; }

// Replaces any game that is loaded. After a failure there is none.
bool host_open_game(const char* path);

// Saves what must be saved and lets go of the game's files. Safe without a game.
void host_close_game();

// Builds the machine anew round the loaded game, whose saves are kept.
void host_rebuild_machine();
