// Timed accesses from every CPU to every chip and board.
#include "fuzz/bus_programs.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size) {
    Choices choices{{data, size}};
    FrontEnd front_end;
    const int frames = choices.one_in(16) ? 20 : 5;
    front_end.change_settings(choices.part(48));
    const Choices play = choices.part(32);
    if (front_end.load(put_bus_program(front_end, choices))) front_end.play(play, frames);
    return 0;
}
