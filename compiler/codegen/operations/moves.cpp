// Loads, stores and moves between any kinds of location.
#include "codegen/code_generator.h"

#include "base/messages.h"
#include "codegen/location.h"

tregcode tcg::const_in_new_reg(TAsmList& list, tvaluesize size, int32_t value)
{
    const tregcode reg = get_int_register(list, size);
    load_const_into_reg(list, size, value, reg);
    return reg;
}

tregcode tcg::ref_in_new_reg(TAsmList& list, tvaluesize size, const tmemoryref& ref)
{
    const tregcode reg = get_int_register(list, size);
    load_ref_into_reg(list, size, size, ref, reg);
    return reg;
}

tregcode tcg::address_in_new_reg(TAsmList& list, const tmemoryref& ref)
{
    const tregcode reg = get_address_register(list);
    load_address_into_reg(list, ref, reg);
    return reg;
}

tregcode tcg::location_in_new_reg(TAsmList& list, tvaluesize to, const tvaluelocation& location)
{
    const tregcode reg = get_int_register(list, to);
    load_location_into_reg(list, to, location, reg);
    return reg;
}

void tcg::store_const_to_ref(TAsmList& list, tvaluesize size, int32_t value, const tmemoryref& ref)
{
    store_reg_to_ref(list, size, size, const_in_new_reg(list, size, value), ref);
}

void tcg::copy_ref_to_ref(TAsmList& list, tvaluesize from, tvaluesize to, const tmemoryref& source,
                          const tmemoryref& dest)
{
    if (source == dest)
        return;
    const tregcode reg = get_int_register(list, to);
    load_ref_into_reg(list, from, to, source, reg);
    store_reg_to_ref(list, to, to, reg, dest);
}

void tcg::copy_memory_block_unaligned(TAsmList& list, const tmemoryref& source, const tmemoryref& dest, int32_t length)
{
    copy_memory_block(list, source, dest, length);
}

void tcg::truncate_register(TAsmList& list, tvaluesize size, tregcode reg)
{
    if (value_size_bytes(size) < 4)
        move_reg_to_reg(list, sz_32, size, reg, reg);
}

void tcg::load_location_into_reg(TAsmList& list, tvaluesize to, const tvaluelocation& location, tregcode reg)
{
    if (location.loc == LOC_CONST)
        load_const_into_reg(list, to, extended_value(location.value, to), reg);
    else if (in_memory(location))
        load_ref_into_reg(list, location.size, to, location.reference, reg);
    else if (in_register(location))
        move_reg_to_reg(list, location.size, to, location.reg, reg);
    else if (in_register_field(location))
        load_ssetreg_into_reg(list, location.size, to, location.sset_register, reg);
    else if (in_memory_field(location))
        load_ssetref_into_reg(list, location.size, to, location.sset_reference, reg);
    else
        report_internal_error(200109092);
}

void tcg::store_location_to_ref(TAsmList& list, tvaluesize to, const tvaluelocation& location, const tmemoryref& ref)
{
    if (in_memory(location))
        copy_ref_to_ref(list, location.size, to, location.reference, ref);
    else if (in_register(location))
        store_reg_to_ref(list, location.size, to, location.reg, ref);
    else if (location.loc == LOC_CONST || in_bit_field(location))
        store_reg_to_ref(list, to, to, location_in_new_reg(list, to, location), ref);
    else
        report_internal_error(200109302);
}

void tcg::store_const_to_location(TAsmList& list, int32_t value, const tvaluelocation& location)
{
    value = extended_value(value, location.size);
    if (in_memory(location))
        store_const_to_ref(list, location.size, value, location.reference);
    else if (in_register(location))
        load_const_into_reg(list, location.size, value, location.reg);
    else if (in_register_field(location))
        store_const_into_ssetreg(list, value, location.sset_register);
    else if (in_memory_field(location))
        store_const_into_ssetref(list, value, location.sset_reference);
    else
        report_internal_error(200203272);
}

void tcg::store_reg_to_location(TAsmList& list, tvaluesize from, tregcode reg, const tvaluelocation& location)
{
    if (in_memory(location))
        store_reg_to_ref(list, from, location.size, reg, location.reference);
    else if (in_register(location))
        move_reg_to_reg(list, from, location.size, reg, location.reg);
    else if (in_register_field(location))
        store_reg_into_ssetreg(list, reg, location.sset_register);
    else if (in_memory_field(location))
        store_reg_into_ssetref(list, reg, location.sset_reference);
    else
        report_internal_error(200203271);
}

void tcg::load_location_into_fpu_reg(TAsmList& list, tvaluesize to, const tvaluelocation& location, tregcode reg)
{
    if (in_memory(location))
        load_ref_into_fpu_reg(list, location.size, location.size, location.reference, reg);
    else if (in_fpu_register(location))
        move_fpu_reg_to_reg(list, location.size, to, location.reg, reg);
    else
        report_internal_error(200203301);
}

void tcg::store_fpu_reg_to_location(TAsmList& list, tvaluesize from, tregcode reg, const tvaluelocation& location)
{
    if (in_memory(location))
        store_fpu_reg_to_ref(list, from, location.size, reg, location.reference);
    else if (in_fpu_register(location))
        move_fpu_reg_to_reg(list, from, location.size, reg, location.reg);
    else
        report_internal_error(48991);
}
