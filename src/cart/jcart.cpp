// The J-Cart: a cartridge with two pad ports of its own.
#include <algorithm>

#include "cart/boards.h"
#include "cart/cartridge.h"
#include "cart/identity.h"
#include "cart/jcart_table.h"
#include "input/input.h"

namespace {

// A larger image would lie under the ports.
constexpr u32 CART_JCART_MAX_ROM = 0x380000;
constexpr std::array<u32, 2> PORT_BANKS = {0x38, 0x3F};

bool is_loaded(const JCartGame& game) {
    return cart_serial_has(game.serial) && (!game.checksum || game.checksum == rom_header.checksum);
}

}  // namespace

void cart_jcart_init() {
    if (cartridge.rom_size > CART_JCART_MAX_ROM ||
        std::ranges::none_of(cart_jcart_games, is_loaded)) {
        return;
    }
    cartridge.feature_flags |= CART_FLAG_JCART;

    // The cartridge's pads take player slots that a multitap in port B would use.
    if (input_state.port_device[PORT_B] != PORT_DEVICE_4WAY_PLAY) {
        input_override_port(PORT_B, PORT_DEVICE_PAD);
    }

    for (const u32 bank : PORT_BANKS) {
        cpu_main.memory_map[bank].read_word = pad_jcart_read;
        cpu_main.memory_map[bank].write_word = pad_jcart_write;
    }
}
