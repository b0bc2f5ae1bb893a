| The art, the music and the sound driver of the mode 5 scenes.
        .include "asset.inc"
        .section .rodata
| The music starts a bank of the Z80's window.
        asset   music, music.bin, 0x8000
        asset   sound_driver, lake_sound_driver.bin
        asset   sine, sine.bin
        asset   vram_image, vram.bin
        asset   palettes, palettes.bin
        asset   sky_colours, sky.bin
        asset   logo_art, logo.bin
        asset   foreground_bands, foreground_bands.bin
        asset   distance_bands, distance_bands.bin
