// A switch whose cases are written once, as a template.
#pragma once

#include <utility>

#include "common/types.h"

template <u32... each>
void dispatch_among(u32 value, auto action, std::integer_sequence<u32, each...>) {
    static_cast<void>(((value == each && (action.template operator()<each>(), true)) || ...));
}

// Calls `action.operator()<value>()` for a value below `count`. Compilers turn the row of tests
// into one jump table, and unlike a table of functions it lets them inline the cases: an
// interpreter's state can stay in the host's registers from one instruction to the next.
template <u32 count>
void dispatch(u32 value, auto action) {
    dispatch_among(value, action, std::make_integer_sequence<u32, count>{});
}
