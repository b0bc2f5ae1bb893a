; The Master System's scene, and with GAME_GEAR defined the Game Gear's. Line interrupts scroll
; each band of the landscape at its own speed; the mapper pages in the music and the film.
LANTERNS = 40
FILM_FRAME_BYTES = 4 * 3 * 32

MAPPER_SLOT_2 = 0xFFFF
FM_ENABLE = 0xF2
MUSIC = 0x8000
BANK_MUSIC = 2
BANK_FILM = 4                   ; four banks of 32 frames
VDP_SCROLL = 0x88
VDP_COLOURS = 0xC000
SPRITES_X = 64                  ; in SPRITES, after the heights
END_OF_SPRITES = 208

        .macro  music_bank
        ld      a, BANK_MUSIC
        ld      (MAPPER_SLOT_2), a
        .endm

        .macro  film_frame
        ld      a, (FRAME)
        add     a, a
        ld      h, a
        rlca
        rlca
        and     3
        or      BANK_FILM
        ld      (MAPPER_SLOT_2), a
        set     7, h
        res     6, h
        ld      l, 0
        .endm

        .macro  write_lamp
        out     (VDP_DATA), a
        ld      a, 0x18         ; second palette, in front of the sprites
        out     (VDP_DATA), a
        .endm

; The other register set belongs to this handler: hl' walks through SCROLL.
        .macro  on_line
        exx
        outi
        out     (c), d
        exx
        .endm

; a: line, e: column, b: the lantern's number, counting down.
        .macro  place_lantern
        push    hl
        ld      h, SPRITES >> 8
        ld      l, b
        dec     l
        ld      (hl), a
        ld      a, l
        add     a, a
        add     a, SPRITES_X
        ld      l, a
        ld      (hl), e
        inc     l
        ld      a, e
        add     a, (ix + LANTERN_Y + 1)
        and     6               ; the flicker
        bit     6, c
        jr      z, $ + 4
        or      8               ; a near one
        add     a, TILE_LANTERNS
        ld      (hl), a
        pop     hl
        .endm

        .include "eight_bit.inc"

vdp_registers:
        .byte   0x36, 0x80      ; mode 4, line interrupt, first column hidden
        .byte   0x82, 0x81
        .byte   0xFF, 0x82      ; names at 0x3800
        .byte   0xFF, 0x85      ; sprites at 0x3F00
        .byte   0xFB, 0x86      ; their tiles from 0
        .byte   0x01, 0x87
        .byte   0x00, 0x89
        .byte   0x01, 0x8A      ; every second line
vdp_registers_end:

start_machine:
        music_bank
        .ifndef GAME_GEAR
        ld      a, 1
        out     (FM_ENABLE), a
        .endif
        vdp_address VDP_WRITE + VRAM_SPRITES + LANTERNS
        ld      a, END_OF_SPRITES
        out     (VDP_DATA), a
        vdp_address VDP_COLOURS
        ld      hl, palettes
        ld      bc, (palettes_end - palettes) * 256 + VDP_DATA
        otir
        ret

start_screen:
        exx
        ld      hl, SCROLL
        ld      c, VDP_CONTROL
        ld      d, VDP_SCROLL
        outi
        out     (c), d
        exx
        ret

show_sprites:
        vdp_address VDP_WRITE + VRAM_SPRITES
        ld      hl, SPRITES
        ld      bc, LANTERNS * 256 + VDP_DATA
        otir
        vdp_address VDP_WRITE + VRAM_SPRITES + 128
        ld      l, SPRITES_X
        ld      b, LANTERNS * 2
        otir
        ret

; Fills SCROLL from the bands, well ahead of the beam. Below the last band it stays at 0.
move_landscape:
        ld      ix, bands
        ld      iy, SCROLL
next_band:
        ld      b, (ix + 0)     ; lines
        srl     b
        ret     z

        ld      a, (ix + 1)     ; speed
        ld      de, (FRAME)
        ld      hl, 0
        .rept   8
        add     hl, hl
        add     a, a
        jr      nc, $ + 3
        add     hl, de
        .endr
        add     hl, hl
        add     hl, hl
        ld      a, h
        neg
        ld      c, (ix + 2)     ; sway
        inc     c
        dec     c
        jr      nz, swaying
1:      ld      (iy + 0), a
        inc     iyl
        djnz    1b
band_done:
        ld      de, 4
        add     ix, de
        jr      next_band

swaying:
        ld      h, a
        ld      a, e
        add     a, a
        ld      l, a
1:      push    hl              ; position and phase
        ld      a, l
        call    scaled_sine
        add     hl, hl
        ld      a, h
        rl      l
        pop     hl
        adc     a, h
        ld      (iy + 0), a
        inc     iyl
        ld      a, (ix + 3)     ; phase step
        add     a, a
        add     a, l
        ld      l, a
        djnz    1b
        jr      band_done

bands:  .incbin "bands.bin"
palettes:
        .incbin "palettes.bin"
palettes_end:

        .org    VRAM_IMAGE
        .incbin "vram.bin"
        .org    BANK_MUSIC * 0x4000
        .incbin "music.bin"
        .org    BANK_FILM * 0x4000
        .incbin "film.bin"
