// The old ARM procedure call standard, for Pascal's own calling conventions: the first four words of the arguments go
// in r0 to r3 and the rest on the stack, with a value free to straddle the two. Floats go in f0 to f3 where there is
// an FPA, except for C routines. Results come back in r0, r0 and r1, or f0.
//
// C routines on the targets whose C compiler follows the EABI take its procedure call standard instead, so that C
// code can call them and be called: 8-byte values in even register pairs and at 8-byte offsets, records of up to a
// word returned in r0 with the bits above them undefined, and doubles in core registers in the standard's word
// order even where the FPA computes. The two agree on most signatures, which is what hides a difference.
#pragma once

#include "symbols/param_manager.h"

class tarmparamanager final : public tparamanager {
public:
    bool result_in_hidden_param(tdef* def, tcallingconvention convention) override;
    bool push_param_by_address(tparamkind kind, tdef* def, tcallingconvention convention) override;
    bool needs_aligned_stack(tcallingconvention convention) override;
    RegisterSet volatile_int_registers(tcallingconvention convention) override;
    RegisterSet volatile_fpu_registers(tcallingconvention convention) override;
    tparalocset get_int_param_location(tcallingconvention convention, int number) override;
    int32_t create_param_locations(tabstractprocdef& routine, CallSide side) override;
    int32_t create_varargs_param_locations(tabstractprocdef& routine, tparalist& extra_arguments) override;

private:
    tvaluelocation result_location_of(const tabstractprocdef& routine);
};
