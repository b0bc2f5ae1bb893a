// Counts its starts in battery RAM, and keeps copying there which start work RAM says this is.
#include "md.h"

#define STARTS REG8(0x200001)
#define THIS_START REG8(0x200003)

static volatile u8 this_start;

int main(void) {
    this_start = STARTS == 0xFF ? 1 : STARTS + 1;
    STARTS = this_start;
    for (;;) THIS_START = this_start;
}
