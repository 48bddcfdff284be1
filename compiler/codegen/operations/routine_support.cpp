// Pieces of entry and exit code that a back end may use as they are.
#include "codegen/code_generator.h"

#include "base/messages.h"
#include "codegen/location.h"
#include "codegen/regalloc/register_allocator.h"
#include "codegen/temps.h"
#include "symbols/param_manager.h"
#include "symbols/procinfo.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"

namespace {

RegisterSet registers_to_save(const tcg& generator)
{
    return generator.register_allocators[rc_int]->used_in_routine & RegisterSet::range(rn_r4, rn_r10);
}

} // namespace

void tcg::save_callee_saved_registers(TAsmList& list)
{
    const RegisterSet saved = registers_to_save(*this);
    if (saved.empty())
        return;
    tmemoryref slot = temp_manager->get_temp(list, 4 * saved.count(), tp_noreuse);
    active_procedure_info->save_area = slot;
    active_procedure_info->flags.add(rf_registers_saved);
    for (RegisterNumber number : saved) {
        store_reg_to_ref(list, sz_32, sz_32, make_register(rc_int, number), slot);
        slot.offset += 4;
    }
}

void tcg::restore_callee_saved_registers(TAsmList& list)
{
    if (!active_procedure_info->flags.has(rf_registers_saved))
        return;
    tmemoryref slot = active_procedure_info->save_area;
    for (RegisterNumber number : registers_to_save(*this)) {
        mark_register_allocated(list, make_register(rc_int, number));
        load_ref_into_reg(list, sz_32, sz_32, slot, make_register(rc_int, number));
        slot.offset += 4;
    }
    temp_manager->unget_temp(list, active_procedure_info->save_area);
}

// A wrapper runs before the method has set up a frame, so self is still where the caller has put it.
void tcg::adjust_self_for_interface(TAsmList& list, tprocdef& method, int32_t interface_offset)
{
    parameter_manager->ensure_caller_param_locations(method);
    const auto* self = as<tparavarsym>(method.para_table->find_by_key("self"));
    if (!self)
        report_internal_error(200305251);
    const tvaluelocation place = location_of_part(*self->para_locations[caller_side].location);
    if (!in_register(place) && !in_memory(place))
        report_internal_error(200309189);

    // No register allocator runs over a wrapper, so only constants that fit an instruction will do.
    for (int shift = 0; shift < 32; shift += 8)
        if (const uint32_t part = static_cast<uint32_t>(interface_offset) & 0xFFU << shift)
            op_const_location(list, op_sub, static_cast<int32_t>(part), place);
}
