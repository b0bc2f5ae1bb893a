// Stamps an 8-bit image.
#include "mscart/stamped_game.h"

// Builds the program's image and writes a block number and a short routine into each whole 8 KB;
// the CRC is forged last, since any later change to the image would spoil it.
Game stamped_game(const ProgramZ80& program, const Stamping& stamping) {
    using namespace opcodes_z80;
    const Bytes code = program.image();
    Game game = program.game(stamping.name, stamping.size);
    for (std::size_t block = 0; block + 8 * KB <= game.image.size(); block += 8 * KB) {
        u8* const start = &game.image[block];
        start[STAMP_ROUTINE] = LD_A_N;
        start[STAMP] = low_byte(block / (8 * KB));
        start[STAMP + 1] = RET;
        // Where the code reaches this offset, it is kept instead of the stamp.
        if (block + FIRST_KB_STAMP >= code.size()) start[FIRST_KB_STAMP] = start[STAMP];
    }
    if (stamping.crc) forge_crc(game.image, *stamping.crc);
    return game;
}

ProgramZ80& read_stamps(ProgramZ80& program) {
    for (u32 window = 0; window < 0xC000; window += 8 * KB) program.read(window + STAMP);
    return program;
}
