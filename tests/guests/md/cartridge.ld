/* A Mega Drive cartridge. The first 8 KB of work RAM are left to the guest's report. */
ENTRY(start)

MEMORY {
    rom : ORIGIN = 0x000000, LENGTH = 4M
    ram : ORIGIN = 0xFFFF2000, LENGTH = 56K - 512
}

SECTIONS {
    .text : { KEEP(*(.header)) *(.text*) *(.rodata*) . = ALIGN(4); } > rom
    .data : { data_start = .; *(.data*) . = ALIGN(4); data_end = .; } > ram AT > rom
    data_image = LOADADDR(.data);

    /* A size in whole 16 KB blocks cannot be taken for a copier's dump. */
    .padding data_image + SIZEOF(.data) : { BYTE(0) . = ALIGN(16K); } > rom

    .bss (NOLOAD) : { *(.bss*) *(COMMON) . = ALIGN(4); bss_end = .; } > ram
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame) }
}
