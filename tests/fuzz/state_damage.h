// Damage to a save state, aimed at its fields.
#pragma once

#include "fuzz/choices.h"

// Nearly all of a state is plain memory, so most of the damage is aimed at the rest: at where the
// running machine has its registers, counters and pointers.
void damage_state(std::span<u8> state, Choices choices);
