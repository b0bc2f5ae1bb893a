// The Mega CD's gate array, as far as both of its CPUs use it.
#pragma once

enum {
    WORD_RAM_WITH_MAIN = 0x01,  // in the memory mode register
    WORD_RAM_WITH_SUB = 0x02,
    WORD_RAM_PICTURE = 0x10000,  // where the graphics chip draws
    SUB_READY = 1,               // the sub-CPU's flag
};
