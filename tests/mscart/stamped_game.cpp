// Stamps an 8-bit image, and forges its CRC.
#include "mscart/stamped_game.h"

#include <zlib.h>

// Runs the CRC backwards over the last four bytes.
void forge_crc(Bytes& image, u32 crc) {
    constexpr u32 POLYNOMIAL = 0xEDB88320;
    u32 remainder = ~crc;
    for (int bit = 0; bit < 32; ++bit) {
        remainder = remainder >> 31 ? (remainder ^ POLYNOMIAL) << 1 | 1 : remainder << 1;
    }
    const std::size_t tail = image.size() - 4;
    remainder ^= ~static_cast<u32>(crc32(0, image.data(), tail));
    std::memcpy(&image[tail], &remainder, 4);
}

Game stamped_game(const ProgramZ80& program, const Stamping& stamping) {
    constexpr u8 LD_A_N = 0x3E, RET = 0xC9;
    const Bytes code = program.image();
    Game game = program.game(stamping.name, stamping.size);
    for (std::size_t block = 0; block + 8 * KB <= game.image.size(); block += 8 * KB) {
        u8* const start = &game.image[block];
        start[STAMP_ROUTINE] = LD_A_N;
        start[STAMP] = low_byte(block / (8 * KB));
        start[STAMP + 1] = RET;
        if (block + FIRST_KB_STAMP >= code.size()) start[FIRST_KB_STAMP] = start[STAMP];
    }
    if (stamping.crc) forge_crc(game.image, *stamping.crc);
    return game;
}

ProgramZ80& read_stamps(ProgramZ80& program) {
    for (u32 window = 0; window < 0xC000; window += 8 * KB) program.read(window + STAMP);
    return program;
}
