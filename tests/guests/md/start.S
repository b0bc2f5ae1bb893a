/* The vectors, header and start-up code of a cartridge. The build may define the header's texts. */
#ifndef CONSOLE
#define CONSOLE "SEGA MEGA DRIVE"
#endif
#ifndef TITLE
#define TITLE "QUENLOW"
#endif
#ifndef SERIAL
#define SERIAL "GM QUENLOW-00"
#endif
#ifndef PERIPHERALS
#define PERIPHERALS "J"
#endif
#ifndef REGION
#define REGION "U"
#endif

        .macro  field offset, text
        .org    \offset, ' '
        .ascii  "\text"
        .endm

        .section .header, "ax"
        .long   0xFFFFFE00, start
        .rept   24
        .long   halt
        .endr
        .long   on_external_interrupt, halt, on_h_interrupt, halt, on_v_interrupt
        .rept   33
        .long   halt
        .endr

        field   0x100, CONSOLE
        field   0x120, TITLE
        field   0x150, TITLE
        field   0x180, SERIAL
        field   0x190, PERIPHERALS
        field   0x1F0, REGION
        .org    0x200, ' '

        .globl  start
start:  lea     data_image, a0
        lea     data_start, a1
        bra.s   2f
1:      move.l  (a0)+, (a1)+
2:      cmpa.l  #data_end, a1
        bne.s   1b
        bra.s   4f
3:      clr.l   (a1)+
4:      cmpa.l  #bss_end, a1
        bne.s   3b

        jsr     main
        move.w  #0x600D, 0xFF0002       | the report's finishing mark
halt:   bra.s   halt

        .weak   on_external_interrupt, on_h_interrupt, on_v_interrupt
on_external_interrupt:
on_h_interrupt:
on_v_interrupt:
        rte
