// The protection chips that a row of the game table describes.
#include "cart/register_chips.h"

#include <bit>

#include "cart/banks.h"
#include "cart/mapper_32k.h"
#include "cart/mappers.h"

namespace {

constexpr u32 MAPPER_64K_ADDRESS = 0x600000;
constexpr u32 MAPPER_32K_ADDRESS = 0x700000;

enum CounterPort : u32 { COUNTER_CLEAR, COUNTER_READ, COUNTER_BIT_0, COUNTER_BIT_3 = 5 };
constexpr u32 counter_port(u32 address) { return address >> 1 & 7; }

enum ScramblerRegister : u32 { SCRAMBLER_INPUT, SCRAMBLER_MODE, SCRAMBLER_OUTPUT };
enum ScramblerMode : u8 { SHIFT_LEFT, SHIFT_RIGHT, SWAP_NIBBLES, REVERSE_BITS, MODE_COUNT };

u8* register_at(u32 address) {
    CartHardwareDescriptor& hw = cartridge.hw;
    for (std::size_t i = 0; i < hw.reg_values.size(); ++i) {
        if ((address & hw.reg_masks[i]) == hw.reg_addresses[i]) return &hw.reg_values[i];
    }
    return nullptr;
}

u8 scrambled(u8 byte, u8 mode) {
    switch (mode % MODE_COUNT) {
        case SHIFT_LEFT: return low_byte(byte << 1);
        case SHIFT_RIGHT: return byte >> 1;
        case SWAP_NIBBLES: return std::rotl(byte, 4);
        default: return reverse_bits(byte);
    }
}

}  // namespace

u32 cart_reg_read8(u32 address) {
    const u8* value = register_at(address);
    return value ? *value : bus_read8_open(address);
}

u32 cart_reg_read_high(u32 address) {
    const u8* value = register_at(address);
    return value ? make_word(*value, 0) : bus_read16_open(address);
}

u32 cart_reg_read_half(u32 address) {
    const u8* value = register_at(address);
    return value ? *value >> 1 : bus_read8_open(address);
}

void cart_reg_write(u32 address, u32 data) {
    if (u8* value = register_at(address)) *value = low_byte(data);
}

u32 cart_reg_read_decrement(u32 address) {
    if (counter_port(address) != COUNTER_READ) return bus_read16_open(address);
    return static_cast<u16>(cartridge.hw.reg_values[0] - 1);
}

void cart_reg_write_bits(u32 address, u32 data) {
    u8& value = cartridge.hw.reg_values[0];
    const u32 port = counter_port(address);
    if (port == COUNTER_CLEAR) value = 0;
    if (port >= COUNTER_BIT_0 && port <= COUNTER_BIT_3) {
        value |= (data & 1) << (port - COUNTER_BIT_0);
    }
}

void cart_scramble_write(u32 address, u32 data) {
    if (address >= MAPPER_32K_ADDRESS) return cart_map_32k_pages(data);
    cart_reg_write(address, data);
    auto& values = cartridge.hw.reg_values;
    values[SCRAMBLER_OUTPUT] = scrambled(values[SCRAMBLER_INPUT], values[SCRAMBLER_MODE]);
}

void cart_reg_write_or_page(u32 address, u32 data) {
    if (address >= MAPPER_64K_ADDRESS) return cart_map_64k_page(data);
    cart_reg_write(address, data);
}
