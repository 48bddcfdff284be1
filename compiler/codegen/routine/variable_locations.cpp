// Where variables live: in imaginary registers, in the frame, or in the data sections.
#include "asm/asm_data.h"
#include "asm/cpu/register_names.h"
#include "base/scoped_value.h"
#include "base/text/text.h"
#include "codegen/location.h"
#include "codegen/location_utils.h"
#include "codegen/routine/variables.h"
#include "codegen/temps.h"
#include "symbols/base_types.h"
#include "symbols/def_utils.h"
#include "symbols/param_manager.h"
#include "symbols/procinfo.h"

namespace {

// Precedes a thread variable, for the run-time library to number it.
constexpr int32_t threadvar_index_size = 4;

// A goto can bring control back to any point, so no mention of the variable is certain to be its first or last.
void sync_if_routine_has_gotos(TAsmList& list, const tvaluelocation& location)
{
    if (active_procedure_info->flags.has(rf_goto_used) && (location.loc == LOC_CREG || location.loc == LOC_CFPUREG))
        sync_location_registers(list, location);
}

tvaluelocation register_variable_location(const tabstractvarsym& variable)
{
    return make_location(variable.reg_class == ra_fpu ? LOC_CFPUREG : LOC_CREG, get_def_value_size(variable.var_type));
}

void place_in_register(TAsmList& list, tabstractnormalvarsym& variable)
{
    variable.init_location = register_variable_location(variable);
    alloc_register_var(list, variable);
}

void place_local(TAsmList& list, tabstractnormalvarsym& variable)
{
    // Such a routine may have no frame at all, and its result is whatever it leaves in the register.
    const bool is_unnamed_assembler_result = active_settings.has(df_delphi) &&
                                             active_procedure_info->procdef->proc_options.has(po_assembler) &&
                                             variable.var_options.has(vo_function_result) && variable.ref_count == 0;
    if (is_unnamed_assembler_result) {
        variable.init_location = register_location(sz_32, reg_r0);
    } else if (variable.is_register_candidate(content_value)) {
        place_in_register(list, variable);
    } else {
        const tmemoryref slot = temp_manager->get_local_var_temp(list, variable.get_var_size(), variable.var_type);
        variable.init_location = memory_location(get_def_value_size(variable.var_type), slot);
    }
}

tvaluelocation parameter_location(TAsmList& list, const tparavarsym& parameter)
{
    const tparalocset& incoming = parameter.para_locations[callee_side];
    if (active_procedure_info->procdef->proc_options.has(po_assembler))
        return incoming.to_value_location();

    tdef* type = parameter.var_type;
    if (parameter_manager->push_param_by_address(parameter.param_kind, type,
                                                 active_procedure_info->procdef->calling_convention)) {
        if (parameter.is_register_candidate(content_address))
            return make_location(LOC_CREG, sz_32);
        return memory_location(sz_32, temp_manager->get_local_var_temp(list, target_pointer_size, void_pointer_def));
    }
    if (parameter.is_register_candidate(content_value))
        return register_variable_location(parameter);
    // Whole registers are stored, also when the last one is only partly filled.
    const int32_t size = align_up(parameter.get_var_size(), incoming.alignment);
    return memory_location(get_def_value_size(type),
                           temp_manager->get_local_var_temp_aligned(list, size, type, incoming.alignment));
}

void note_var_location(TAsmList& list, tabstractnormalvarsym& variable)
{
    const tvaluelocation& location = variable.init_location;
    if (active_settings.has(gs_asm_source_lines) && location.loc == LOC_REF && !location.reference.symbol)
        list.concat(create_comment("Var " + variable.get_declared_name() + " located at " +
                                   frame_address_text(location.reference.base, location.reference.offset)));
    variable.location = location;
}

// Code outside this object file may refer to the variable.
bool needs_global_symbol(const tstaticvarsym& variable)
{
    const bool in_inline_routine = active_procedure_info && active_procedure_info->procdef->proc_options.has(po_inline);
    return variable.owner->table_kind == tabkind_global || variable.var_options.has(vo_public) || main_is_library ||
           in_inline_routine || smartlink_sections_active() || smartlink_pieces_active();
}

} // namespace

std::string frame_address_text(tregcode base, int32_t offset)
{
    return register_std_name(base) + (offset < 0 ? "" : "+") + std::to_string(offset);
}

std::vector<tabstractnormalvarsym*> variables_of(const TSymtable& table)
{
    std::vector<tabstractnormalvarsym*> variables;
    for (tsym* symbol : table.sym_list)
        if (symbol->is_variable() && symbol->sym_kind != symkind_fieldvar)
            variables.push_back(as<tabstractnormalvarsym>(symbol));
    return variables;
}

void alloc_register_var(TAsmList& list, tabstractnormalvarsym& variable)
{
    variable.init_location = new_register_location(list, variable.init_location.loc, variable.init_location.size);
    sync_if_routine_has_gotos(list, variable.init_location);
    variable.location = variable.init_location;
}

void alloc_symtable_locations(TAsmList& list, const TSymtable& table)
{
    for (tabstractnormalvarsym* variable : variables_of(table)) {
        if (variable->sym_kind == symkind_paravar)
            variable->init_location = parameter_location(list, as<tparavarsym>(*variable));
        else if (variable->sym_kind == symkind_localvar)
            place_local(list, *variable);
        else if (variable->is_register_candidate(content_value))
            place_in_register(list, *variable);
        else // The module's other routines share this table, and the last one may have had it in a register.
            variable->init_location = {};
        note_var_location(list, *variable);
    }
}

void free_symtable_locations(TAsmList& list, const TSymtable& table)
{
    for (const tabstractnormalvarsym* variable : variables_of(table)) {
        if (variable->location.loc == LOC_REF)
            temp_manager->unget_local_var_temp(list, variable->location.reference);
        else
            sync_if_routine_has_gotos(list, variable->location);
    }
}

void emit_uninitialised_var(tstaticvarsym& variable)
{
    const scoped_value position(active_file_position, variable.decl_pos);
    int32_t size = variable.get_var_size();
    int32_t alignment = variable.var_type->get_alignment();
    if (alignment == 0)
        alignment = size;

    const bool is_threadvar = variable.var_options.has(vo_thread_var);
    const bool has_own_section = is_threadvar && target_has(tf_section_threadvars);
    if (is_threadvar && !has_own_section) {
        size = static_cast<int32_t>(std::min<int64_t>(int64_t{size} + threadvar_index_size, INT32_MAX));
        alignment = threadvar_index_size;
    }

    const std::string name = variable.get_assembler_name();
    TAsmList& list = active_asm_data->lists[has_own_section ? al_threadvars : al_globals];
    maybe_start_smartlink_piece(list);
    new_section(list, has_own_section ? sk_threadvar : sk_bss, lower_shortstring(name), sord_normal,
                var_alignment_for_size(alignment));
    list.concat(needs_global_symbol(variable) ? create_global_datablock(name, size) : create_datablock(name, size));
}
