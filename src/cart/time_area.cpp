// What writes to $A13000-$A130FF do on an ordinary cartridge.
#include "cart/backup.h"
#include "cart/banks.h"
#include "cart/boards.h"
#include "cart/lock_on.h"

namespace {

constexpr u32 BACKUP_CONTROL_ADDRESS = 0xA13040;
constexpr u32 BACKUP_CONTROL_SHOW = 0x01;
constexpr u32 BACKUP_CONTROL_PROTECT = 0x02;

constexpr u32 BACKUP_BANK = 0x20;
constexpr BankRange UPPER_HALF{0x20, 0x3F};

// Switching back to ROM also disconnects whatever else a board had in the upper half.
void cart_set_backup_mapping(u32 data) {
    if (!(data & BACKUP_CONTROL_SHOW)) return cart_map_rom(UPPER_HALF);
    if (backup_mem.enabled) {
        backup_map(BACKUP_BANK);
        if (data & BACKUP_CONTROL_PROTECT) bus_map_writes(BACKUP_BANK, BUS_WRITES_IGNORED);
    }
    sonic_knuckles_show_upper_rom();
}

}  // namespace

// Multi-game cartridges start a game by writing to the address that is its first page.
void cart_time_write_default(u32 address, u32 data) {
    if (address >= BACKUP_CONTROL_ADDRESS) return cart_set_backup_mapping(data);
    cart_show_rotated(CART_BANKS, address, CART_BANK_COUNT);
}
