@ Start-up code for the Nintendo DS: for the ARM9, or with ARM7 defined for the other processor.

        .include "start.inc"
        .section .init, "ax"
        .global _start
_start:
.ifndef ARM7
        .arch   armv5te
@ The stacks lie in the tightly coupled memory, which must first be placed and switched on. Caches stay off.
        ldr     r0, =__dtcm_start + (5 << 1)    @ 16 KB
        mcr     p15, 0, r0, c9, c1, 0
        mov     r0, #16 << 1                    @ mirrored through the first 32 MB
        mcr     p15, 0, r0, c9, c1, 1
        ldr     r0, =0x00052078                 @ both memories on, high vectors
        mcr     p15, 0, r0, c1, c0, 0
.endif
        set_stack IRQ_MODE, __sp_irq
        set_stack SUPERVISOR_MODE, __sp_svc
        set_stack SYSTEM_MODE, __sp_usr
.ifdef ARM7
        .set    STACK_SIZE, 0x4000
        clear_words __bss_start, __bss_end
        run_program __end__, __sp_usr-STACK_SIZE, __sp_usr-STACK_SIZE
.else
        copy_words __dtcm_lma, __dtcm_start, __dtcm_end
        copy_words __itcm_lma, __itcm_start, __itcm_end
        clear_words __bss_start, __bss_end
        clear_words __sbss_start, __sbss_end
        run_program __end__, __eheap_end, __sbss_end
.endif
        stop_for_ever
