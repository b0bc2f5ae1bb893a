// The core options.
#pragma once

void host_announce_options();
void host_set_defaults();

// Reads every option and applies what has changed, to the running game if there is one.
void host_read_options();
