// The games that carry two pad ports of their own.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "common/types.h"

struct JCartGame {
    std::string_view serial;      // part of the header's serial
    std::optional<u16> checksum;  // the header's; none for any
};

constexpr std::size_t CART_JCART_GAME_COUNT = 8;
extern const std::array<JCartGame, CART_JCART_GAME_COUNT> cart_jcart_games;
