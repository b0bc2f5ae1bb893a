// The Mega CD's boot ROM: it starts the sub-CPU, and each frame trades word RAM for a picture.
#include "gate_array.h"
#include "lake.h"

#define SUB_INTERRUPT REG8(0xA12000)
#define SUB_RUN REG8(0xA12001)
#define MEMORY_MODE REG8(0xA12003)
#define H_INTERRUPT_VECTOR REG16(0xA12006)
#define SUB_FLAG REG8(0xA1200F)

enum { PROGRAM_RAM = 0x020000, WORD_RAM = 0x200000, OPCODE_JMP = 0x4EF9 };

extern const u8 sub_program[], sub_program_end[];
__asm__(".include \"asset.inc\"; asset sub_program, lake_sub_cpu.bin");

const u8 board_has_picture = 1;

// The gate array points the H interrupt's vector into work RAM.
static struct {
    u16 opcode;
    void (*target)(void);
} h_interrupt_jump = {OPCODE_JMP, on_h_interrupt};

void board_start(void) {
    H_INTERRUPT_VECTOR = (u32)&h_interrupt_jump;
    memcpy((void*)PROGRAM_RAM, sub_program, sub_program_end - sub_program);
    MEMORY_MODE = WORD_RAM_WITH_SUB;
    SUB_RUN = 1;
    while (SUB_FLAG != SUB_READY) continue;
    start_sound_driver();
}

void board_vblank(u16 frame) {
    (void)frame;
    SUB_INTERRUPT = 1;
    if (!(MEMORY_MODE & WORD_RAM_WITH_MAIN)) return;
    dma_picture(WORD_RAM + WORD_RAM_PICTURE);
    MEMORY_MODE = WORD_RAM_WITH_SUB;
}
