/* The sub-CPU's program, variables and all, is one image at the start of its RAM. */
ENTRY(sub_main)

SECTIONS {
    .image 0 : { KEEP(*(.vectors)) *(.text*) *(.rodata*) *(.data*) *(.bss*) *(COMMON) . = ALIGN(4); }
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame) }
}
