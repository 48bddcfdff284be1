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

start_up:
        set_stack IRQ_MODE, __sp_irq
        set_stack SYSTEM_MODE, __sp_usr
        copy_words __iwram_lma, __iwram_start, __iwram_end
        copy_words __data_lma, __data_start, __data_end
        copy_words __ewram_lma, __ewram_start, __sbss_start
        clear_words __bss_start, __bss_end
        clear_words __sbss_start, __sbss_end
        run_program __eheap_start, __eheap_end, __iheap_start
        stop_for_ever
