// Puts a value into the location of a parameter. A parameter that is split over several places is the business of
// the 64-bit operations or of the back end.
#include "codegen/code_generator.h"

#include "base/messages.h"
#include "codegen/location.h"
#include "codegen/temps.h"

namespace {

// Moves a register, constant, memory operand, address or FPU value to the one place that a
// parameter occupies. pass_location_param picks the routine that suits the kind of operand, and
// the routines look up the destination through only_place_of, which checks that there is a single
// location. Kinds of operand or destination that a routine does not handle end in an internal
// error.
tvaluelocation only_place_of(const tparalocset& param)
{
    param.check_single_location();
    return location_of_part(*param.location);
}

} // namespace

void tcg::pass_register_param(TAsmList& list, tvaluesize size, tregcode reg, const tparalocset& param)
{
    store_reg_to_location(list, size, reg, only_place_of(param));
}

void tcg::pass_const_param(TAsmList& list, tvaluesize /*size*/, int32_t value, const tparalocset& param)
{
    store_const_to_location(list, value, only_place_of(param));
}

void tcg::pass_ref_param(TAsmList& list, tvaluesize size, const tmemoryref& ref, const tparalocset& param)
{
    // A value of under 4 bytes bound for memory is converted to param.size instead of being copied
    // as a block. A block copy takes param.int_size bytes, so for a one-byte value in a 4-byte
    // parameter it would also read the three bytes behind the value. The conversion needs a
    // definite parameter size, hence the error for sz_none.
    const tvaluelocation place = only_place_of(param);
    if (in_register(place))
        load_ref_into_reg(list, size, place.size, ref, place.reg);
    else if (!in_memory(place))
        report_internal_error(2002071004);
    else if (size == sz_none || value_size_bytes(size) >= 4)
        copy_memory_block(list, ref, place.reference, param.int_size);
    else if (param.size == sz_none)
        report_internal_error(2006052401);
    else
        copy_ref_to_ref(list, size, param.size, ref, place.reference);
}

void tcg::pass_address_param(TAsmList& list, const tmemoryref& ref, const tparalocset& param)
{
    // For a register parameter the address is computed right in its destination. Otherwise it is
    // formed in a new register and stored from there.
    if (const tvaluelocation place = only_place_of(param); in_register(place))
        load_address_into_reg(list, ref, place.reg);
    else
        pass_register_param(list, sz_32, address_in_new_reg(list, ref), param);
}

void tcg::pass_location_param(TAsmList& list, const tvaluelocation& location, const tparalocset& param)
{
    // A bit field has no address or register of its own to pass, so it is first extracted into a
    // new register.
    if (location.loc == LOC_CONST)
        pass_const_param(list, location.size, extended_value(location.value, location.size), param);
    else if (in_memory(location))
        pass_ref_param(list, location.size, location.reference, param);
    else if (in_register(location))
        pass_register_param(list, location.size, location.reg, param);
    else if (in_bit_field(location))
        pass_register_param(list, location.size, location_in_new_reg(list, location.size, location), param);
    else
        report_internal_error(2002032211);
}

void tcg::pass_fpu_register_param(TAsmList& list, tvaluesize size, tregcode reg, const tparalocset& param)
{
    if (in_register(location_of_part(*param.location)) || param.location->next) {
        // The only way from the FPU to the integer registers leads through memory.
        const tmemoryref temp = temp_manager->get_temp(list, value_size_bytes(size));
        store_fpu_reg_to_ref(list, size, size, reg, temp);
        pass_fpu_ref_param(list, size, temp, param);
        // Released only after the parameter has been filled from it.
        temp_manager->unget_temp(list, temp);
        return;
    }
    // The store takes its format from the place, so the place gets the size of the value instead
    // of the size recorded for the parameter.
    tvaluelocation place = only_place_of(param);
    place.size = size;
    store_fpu_reg_to_location(list, size, reg, place);
}

void tcg::pass_fpu_ref_param(TAsmList& list, tvaluesize size, const tmemoryref& ref, const tparalocset& param)
{
    const tvaluelocation place = only_place_of(param);
    if (in_memory(place))
        copy_memory_block(list, ref, place.reference, value_size_bytes(size));
    else if (in_fpu_register(place))
        load_ref_into_fpu_reg(list, size, size, ref, place.reg);
    else
        report_internal_error(200402201);
}
