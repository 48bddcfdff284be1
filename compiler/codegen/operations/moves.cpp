// Loads, stores and moves between any kinds of location.
#include "codegen/code_generator.h"

#include "base/messages.h"
#include "base/target_info.h"
#include "codegen/location.h"

namespace {

bool is_multi_byte_integer(tvaluesize size)
{
    return unsigned_value_size(size) == sz_16 || unsigned_value_size(size) == sz_32;
}

// Byte 0 is the least significant.
tmemoryref byte_of(const tmemoryref& ref, int32_t byte, int32_t byte_count)
{
    return copy_reference_aligned(offset_by(ref, target_is_big_endian() ? byte_count - 1 - byte : byte), 0);
}

} // namespace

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

void tcg::load_unaligned_ref_into_reg(TAsmList& list, tvaluesize from, tvaluesize to, const tmemoryref& ref,
                                      tregcode reg)
{
    if (ref.alignment == 0 || !is_multi_byte_integer(from)) {
        load_ref_into_reg(list, from, to, copy_reference_aligned(ref, 0), reg);
        return;
    }
    const int32_t count = value_size_bytes(from);
    const tregcode value =
        ref_in_new_reg(list, is_signed_value_size(from) ? sz_s8 : sz_8, byte_of(ref, count - 1, count));
    for (int32_t byte = count - 2; byte >= 0; --byte) {
        op_const_reg(list, op_shl, sz_32, 8, value);
        op_reg_reg(list, op_or, sz_32, ref_in_new_reg(list, sz_8, byte_of(ref, byte, count)), value);
    }
    move_reg_to_reg(list, from, to, value, reg);
}

void tcg::store_reg_to_unaligned_ref(TAsmList& list, tvaluesize from, tvaluesize to, tregcode reg,
                                     const tmemoryref& ref)
{
    if (ref.alignment == 0 || !is_multi_byte_integer(to)) {
        store_reg_to_ref(list, from, to, reg, copy_reference_aligned(ref, 0));
        return;
    }
    const int32_t count = value_size_bytes(to);
    const tregcode rest = location_in_new_reg(list, to, register_location(from, reg));
    for (int32_t byte = 0; byte < count; ++byte) {
        if (byte > 0)
            op_const_reg(list, op_shr, sz_32, 8, rest);
        store_reg_to_ref(list, sz_8, sz_8, rest, byte_of(ref, byte, count));
    }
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
