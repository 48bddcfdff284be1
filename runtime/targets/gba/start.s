@ Start-up code for the GameBoy Advance.

        .include "start.inc"
        .section .init, "ax"
        .global _start
_start:
        b       start_up

@ The cartridge header. Emulators accept it; a console also wants its maker's logo, which a header tool can add.
        .space  156                     @ logo
        .space  12 + 4 + 2              @ title, game code, maker code
        .byte   0x96
        .space  10
        .byte   -(0x96 + 0x19) & 0xFF   @ check sum
        .space  2

@ Where an image sent over the link cable would start. Without this jump back, mGBA may take a cartridge of up to 256 KB
@ for such an image and load it into RAM.
        b       _start

@ At power-on the cartridge waits 4 cycles for an access and 2 for each one that follows, and the prefetch buffer is
@ off, so code that runs from the cartridge runs at its slowest. Start-up sets the timing that GBA programs use:
@ 3 and 1 cycles in wait-state area 0, through which the program runs; 8 cycles for the save memory and for the first
@ access in area 2, whose chips may be slow; and the prefetch buffer on. Area 1 keeps 4 and 4.
        .set    WAITCNT, 0x04000204
        .set    SAVE_MEMORY_8_CYCLES, 3 << 0
        .set    AREA_0_FIRST_3_CYCLES, 1 << 2
        .set    AREA_0_NEXT_1_CYCLE, 1 << 4
        .set    AREA_2_FIRST_8_CYCLES, 3 << 8
        .set    PREFETCH_BUFFER, 1 << 14
        .set    PROGRAM_TIMING, SAVE_MEMORY_8_CYCLES | AREA_0_FIRST_3_CYCLES | AREA_0_NEXT_1_CYCLE | AREA_2_FIRST_8_CYCLES | PREFETCH_BUFFER

start_up:
        ldr     r0, =WAITCNT
        ldr     r1, =PROGRAM_TIMING
        strh    r1, [r0]
        set_stack IRQ_MODE, __sp_irq
        set_stack SYSTEM_MODE, __sp_usr
        copy_words __iwram_lma, __iwram_start, __iwram_end
        copy_words __data_lma, __data_start, __data_end
        copy_words __ewram_lma, __ewram_start, __sbss_start
        clear_words __bss_start, __bss_end
        clear_words __sbss_start, __sbss_end
        run_program __eheap_start, __eheap_end, __iheap_start
        stop_for_ever
