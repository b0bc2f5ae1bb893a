// The gate array's register file, which both CPUs and all of the Mega CD's chips share.
#pragma once

#include "megacd/mcd_state.h"

// Words, by their offset from $A12000 or $FF8000.
enum McdWordRegister : u32 {
    MCD_REG_RESET = 0x00,
    MCD_REG_MEMORY_MODE = 0x02,
    MCD_REG_CDC_MODE = 0x04,
    MCD_REG_HINT_VECTOR = 0x06,  // on the sub side, the data controller's port
    MCD_REG_CDC_HOST_DATA = 0x08,
    MCD_REG_DMA_ADDRESS = 0x0A,
    MCD_REG_STOPWATCH = 0x0C,
    MCD_REG_COMM_FLAGS = 0x0E,
    MCD_REG_COMM_CMD = 0x10,     // eight words, main to sub
    MCD_REG_COMM_STATUS = 0x20,  // eight words, sub to main
    MCD_REG_TIMER = 0x30,
    MCD_REG_INT_MASK = 0x32,
    MCD_REG_FADER = 0x34,
    MCD_REG_CDD_CONTROL = 0x36,
    MCD_REG_CDD_STATUS = 0x38,   // ten digits, a byte each
    MCD_REG_CDD_COMMAND = 0x42,  // likewise
    MCD_REG_CDD_SEND = 0x4A,     // the command's last two digits
    MCD_REG_FONT_COLOR = 0x4C,
    MCD_REG_FONT_BITS = 0x4E,
    MCD_REG_FONT_DATA = 0x50,  // four words
    MCD_REG_STAMP_SIZE = 0x58,
    MCD_REG_STAMP_MAP_BASE = 0x5A,
    MCD_REG_IMAGE_VCELLS = 0x5C,
    MCD_REG_IMAGE_START = 0x5E,
    MCD_REG_IMAGE_OFFSET = 0x60,
    MCD_REG_IMAGE_HDOTS = 0x62,
    MCD_REG_IMAGE_VDOTS = 0x64,
    MCD_REG_TRACE_BASE = 0x66,

    // The sub side's first word is not the main side's. It is kept where the H-int vector is not.
    MCD_REG_SUB_RESET = MCD_REG_HINT_VECTOR,
};

// The halves that are registers of their own.
enum McdByteRegister : u32 {
    MCD_BYTE_LEVEL2 = MCD_REG_RESET,
    MCD_BYTE_SUB_CONTROL = MCD_REG_RESET + 1,
    MCD_BYTE_WRITE_PROTECT = MCD_REG_MEMORY_MODE,
    MCD_BYTE_MEMORY_MODE = MCD_REG_MEMORY_MODE + 1,
    MCD_BYTE_CDC_TRANSFER = MCD_REG_CDC_MODE,
    MCD_BYTE_CDC_ADDRESS = MCD_REG_CDC_MODE + 1,
    MCD_BYTE_LED = MCD_REG_SUB_RESET,
    MCD_BYTE_CDC_DATA = MCD_REG_HINT_VECTOR + 1,
    MCD_BYTE_MAIN_FLAG = MCD_REG_COMM_FLAGS,
    MCD_BYTE_SUB_FLAG = MCD_REG_COMM_FLAGS + 1,
    MCD_BYTE_TIMER = MCD_REG_TIMER + 1,
    MCD_BYTE_INT_MASK = MCD_REG_INT_MASK + 1,
    MCD_BYTE_CDD_MUTED = MCD_REG_CDD_CONTROL,  // 0 while the drive delivers audio
    MCD_BYTE_CDD_INTERFACE = MCD_REG_CDD_CONTROL + 1,
    MCD_BYTE_CDD_SENT = MCD_REG_CDD_SEND + 1,
    MCD_BYTE_FONT_COLOR = MCD_REG_FONT_COLOR + 1,
    MCD_BYTE_GFX_STATUS = MCD_REG_STAMP_SIZE,
    MCD_BYTE_STAMP_SIZE = MCD_REG_STAMP_SIZE + 1,
    MCD_BYTE_IMAGE_VCELLS = MCD_REG_IMAGE_VCELLS + 1,
    MCD_BYTE_IMAGE_OFFSET = MCD_REG_IMAGE_OFFSET + 1,
    MCD_BYTE_IMAGE_VDOTS = MCD_REG_IMAGE_VDOTS + 1,
};

constexpr u8 MCD_LEVEL2_IFL2 = 0x01;  // the main CPU's request has not been taken yet
constexpr u8 MCD_LEVEL2_IEN2 = 0x80;  // the sub-CPU accepts such requests

constexpr u8 MCD_SUB_SRES = 0x01;  // 0 holds the sub-CPU in reset
constexpr u8 MCD_SUB_SBRQ = 0x02;  // the main CPU asks for the sub-CPU's bus

constexpr u8 MCD_PERIPHERALS_READY = 0x01;  // RES0: the sub-CPU clears it to reset them

constexpr u8 MCD_MODE_RET = 0x01;
constexpr u8 MCD_MODE_DMNA = 0x02;
constexpr u8 MCD_MODE_1M = 0x04;
constexpr u8 MCD_MODE_PRIORITY = 0x18;
constexpr u8 MCD_MODE_PRGRAM_BANK = 0xC0;

constexpr u8 MCD_CDD_HOCK = 0x04;
constexpr u8 MCD_GFX_BUSY = 0x80;

// The period of the timer, the stopwatch and the PCM chip.
constexpr u32 MCD_TIMER_UNIT = 1536;

inline constexpr auto& mcd_regs = mcd_state.regs;

inline u16& mcd_word(u32 offset) { return mcd_regs[offset % MCD_REGS_SIZE / 2]; }

inline u8& mcd_byte(u32 offset) {
    return reinterpret_cast<u8*>(mcd_regs.data())[byte_lane(offset % MCD_REGS_SIZE)];
}

// The 8-bit chips take their 16-bit registers a half at a time.
inline void set_low_byte(u16& word, u8 value) { word = make_word(high_byte(word), value); }
inline void set_high_byte(u16& word, u8 value) { word = make_word(value, word); }

inline bool mcd_mode_has(u8 bit) { return mcd_byte(MCD_BYTE_MEMORY_MODE) & bit; }

inline PriorityMode mcd_priority_mode() {
    return static_cast<PriorityMode>(field_of(mcd_byte(MCD_BYTE_MEMORY_MODE), MCD_MODE_PRIORITY));
}
