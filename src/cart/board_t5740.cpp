// The board of serial "T-5740": a mapper for the last three 512 KB windows, and an SPI EEPROM.
#include "cart/banks.h"
#include "cart/boards.h"
#include "cart/eeprom_spi.h"
#include "cart/mappers.h"

namespace {

enum Port : u8 {
    PORT_WINDOW_5 = 0x03,
    PORT_WINDOW_6 = 0x05,
    PORT_WINDOW_7 = 0x07,
    PORT_EEPROM = 0x09,
};

constexpr u32 PAGE_MASK = 0x0F;

constexpr u32 HEADER_ADDRESS = 0x100;
constexpr u32 HEADER_SIZE = 0x100;
constexpr u32 HEADER_MIRROR_ADDRESS = 0x018100;

void cart_t5740_time_write(u32 address, u32 data) {
    const u32 page = data & PAGE_MASK;
    switch (low_byte(address)) {
        case PORT_WINDOW_5: cart_show_512k_page(5, page); break;
        case PORT_WINDOW_6: cart_show_512k_page(6, page); break;
        case PORT_WINDOW_7: cart_show_512k_page(7, page); break;
        case PORT_EEPROM: eeprom_spi_write_lines(low_byte(data)); break;
    }
}

// As a protection, the game looks for a second copy of its header.
u32 cart_t5740_read8(u32 address) {
    const u32 offset = address - HEADER_MIRROR_ADDRESS;
    return cart_rom_byte(offset < HEADER_SIZE ? HEADER_ADDRESS + offset : address);
}

}  // namespace

void cart_t5740_init() {
    cartridge.hw.remap_on_reset = true;
    cartridge.hw.time_area_write = cart_t5740_time_write;
    cartridge.hw.time_area_read = eeprom_spi_read_out;

    bus_map_reads(bank_of(HEADER_MIRROR_ADDRESS),
                  {.byte = cart_t5740_read8, .word = nullptr, .z80 = cart_t5740_read8});

    eeprom_spi_init();
    if (!backup_mem.buffer) return;
    backup_mem.enabled = true;
    backup_mem.kind = BACKUP_KIND_EEPROM_SPI;
}
