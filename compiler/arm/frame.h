// The stack frame. With a frame pointer it is, from high addresses to low:
//
//     r11 + 4    the arguments that did not fit into registers
//     r11        saved r15, then r14, the caller's r13 and r11, and those of r10 to r4 that the routine uses
//     r11 - 40   below this, locals and temporaries; then the saved FPA registers
//     r13        the arguments of calls
//
// Without one, the parts come in the order arguments, temporaries, FPA registers upwards from r13.
#pragma once

#include "symbols/procinfo.h"

// The FPA saves a run of neighbouring registers with one instruction.
struct FpaRegisterRun {
    tregcode first = reg_none;
    int32_t count = 0;
};

// Of the routine being generated, once its registers are allocated.
RegisterSet saved_int_registers();
FpaRegisterRun saved_fpa_registers();

class tarmprocinfo final : public tprocinfo {
public:
    using tprocinfo::tprocinfo;

    int32_t calc_stack_frame_size() override;
    void set_first_temp_offset() override;

    int32_t fpa_save_area_start = 0; // from the frame pointer; set by calc_stack_frame_size
};
