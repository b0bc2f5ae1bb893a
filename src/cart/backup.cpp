// Finding a cartridge's battery RAM, and the handlers that reach it.
#include "cart/backup.h"

#include <algorithm>
#include <optional>

#include "cart/banks.h"
#include "cart/identity.h"

namespace {

// Decides whether the game has battery RAM and at which addresses, and reads and writes the buffer
// that holds it. backup_init trusts the header's "RA" record if there is one, with a few
// corrections, and otherwise goes by known games and the image's size. The RAM lives in the
// cartridge buffer itself; a null `backup_mem.buffer` means that the image needs that space, and
// the handlers and mapping functions check for it. Mapping does not look at `enabled` or the
// addresses, which is left to the caller.
constexpr u32 HEADER_RAM_MARK = 0x1B0;
constexpr u32 HEADER_RAM_CHIP_TYPE = 0x1B2;
constexpr u32 HEADER_RAM_START = 0x1B4;
constexpr u32 HEADER_RAM_END = 0x1B8;
constexpr u32 WORK_RAM_ADDRESS = 0xFF0000;

struct AddressRange {
    u32 start, end;
};

constexpr AddressRange ODD_BYTES_8KB{0x200001, 0x203FFF};
constexpr AddressRange ODD_BYTES_ABOVE_ROM{0x400001, 0x40FFFF};

std::array<u8, BACKUP_BUFFER_SIZE> spare_buffer;

u32 header_long(u32 address) {
    // The high word is widened before the shift, since a u16 would be promoted to a signed int.
    return u32{cart_rom_word(address)} << 16 | cart_rom_word(address + 2);
}

void enable(AddressRange range) {
    backup_mem.enabled = true;
    backup_mem.start_address = range.start;
    backup_mem.end_address = range.end;
}

void enable_declared_range() {
    const u32 start = header_long(HEADER_RAM_START);
    const u32 end = header_long(HEADER_RAM_END);
    // The header's own range goes in first, and the cases below correct it.
    enable({start, end});
    if (cart_serial_has("T-26013")) {
        enable(ODD_BYTES_8KB);
    } else if (start == WORK_RAM_ADDRESS) {
        // The range stays as declared; only the flag is dropped.
        backup_mem.enabled = false;
    } else if (start > end || end - start >= BACKUP_BUFFER_SIZE) {
        // A reversed or overlong range is cut to one buffer's length. The end is the last address
        // included, hence the minus one.
        backup_mem.end_address = start + BACKUP_BUFFER_SIZE - 1;
    }
}

// The first match wins, so the named games have to come before the general rule on size at the
// end.
std::optional<AddressRange> undeclared_range() {
    if (cart_serial_has("T-50086")) return ODD_BYTES_8KB;
    if (cart_serial_has("ACLD007")) return AddressRange{0x200001, 0x200FFF};
    if (cart_serial_has("T-50286")) return ODD_BYTES_8KB;
    // Both the checksum in the header and the one computed from the image must match.
    if (rom_header.checksum == 0x8104 &&
        (rom_header.computed_checksum == 0xAEAA || rom_header.computed_checksum == 0x8DBA)) {
        return ODD_BYTES_ABOVE_ROM;
    }
    if (cart_is_sf_board("001")) {
        return rom_header.checksum == 0x3E08 ? AddressRange{0x3C0001, 0x3CFFFF}
                                             : ODD_BYTES_ABOVE_ROM;
    }
    if (cart_is_sf_board("004")) return ODD_BYTES_8KB;

    // The RAM is that of the game locked on, which only a combined image includes.
    if (cart_is_sonic_knuckles()) {
        return cartridge.rom_size == 4 * MB ? std::optional{ODD_BYTES_8KB} : std::nullopt;
    }

    // These need the ROM's mirror where the RAM would be.
    if (cart_serial_has("T-113016") || cart_title_has("SONIC THE HEDGEHOG 2")) return std::nullopt;

    // Many headers leave their RAM out, so every game that has room for it gets some.
    if (cartridge.rom_size <= 2 * MB) return AddressRange{0x200000, 0x20FFFF};
    // A larger image reaches past 0x200000, where this RAM would start.
    return std::nullopt;
}

}  // namespace

void backup_init() {
    backup_mem = {};
    if (cartridge.rom_size <= CART_BACKUP_AREA) {
        backup_mem.buffer = &cartridge.rom[CART_BACKUP_AREA];
    }
    // This comes after the choice above, because backup_buffer gives the spare one while the
    // pointer is null. Whichever a mapper gets, it starts out erased.
    std::ranges::fill(backup_buffer(), 0xFF);
    if (!backup_mem.buffer) return;

    backup_mem.header_declared = cart_rom_word(HEADER_RAM_MARK) == make_word('R', 'A');
    if (backup_mem.header_declared) {
        enable_declared_range();
    } else if (const auto range = undeclared_range()) {
        enable(*range);
    }
}

std::span<u8, BACKUP_BUFFER_SIZE> backup_buffer() {
    if (!backup_mem.buffer) return spare_buffer;
    return std::span<u8, BACKUP_BUFFER_SIZE>{backup_mem.buffer, BACKUP_BUFFER_SIZE};
}

u32 backup_read8(u32 address) {
    // Addresses wrap at the buffer's size, so the start of the RAM's range need not be subtracted.
    return backup_mem.buffer ? backup_mem.buffer[address % BACKUP_BUFFER_SIZE] : 0xFF;
}

u32 backup_read16(u32 address) {
    // An odd address is taken as its word: 0x200003 reads 0x200002 as the high byte and 0x200003
    // as the low one.
    return make_word(backup_read8(address & ~1u), backup_read8(address | 1));
}

void backup_write8(u32 address, u32 data) {
    if (backup_mem.buffer) backup_mem.buffer[address % BACKUP_BUFFER_SIZE] = low_byte(data);
}

void backup_write16(u32 address, u32 data) {
    backup_write8(address & ~1u, high_byte(data));
    // The byte handler keeps only the low half, so the word is passed whole.
    backup_write8(address | 1, data);
}

void backup_show(BankRange banks) {
    if (backup_mem.buffer) bus_map_memory(banks, backup_buffer());
}

void backup_map(BankRange banks) {
    if (!backup_mem.buffer) return;
    backup_show(banks);
    bus_map_handlers(banks, BACKUP_READS, BACKUP_WRITES);
}

bool backup_is_shown(u32 bank) { return cpu_main.memory_map[bank].base == backup_mem.buffer; }

u8 backup_header_chip_type() { return cart_rom_byte(HEADER_RAM_CHIP_TYPE); }
