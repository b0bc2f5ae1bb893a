// The instructions that guests are assembled from.
#pragma once

#include "common/types.h"

namespace opcodes_68k {

// ABS is an absolute long address and IMM an immediate operand.
enum Opcode68k : u16 {
    // Each value is an instruction's first word, with its registers already chosen. Operands
    // follow as further words, the source before the destination: MOVE_W_IMM_ABS takes the value,
    // then two words of address. A byte operand still fills a word.
    ANDI_B_D0 = 0x0200,
    ANDI_W_D0 = 0x0240,
    ANDI_L_D0 = 0x0280,
    ADDI_W_D2 = 0x0642,
    CMPI_B_D0 = 0x0C00,
    CMPI_W_D0 = 0x0C40,
    MOVE_B_ABS_D0 = 0x1039,
    MOVE_B_A0_INC_A1_INC = 0x12D8,
    MOVE_B_D2_ABS = 0x13C2,
    MOVE_B_IMM_ABS = 0x13FC,
    MOVE_L_A0_D0 = 0x2008,
    MOVE_L_IMM_D1 = 0x223C,
    MOVE_L_IMM_ABS = 0x23FC,
    MOVEA_L_IMM_SP = 0x2E7C,
    PUSH_L_D0 = 0x2F00,
    MOVE_W_ABS_D0 = 0x3039,
    MOVE_W_IMM_D0 = 0x303C,
    MOVE_W_A0_INC_A1 = 0x3298,
    MOVE_W_D2_ABS = 0x33C2,
    MOVE_W_IMM_ABS = 0x33FC,
    MOVE_W_D2_A2_INC = 0x34C2,
    MOVE_W_D0_A6_INC = 0x3CC0,
    PUSH_W_IMM = 0x3F3C,
    LEA_PC_A0 = 0x41FA,
    CLR_W_ABS = 0x4279,
    LEA_ABS_A1 = 0x43F9,
    LEA_ABS_A2 = 0x45F9,
    MOVE_IMM_SR = 0x46FC,
    // MOVEM takes a word that lists registers. Its bit order is reversed for a push.
    MOVEM_PUSH = 0x48E7,
    MOVEM_POP = 0x4CDF,
    LEA_ABS_A6 = 0x4DF9,
    MOVE_A0_USP = 0x4E60,
    MOVE_USP_A0 = 0x4E68,
    NOP = 0x4E71,
    STOP = 0x4E72,
    RTE = 0x4E73,
    RTS = 0x4E75,
    JSR_ABS = 0x4EB9,
    // Needs an extension word that names the index register.
    JMP_A0_D1 = 0x4EF0,
    JMP_ABS = 0x4EF9,
    LEA_ABS_SP = 0x4FF9,
    ADDQ_B_1_ABS = 0x5239,
    ADDQ_W_1_ABS = 0x5279,
    // Counts down the word on top of the stack, in place.
    SUBQ_W_1_STACK = 0x5357,
    SUBQ_L_1_D1 = 0x5381,
    ADDQ_L_2_SP = 0x548F,
    // The zero low byte of a branch says that a 16-bit displacement follows. It counts from that
    // displacement word.
    BRA = 0x6000,
    BNE = 0x6600,
    BEQ = 0x6700,
    CLEAR_D0 = 0x7000,
    ADDA_W_A0 = 0xD0FC,
    ROL_W_3_D2 = 0xE75A,
};

}  // namespace opcodes_68k

namespace opcodes_z80 {

// Operands of 16 bits follow with their low byte first. Relative jumps count from the next
// instruction.
enum OpcodeZ80 : u8 {
    LD_BC_NN = 0x01,
    LD_B_N = 0x06,
    RLCA = 0x07,
    DEC_BC = 0x0B,
    DJNZ = 0x10,
    LD_DE_NN = 0x11,
    JR = 0x18,
    JR_NZ = 0x20,
    LD_HL_NN = 0x21,
    LD_MEMORY_HL = 0x22,
    INC_HL = 0x23,
    JR_Z = 0x28,
    LD_SP_NN = 0x31,
    LD_MEMORY_A = 0x32,
    // Writes through HL, or after USE_IX or USE_IY through that register, with a displacement byte
    // before the value.
    LD_INDEXED_N = 0x36,
    LD_A_MEMORY = 0x3A,
    LD_A_N = 0x3E,
    LD_D_A = 0x57,
    HALT = 0x76,
    LD_INDEXED_A = 0x77,
    LD_A_B = 0x78,
    LD_A_D = 0x7A,
    OR_C = 0xB1,
    JP = 0xC3,
    ADD_A_N = 0xC6,
    RST_0 = 0xC7,
    RET = 0xC9,
    CALL = 0xCD,
    OUT_N_A = 0xD3,
    IN_A_N = 0xDB,
    USE_IX = 0xDD,
    AND_N = 0xE6,
    EXTENDED = 0xED,
    POP_AF = 0xF1,
    DI = 0xF3,
    PUSH_AF = 0xF5,
    EI = 0xFB,
    USE_IY = 0xFD,
    CP_N = 0xFE,
};

// After EXTENDED.
enum ExtendedOpcode : u8 { RETN = 0x45, IM_1 = 0x56, LDIR = 0xB0 };

}  // namespace opcodes_z80
