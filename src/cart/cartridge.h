// Everything behind the cartridge slot, as the rest of the console sees it.
#pragma once

#include <array>

#include "common/machine.h"
#include "common/types.h"
#include "cpu68k/cpu68k.h"

class StateWriter;
class StateReader;

constexpr u32 CART_ROM_AREA_SIZE = 10 * MB;
constexpr u32 MSCART_BIOS_AREA_OFFSET = 4 * MB;

enum CartFeatureFlags : u8 {
    CART_FLAG_3D_GLASSES = 0x01,
    CART_FLAG_TEREBI_TABLET = 0x02,
    CART_FLAG_JCART = 0x04,
    CART_FLAG_SK_LOCKON = 0x08,
};

struct CartHardwareDescriptor {
    std::array<u8, 4> reg_values;
    std::array<u32, 4> reg_masks;
    std::array<u32, 4> reg_addresses;
    bool boot_block_mirror;
    bool remap_on_reset;
    ReadHandler time_area_read;  // $A13000-$A130FF; either may be null
    WriteHandler time_area_write;
    ReadHandler window_read;
    WriteHandler window_write;
};

struct CartridgeState {
    // The image, with the boards' work areas above it. A 68000 game lies in host-order words.
    alignas(64) std::array<u8, CART_ROM_AREA_SIZE> rom;
    u8* saved_bank0_base;  // while the console's boot ROM covers bank 0
    u32 rom_size;
    u32 rom_mask;
    u8 feature_flags;
    CartHardwareDescriptor hw;
};

inline CartridgeState cartridge;

enum BackupKind : u8 {
    BACKUP_KIND_SRAM,
    BACKUP_KIND_EEPROM_I2C,
    BACKUP_KIND_EEPROM_SPI,
    BACKUP_KIND_EEPROM_93C46,
};

constexpr u32 BACKUP_BUFFER_SIZE = 64 * KB;

// Battery RAM or EEPROM. It is never enabled without a buffer.
struct BackupMemory {
    bool header_declared;
    bool enabled;
    BackupKind kind;
    u32 start_address;
    u32 end_address;
    u8* buffer;
};

inline BackupMemory backup_mem;

// Takes the game out: the lock-on devices go off, and nothing of the image or its boards is left.
void cart_eject();

// For a machine whose slot is empty: no board, battery RAM, SVP or lock-on device. The image stays.
void cart_clear_slot();

// A Mega Drive or Pico cartridge.
void cart_init();
void cart_reset();
void cart_save_state(StateWriter& stream);
void cart_load_state(StateReader& stream);

// The SVP board, or null. Its DSP gets one line's budget per call; the 68000 talks to it through
// $A15000-$A150FF, which is open bus without the board. Only word writes reach the mailbox.
struct SvpBoard;
inline SvpBoard* svp_board = nullptr;
void ssp_run();
u32 svp_read_mailbox(u32 address);
u32 svp_read8_mailbox(u32 address);
void svp_write_mailbox(u32 address, u32 data);

// A Master System, Game Gear or SG-1000 cartridge, and the console's BIOS slot.
inline int (*mscart_hook_load_bios)() = [] { return 0; };
RegionCode mscart_detect_region();
void mscart_init();
void mscart_reset();
void mscart_switch_slot(u8 enable_bits);

// While the FM setting is automatic, decides whether this game gets the FM unit.
void mscart_choose_fm_unit();

// Loading comes after the I/O registers', and selects the slot that they name.
void mscart_save_state(StateWriter& stream);
void mscart_load_state(StateReader& stream);
