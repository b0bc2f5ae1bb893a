// The table of the indexed shifts and bit operations. The others are compiled into the run loop.
#include "cpuz80/opcodes_cb.h"

#include "cpuz80/opcodes.h"

namespace z80 {

// The prefix has already worked out the address, so IX stands for both index registers.
constinit const HandlerTable cpuz80_table_xycb =
    make_table([]<u8 opcode> { return execute_cb<opcode, IX>; });

}  // namespace z80
