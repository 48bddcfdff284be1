// The rules of parameter passing that hold on every processor; the class is in symbols/param_manager.h.
#include "symbols/param_manager.h"

#include "base/messages.h"
#include "codegen/code_generator.h"
#include "codegen/location.h"
#include "codegen/temps.h"
#include "symbols/def_utils.h"
#include "symbols/symbol.h"

namespace {

bool holds_cpu_register(const tvaluelocation& place)
{
    return (in_register(place) || in_fpu_register(place)) && is_cpu_register(place.reg);
}

} // namespace

bool tparamanager::result_in_hidden_param(tdef* def, tcallingconvention convention)
{
    // The result register of a safecall routine carries its status.
    if (convention == cc_safecall)
        return !is_void_def(def);

    switch (def->def_kind) {
    case dk_array: return !is_dynamic_array(def);
    case dk_record:
    case dk_variant: return true;
    case dk_string: return is_shortstring_def(def) || is_longstring_def(def);
    case dk_procvar: return as<tprocvardef>(def)->is_method_pointer();
    case dk_object: return is_object(def) || is_interface(def);
    case dk_set: return !is_small_set(def);
    default: return false;
    }
}

bool tparamanager::needs_high_param(tparamkind /*kind*/, tdef* def, tcallingconvention convention)
{
    return convention != cc_cdecl && convention != cc_cppdecl &&
           (is_open_array(def) || is_open_shortstring(def) || is_array_of_const(def));
}

int32_t tparamanager::param_part_size(tparamkind kind, tdef* def, tcallingconvention convention)
{
    if (kind == pmk_var || kind == pmk_out || push_param_by_address(kind, def, convention))
        return target_pointer_size;
    return is_array_of_const(def) ? 0 : def->get_size();
}

void tparamanager::ensure_caller_param_locations(tabstractprocdef& routine)
{
    if (routine.has_param_locations)
        return;
    routine.param_stack_size = create_param_locations(routine, caller_side);
    routine.has_param_locations = true;
}

void tparamanager::alloc_param_registers(TAsmList& list, const tparalocset& location)
{
    for (const tparalocnode* part = location.location; part; part = part->next)
        if (holds_cpu_register(location_of_part(*part)))
            code_generator->alloc_cpu_register(list, part->reg);
}

void tparamanager::free_param_registers(TAsmList& list, const tparalocset& location)
{
    for (const tparalocnode* part = location.location; part; part = part->next) {
        const tvaluelocation place = location_of_part(*part);
        if (in_memory(place))
            temp_manager->unget_temp(list, place.reference);
        else if (holds_cpu_register(place))
            code_generator->release_cpu_register(list, part->reg);
        else if (place.loc != LOC_VOID && !in_register(place) && !in_fpu_register(place))
            report_internal_error(2004110212);
    }
}

tparalocset tparamanager::create_local_copy_of_param_location(TAsmList& list, tcallingconvention convention,
                                                              tparavarsym& parameter)
{
    tparalocset copy = parameter.para_locations[caller_side];
    const bool is_integer = copy.size >= sz_8 && copy.size <= sz_s128;
    for (tparalocnode* part = copy.location; part; part = part->next) {
        const int32_t bytes = part->size != sz_none
                                  ? value_size_bytes(part->size)
                                  : param_part_size(parameter.param_kind, parameter.var_type, convention);
        if (bytes <= 4 && is_integer)
            part->loc = LOC_REG;

        if (part->loc == LOC_REF) {
            const tmemoryref temp = temp_manager->get_temp(list, bytes, tp_persistent);
            part->reg = temp.base;
            part->reference_offset = temp.offset;
        } else if (part->loc == LOC_REG) {
            part->reg = code_generator->get_int_register(list, part->size);
        } else if (part->loc == LOC_FPUREG) {
            part->reg = code_generator->get_fpu_register(list, part->size);
        }
    }
    return copy;
}
