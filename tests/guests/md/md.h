// The Mega Drive, for guests written in C.
#pragma once

typedef unsigned char u8;
typedef unsigned short u16;
typedef unsigned long u32;
typedef signed char s8;
typedef short s16;
typedef long s32;

#define REG8(address) (*(volatile u8*)(address))
#define REG16(address) (*(volatile u16*)(address))
#define REG32(address) (*(volatile u32*)(address))

#define VDP_DATA REG16(0xC00000)
#define VDP_CONTROL REG16(0xC00004)
#define VDP_COMMAND REG32(0xC00004)
#define VDP_HV REG16(0xC00008)
#define PSG REG8(0xC00011)
#define Z80_RAM ((volatile u8*)0xA00000)
#define PAD_DATA(port) REG8(0xA10003 + 2 * (port))
#define PAD_CONTROL(port) REG8(0xA10009 + 2 * (port))
#define Z80_BUS_REQUEST REG8(0xA11100)
#define Z80_RESET_LINE REG8(0xA11200)

enum { VRAM_WRITE = 1, CRAM_WRITE = 3, WITH_DMA = 0x20 };

static inline void vdp_register(u8 index, u8 value) { VDP_CONTROL = 0x8000 | index << 8 | value; }

static inline void vdp_address(u32 code, u32 address) {
    VDP_COMMAND = (code & 3) << 30 | (address & 0x3FFF) << 16 | (code >> 2) << 4 | address >> 14;
}

static inline void enable_interrupts(void) {
    __asm__ volatile("move.w #0x2000, %%sr" ::: "memory");
}
static inline void disable_interrupts(void) {
    __asm__ volatile("move.w #0x2700, %%sr" ::: "memory");
}

// A guest defines the handlers that it wants.
#define INTERRUPT __attribute__((interrupt_handler))
INTERRUPT void on_external_interrupt(void);
INTERRUPT void on_h_interrupt(void);
INTERRUPT void on_v_interrupt(void);

// Tells the test a value, up to 4094 times. Returning from main() tells it that the guest is done.
static inline void report(u16 value) {
    volatile u16* const count = (volatile u16*)0xFF0000;
    count[2 + *count] = value;
    ++*count;
}

void* memcpy(void* destination, const void* source, __SIZE_TYPE__ size);
void* memset(void* destination, int value, __SIZE_TYPE__ size);
