// The handler tables behind the prefixes. A handler is entered with its opcode fetched, and first
// adds its own cost, so that a hook sees the time at the end of the instruction.
#pragma once

#include <array>
#include <utility>

#include "common/types.h"

namespace z80 {

using Handler = void (*)();
using HandlerTable = std::array<Handler, 256>;

template <std::size_t... opcode>
constexpr HandlerTable make_table(auto handler_of, std::index_sequence<opcode...>) {
    return {handler_of.template operator()<opcode>()...};
}

// Builds a table from a lambda that takes the opcode as its template argument.
constexpr HandlerTable make_table(auto handler_of) {
    return make_table(handler_of, std::make_index_sequence<HandlerTable{}.size()>{});
}

extern const HandlerTable cpuz80_table_ed;
extern const HandlerTable cpuz80_table_dd;
extern const HandlerTable cpuz80_table_fd;
extern const HandlerTable cpuz80_table_xycb;  // for IX and IY alike

// Called between instructions while the interrupt line is held or an EI has just run. Returns
// whether the interrupt was taken; if not, the instruction after an EI may now be interrupted.
bool cpuz80_end_shadow_or_interrupt();

}  // namespace z80
