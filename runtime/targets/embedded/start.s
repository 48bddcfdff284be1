@ Start-up code for a bare board. The loader is expected to have placed the data and cleared the rest.
@
@ Nothing is known of the board, so everything here is a weak default. A linker script may define __heap_start,
@ __heap_end, __stack_bottom and __stack_top; an object may define board_put_char and board_stop, which get the
@ character and the exit code in r0.

        .include "start.inc"
        .section .init, "ax"
        .global _start
_start:
        ldr     sp, =__stack_top
        run_program __heap_start, __heap_end, __stack_bottom

        .global VLT_LEAVE
VLT_LEAVE:
        b       board_stop

        .weak   board_put_char, board_stop
board_put_char:
        mov     pc, lr
board_stop:
1:      b       1b

        .weak   __heap_start, __heap_end, __stack_bottom, __stack_top
        .section .bss.heap, "aw", %nobits
        .balign 8
__heap_start:
        .space  0x10000
__heap_end:
        .section .bss.stack, "aw", %nobits
        .balign 8
__stack_bottom:
        .space  0x4000
__stack_top:
