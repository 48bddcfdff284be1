// The calling convention: how parameters and results travel, and which registers a call destroys.
// The back end supplies the instance. The generic bodies are in codegen/param_manager.cpp.
#pragma once

#include "symbols/def.h"
#include "symbols/location.h"
#include "symbols/symbol.h"

#include <memory>

class TAsmList;

class tparamanager {
public:
    virtual ~tparamanager() = default;

    // True when the caller supplies memory for the result and passes its address.
    virtual bool result_in_hidden_param(tdef* def, tcallingconvention convention);
    virtual bool push_param_by_address(tparamkind kind, tdef* def, tcallingconvention convention) = 0;
    // True when the high bound follows as a hidden parameter.
    bool needs_high_param(tparamkind kind, tdef* def, tcallingconvention convention);
    // The bytes that the parameter takes among the arguments.
    int32_t param_part_size(tparamkind kind, tdef* def, tcallingconvention convention);

    // True when a call of this convention must find the stack pointer aligned to 8 bytes.
    virtual bool needs_aligned_stack(tcallingconvention /*convention*/) { return false; }

    virtual RegisterSet volatile_int_registers(tcallingconvention convention) = 0;
    virtual RegisterSet volatile_fpu_registers(tcallingconvention convention) = 0;

    // Where the word-sized argument `number`, counted from 1, of a run-time routine goes.
    virtual tparalocset get_int_param_location(tcallingconvention convention, int number) = 0;

    // These build the locations of all parameters and of the result, and return the size of the stack arguments.
    virtual int32_t create_param_locations(tabstractprocdef& routine, CallSide side) = 0;
    virtual int32_t create_varargs_param_locations(tabstractprocdef& routine, tparalist& extra_arguments) = 0;
    // Builds the caller side unless it exists, and notes that and the stack size in the routine.
    void ensure_caller_param_locations(tabstractprocdef& routine);

    // Reserve and release the CPU registers of a location. Releasing also frees its temporaries.
    void alloc_param_registers(TAsmList& list, const tparalocset& location);
    void free_param_registers(TAsmList& list, const tparalocset& location);

    // A place of the same shape as the parameter's, in imaginary registers and temporaries, where an argument waits
    // while the remaining ones are computed.
    tparalocset create_local_copy_of_param_location(TAsmList& list, tcallingconvention convention,
                                                    tparavarsym& parameter);
};

inline std::unique_ptr<tparamanager> parameter_manager;
