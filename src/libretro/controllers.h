// The host's controllers, mapped onto the emulated ones.
#pragma once

void host_announce_controllers();

// Plugs the controller type `id` into port 0 or 1. Safe with or without a game.
void host_set_controller(unsigned port, unsigned id);

// Polls the host and fills in every player slot. The frame loops call it once a frame.
void host_update_input();
