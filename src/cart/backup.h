// Battery RAM, and the buffer that every kind of saved data lives in.
#pragma once

#include <span>

#include "bus/bus.h"
#include "cart/cartridge.h"

// Erases the buffer, and finds from the header whether and where the game has battery RAM. An image
// that reaches into the buffer's work area has neither.
void backup_init();

// For a mapper that needs memory to point at. A cartridge without a buffer gets a spare one, which
// the host never sees.
std::span<u8, BACKUP_BUFFER_SIZE> backup_buffer();

// Plain battery RAM lies in the buffer in address order, not in host-order words. Without a buffer,
// reads give ones and writes are lost.
u32 backup_read8(u32 address);
u32 backup_read16(u32 address);
void backup_write8(u32 address, u32 data);
void backup_write16(u32 address, u32 data);

constexpr BankReads BACKUP_READS{backup_read8, backup_read16, backup_read8};
constexpr BankWrites BACKUP_WRITES{backup_write8, backup_write16, backup_write8};

// Makes the buffer the base of these banks, if there is one. Mapping adds the plain handlers.
void backup_show(BankRange banks);
void backup_map(BankRange banks);
bool backup_is_shown(u32 bank);

// The third byte of the header's "RA" record, which names the kind of chip.
u8 backup_header_chip_type();
