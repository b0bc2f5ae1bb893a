// The J-Cart games, by serial and header checksum.
#include "cart/jcart_table.h"

// Sized by its rows, so that a row too few or too many does not compile.
constexpr std::array<JCartGame, CART_JCART_GAME_COUNT> cart_jcart_games = std::to_array<JCartGame>({
    {"00000000", 0x168B},
    {"00000000", 0x165E},
    {"00000000", 0xCEE0},
    {"00000000", 0x2C41},
    {"XXXXXXXX", 0xDF39},
    {"T-123456", 0x1EAE},
    {"T-120066", 0x16A4},
    {"T-120096", std::nullopt},
});
