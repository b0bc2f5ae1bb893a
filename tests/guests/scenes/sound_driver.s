; The Mega Drive's sound driver. It streams drums through an echo to the DAC at about 13.2 kHz, and
; between two samples carries out one cue of the script. Both come through the 68000 bank window.
;
; hl: drum sample   de: echo   b: drum level   ix: script   iy: start of the script's loop
        .include "script.inc"

FM_ADDRESS = 0x4000
FM_DATA = 0x4001
FM_UPPER_ADDRESS = 0x4002
FM_UPPER_DATA = 0x4003
FM_DAC = 0x2A
PSG = 0x7F11
BANK = 0x8000
SCRIPT = BANK + 3 * 19 * 256    ; after the drums
ECHO = 0x1000                   ; to the end of RAM

        ld      sp, ECHO
        im      1
        ld      hl, BANK
        ld      de, ECHO
        ld      b, 0
        ld      ix, SCRIPT
        jr      stream

; Returning with interrupts still off is what says that a frame's cues are due.
        .org    0x38
        ret

stream: call    sample
        ld      a, i
        jp      pe, stream

        ld      a, (ix + 0)
        inc     ix
        cp      CUE_FM
        jr      nc, write
        cp      CUE_LOOP_START
        jr      z, loop_start
        jr      nc, loop_end
        call    sample          ; outlasts the line for which the interrupt is held
        ei
        jr      stream

loop_start:
        push    ix
        pop     iy
        jr      stream

loop_end:
        push    iy
        pop     ix
        jr      stream

write:  ld      c, a
        ld      a, (ix + 0)
        ex      af, af'
        ld      a, c
        ld      c, (ix + 1)
        inc     ix
        inc     ix
        cp      CUE_PSG
        jr      z, psg
        jr      nc, drum
        cp      CUE_FM_UPPER
        jr      z, fm_upper
        ex      af, af'
        ld      (FM_ADDRESS), a
        ld      a, c
        ld      (FM_DATA), a
        jr      stream

fm_upper:
        ex      af, af'
        ld      (FM_UPPER_ADDRESS), a
        ld      a, c
        ld      (FM_UPPER_DATA), a
        jr      stream

psg:    ld      a, c
        ld      (PSG), a
        jr      stream

drum:   ex      af, af'
        or      BANK >> 8
        ld      h, a
        ld      l, 0
        ld      b, c
        jr      stream

sample: ld      a, (de)         ; an eighth of the echo
        sra     a
        sra     a
        sra     a
        ld      c, (hl)
        inc     hl
        push    bc
        .rept   3               ; plus the drum, times the top three bits of its level
        sra     c
        sla     b
        jr      nc, $ + 3
        add     a, c
        .endr
        pop     bc
        ld      (de), a
        inc     de
        set     4, d
        res     5, d
        ld      c, a
        ld      a, FM_DAC
        ld      (FM_ADDRESS), a
        ld      a, c
        xor     0x80
        ld      (FM_DATA), a
        ret
