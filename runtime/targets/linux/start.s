@ Start-up code for Linux: of a plain program, of one that links the C library (WITH_LIBC), or of a library (LIBRARY).

        .text
        .global VLT_LEAVE

.ifdef LIBRARY
        .global VLT_LIB_START, VLT_LIB_EXIT
        .type   VLT_LIB_START, %function
        .type   VLT_LIB_EXIT, %function
VLT_LIB_START:
        stmfd   sp!, {r4, lr}
        bl      PASCALMAIN
        ldmfd   sp!, {r4, pc}
VLT_LIB_EXIT:
        stmfd   sp!, {r4, lr}
        bl      VLT_FINALIZEUNITS
        ldmfd   sp!, {r4, pc}
.else
@ The stack holds the argument count and the arguments; r0 is the dynamic linker's finaliser, or 0.
        .global _start
        .type   _start, %function
_start:
        mov     fp, #0
        ldr     r1, [sp]
        add     r2, sp, #4
        ldr     r3, =VLT_ARGC
        stmia   r3, {r1, r2}
        str     r0, [r3, #loader_finaliser - VLT_ARGC]
  .ifdef WITH_LIBC
        sub     sp, sp, #16
        mov     r3, #0
        str     r3, [sp]
        str     r0, [sp, #4]
        str     r2, [sp, #8]
        ldr     r0, =PASCALMAIN
        bl      __libc_start_main
  .else
        bl      PASCALMAIN
  .endif
.endif

@ Ends the process with the code in r0. Pascal code keeps the stack aligned to 4 only, C wants 8.
        .type   VLT_LEAVE, %function
VLT_LEAVE:
        bic     sp, sp, #7
.ifdef WITH_LIBC
        bl      exit
.else
        mov     r4, r0
  .ifndef LIBRARY
        ldr     r1, =loader_finaliser
        ldr     r1, [r1]
        cmp     r1, #0
        movne   lr, pc
        movne   pc, r1
  .endif
        mov     r0, r4
        mov     r7, #248                @ exit_group
        swi     #0
.endif

        .bss
        .balign 4
        .global VLT_ARGC, VLT_ARGV
VLT_ARGC:
        .space  4
VLT_ARGV:
        .space  4
loader_finaliser:
        .space  4
