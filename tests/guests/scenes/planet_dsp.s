| The DSP's program. For each pixel it lights a normal, looks up the clouds and dithers the result.
| It never waits: a finished picture is posted in the mailbox and the next goes to another buffer.
        .include "dsp.inc"

ORDERS = 0x4000                 | in DRAM, after the four buffers
BUFFER_STEP = 0x1000
PICTURE_WORDS = 96 * 96 / 4
SHADE_TABLE_WORDS = 512

| The second RAM bank. The first is a ring through which the normals pass.
LIGHT = 0x100                   | four words
SPIN = 0x104
BUFFER = 0x105
WORDS_LEFT = 0x106
PIXELS = 0x107

        .macro  read_from address, mode
        dsp_load_value PMC, \address
        dsp_load_value PMC, \mode
        dsp_load BLIND, PM4
        .endm

| Leaves the pixel in ACC, in its own nibble of a word.
        .macro  shade_pixel nibble
        .rept   4
        dsp_store_via R0+STEP, PM4
        .endr
        dsp_clear_and_load R1+STEP, R4+STEP_MODULO
        .rept   3
        dsp_accumulate_and_load R1+STEP, R4+STEP_MODULO
        .endr
        dsp_with_register PLUS, PRODUCT
        dsp_load X, ACC

        dsp_load ACC, PM4
        dsp_with_ram PLUS, SPIN
        dsp_load_from_program Y

        dsp_load ACC, PRODUCT
        dsp_with_register PLUS, PM4
        dsp_with_value PLUS, SHADES+SHADE_TABLE_WORDS*\nibble+SHADE_TABLE_WORDS/2
        dsp_load_from_program ACC
        .endm

| Straight after the cartridge's header, where the DSP starts.
        .section .header, "ax"
        .balign DSP_START * 2
dsp_program:
        dsp_load_value STATUS, 2        | the modulo step goes round four words
        dsp_point R0, 0
        dsp_point R1, 0

picture:
        read_from ORDERS, PM_DRAM
        dsp_point R4, 0
        .rept   4
        dsp_store_via R4+STEP, PM4
        .endr
        dsp_point R4, 0
        dsp_load ACC, PM4
        dsp_with_value PLUS, MAP
        dsp_store SPIN

        dsp_fetch BUFFER
        dsp_with_value PLUS, BUFFER_STEP
        dsp_with_value AND_WITH, ORDERS-1
        dsp_store BUFFER
        dsp_load PMC, ACC
        dsp_load_value PMC, PM_DRAM
        dsp_load PM4, BLIND
        read_from RAYS, PM_ROM
        dsp_load_value ACC, PICTURE_WORDS-1

word:   dsp_store WORDS_LEFT
        shade_pixel 0
        .irp    nibble, 1, 2, 3
        dsp_store PIXELS
        shade_pixel \nibble
        dsp_with_ram OR_WITH, PIXELS
        .endr
        dsp_load PM4, ACC
        dsp_fetch WORDS_LEFT
        dsp_with_value SUBTRACT, 1
        dsp_branch NOT_NEGATIVE, word

        dsp_fetch BUFFER
        dsp_load XST, ACC
        dsp_branch ALWAYS, picture

        dsp_label SHADES
        .incbin "planet_shades.bin"
        dsp_label MAP
        .incbin "planet_map.bin"
        dsp_label RAYS
        .incbin "planet_rays.bin"
