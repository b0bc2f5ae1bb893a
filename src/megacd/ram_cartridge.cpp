// The RAM cartridge's three areas: its size, its data and its write protection.
#include "megacd/ram_cartridge.h"

#include "cart/cartridge.h"
#include "megacd/mcd_state.h"
#include "megacd/memory_map.h"

namespace {

// Sets up the slot for a game, or else as RAM that the main CPU sees through three groups of
// banks. ramcart_init makes that choice from the boot mode and, for the RAM, installs the
// handlers, which work on state kept in mcd_state. The word handlers do the work and the byte
// handlers are derived from them.
constexpr auto& cart = mcd_state.cart;

constexpr BankRange ID_BANKS{0x40, 0x5F};
constexpr BankRange DATA_BANKS{0x60, 0x6F};
constexpr BankRange PROTECT_BANKS{0x70, 0x7F};

constexpr u8 WRITES_ENABLED = 0x01;

// Each word of address space holds one byte, so $600003 reaches byte 1 and the sixteen banks show
// the 512 KB once.
u8& data_byte(u32 address) { return cart.data[address / 2 % RAMCART_SIZE]; }

u32 ramcart_read16_id(u32) { return make_word(0xFF, cart.id); }
u32 ramcart_read16_data(u32 address) { return make_word(0xFF, data_byte(address)); }
u32 ramcart_read16_protect(u32) { return make_word(0xFF, cart.write_protect); }

void ramcart_write16_data(u32 address, u32 value) {
    if (cart.write_protect & WRITES_ENABLED) data_byte(address) = low_byte(value);
}

void ramcart_write16_protect(u32, u32 value) { cart.write_protect = low_byte(value); }

// The cartridge is eight bits wide, on the low half of the bus.
template <ReadHandler read16, WriteHandler write16>
void map_on_odd_bytes(BankRange banks) {
    const auto read8 = [](u32 address) -> u32 { return byte_of_word(read16(address), address); };
    const auto write8 = [](u32 address, u32 value) {
        // A byte for an even address falls on the unused high half and is dropped.
        if (is_odd(address)) write16(address, value);
    };
    mcd_map_main_banks(banks, mcd_state.empty_bank, {read8, read16, write8, write16});
}

}  // namespace

void ramcart_init() {
    if (mcd_state.boot_mode == MCD_BOOT_CART) {
        cart.id = 0;
        cart_init();
        return;
    }
    cart_clear_slot();
    cart.id = RAMCART_ID;
    cart.write_protect = WRITES_ENABLED;
    // Contents that are to be kept must be loaded after this.
    cart.data.fill(0);
    map_on_odd_bytes<ramcart_read16_id, bus_ignore_access<u32, u32>>(ID_BANKS);
    map_on_odd_bytes<ramcart_read16_data, ramcart_write16_data>(DATA_BANKS);
    map_on_odd_bytes<ramcart_read16_protect, ramcart_write16_protect>(PROTECT_BANKS);
}

// An id of 0, as when a game boots, gives an empty span.
std::span<u8> ramcart_memory() { return std::span{cart.data}.first(cart.id ? RAMCART_SIZE : 0); }
