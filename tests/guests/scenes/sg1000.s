; The SG-1000's scene. Its video chip cannot scroll, so the lanterns and the glint are what move.
LANTERNS = 20
FILM_FRAME_BYTES = 4 * 3 * 8

MUSIC = 0x1000
FILM = 0x8000                   ; 128 bytes a frame
END_OF_SPRITES = 208
COLOUR_FAR = 10
COLOUR_NEAR = 11

        .macro  music_bank
        .endm

        .macro  on_line
        .endm

        .macro  film_frame
        ld      a, (FRAME)
        or      0x80
        ld      hl, 0
        srl     a
        rr      l
        add     a, (FILM >> 8) - 0x40
        ld      h, a
        .endm

        .macro  write_lamp
        out     (VDP_DATA), a
        .endm

; a: line, e: column, iy: the next sprite.
        .macro  place_lantern
        ld      (iy + 0), a
        ld      (iy + 1), e
        ld      de, COLOUR_FAR * 256 + TILE_LANTERNS
        bit     6, c
        jr      z, $ + 5
        ld      de, COLOUR_NEAR * 256 + TILE_LANTERNS + 4
        ld      (iy + 2), e
        ld      (iy + 3), d
        ld      de, 4
        add     iy, de
        .endm

        .include "eight_bit.inc"

vdp_registers:
        .byte   0x02, 0x80      ; second graphics mode
        .byte   0x82, 0x81
        .byte   0x0E, 0x82      ; names at 0x3800
        .byte   0xFF, 0x83      ; colours at 0x2000
        .byte   0x03, 0x84      ; patterns at 0
        .byte   0x7E, 0x85      ; sprites at 0x3F00
        .byte   0x03, 0x86      ; their patterns at 0x1800
        .byte   0x01, 0x87
vdp_registers_end:

start_machine:
        ld      a, END_OF_SPRITES
        ld      (SPRITES + LANTERNS * 4), a
start_screen:
move_landscape:
        ret

show_sprites:
        vdp_address VDP_WRITE + VRAM_SPRITES
        ld      hl, SPRITES
        ld      bc, (LANTERNS * 4 + 1) * 256 + VDP_DATA
        otir
        ret

        .org    MUSIC
        .incbin "music.bin"
        .org    VRAM_IMAGE
        .incbin "vram.bin"
        .org    FILM
        .incbin "film.bin"
