// The values of nodes whose code has been generated, as operands of ARM instructions: what the ARM node classes share.
#pragma once

#include "arm/generator/code_generator.h"
#include "codegen/location_utils.h"
#include "codegen/node_codegen.h"
#include "symbols/def_utils.h"

// The register, only to be read, that holds the value of a node whose code has been generated. A node that has
// failed may have no location; any register does for it, since the code is thrown away.
inline tregcode int_operand(tnode& node)
{
    if (node.flags.has(na_error))
        node.location = new_register_location(code_list(), LOC_REG, sz_64);
    force_location_into_register(code_list(), node.location, node.location.size, register_read_only);
    return node.location.reg;
}

inline tregcode fpa_operand(tnode& node)
{
    require_fpa();
    if (node.flags.has(na_error))
        node.location = new_register_location(code_list(), LOC_FPUREG, sz_f64);
    force_location_into_fpu_register(code_list(), node.location, register_read_only);
    return node.location.reg;
}

// Computes the node's value into a new register, rounded to the precision of its type.
template <class... Operands>
void emit_fpa_result(tnode& node, tarmopcode opcode, const Operands&... operands)
{
    node.location = new_register_location(code_list(), LOC_FPUREG, get_def_value_size(node.result_def));
    emit(code_list(), {opcode, precision_postfix(node.location.size)}, node.location.reg, operands...);
}

// The flags that say "true" for a node whose code has been generated, and whose value is true unless it is 0.
inline tarmflags test_for_nonzero(tnode& node)
{
    if (node.location.loc == LOC_FLAGS)
        return node.location.result_flags;
    if (node.location.loc == LOC_JUMP)
        force_location_into_register(code_list(), node.location, sz_32, register_writable);
    const tregcode low = int_operand(node);
    if (is_64bit_value_size(node.location.size))
        emit(code_list(), {arm_orr, post_s}, code_generator->get_int_register(code_list()), low, node.location.reg_hi);
    else
        emit(code_list(), arm_cmp, low, 0);
    return flags_ne;
}
