// The symbols, the frame and the result of a routine, and the small routines that only lead to another one.
#include "codegen/routine/entry_exit.h"

#include "asm/asm_data.h"
#include "asm/imported_data.h"
#include "base/text/text.h"
#include "codegen/code_generator.h"
#include "codegen/code_generator64.h"
#include "codegen/location.h"
#include "codegen/location_utils.h"
#include "codegen/routine/variables.h"
#include "codegen/runtime_call.h"
#include "codegen/tables/virtual_links.h"
#include "codegen/tables/vmt_writer.h"
#include "codegen/temps.h"
#include "symbols/def_utils.h"
#include "symbols/module.h"
#include "symbols/param_manager.h"
#include "symbols/procinfo.h"

#include <algorithm>

namespace {

// Emits what stands around a routine's body, from its symbols and frame to its return value.
// Nearly all of it describes the routine in active_procedure_info and appends to the list it is
// given, so that routine must still be the active one. The parts work in pairs: the symbol code
// notes the first and last item of the routine, saving and restoring registers share one
// condition, and the registers that load_return_value reserves are released by
// generate_frame_exit. Stubs for external names and interface wrappers are whole small routines,
// made from their arguments alone.
constexpr int profiling_alignment = 16;

tprocdef& active_routine()
{
    return *active_procedure_info->procdef;
}

void emit_function_symbol(TAsmList& list, const std::string& name, bool is_global)
{
    list.concat(is_global ? create_global_symbol_item_by_name(name, st_function)
                          : create_symbol_item_by_name(name, st_function));
}

// Saving and restoring both ask this, so they cannot get out of step: a routine that restored
// without having saved would load its caller's registers with garbage.
bool saves_registers(const tprocdef& routine)
{
    return !routine.proc_options.has(po_assembler) && routine.calling_convention != cc_oldvltcall;
}

int32_t parameter_bytes_to_remove(const tprocdef& routine)
{
    constexpr enum_set<tcallingconvention> caller_cleans_up{cc_cdecl, cc_cppdecl, cc_syscall, cc_mwpascal};
    // A callee that cleans up removes everything, so a stdcall routine with 12 bytes of parameters
    // removes 12. Under the four conventions above it removes at most the hidden result pointer:
    // with the same 12 bytes, target_pointer_size if there is such a pointer and otherwise 0.
    if (!caller_cleans_up.has(routine.calling_convention))
        return active_procedure_info->parameter_stack_size;
    return parameter_manager->result_in_hidden_param(routine.result_def, routine.calling_convention)
               ? target_pointer_size
               : 0;
}

// Null when the routine has nothing to return, or has put it in place itself.
const tabstractnormalvarsym* variable_to_return(const tprocdef& routine)
{
    const bool is_assembler = routine.proc_options.has(po_assembler);
    // A constructor yields the instance, which is in self. One written in assembler is treated
    // like any other assembler routine below.
    if (routine.proc_kind == pk_constructor && !is_assembler)
        return as<tabstractnormalvarsym>(routine.para_table->find_by_key("self"));
    const auto* result = as<tabstractnormalvarsym>(routine.result_sym);
    // A result that is never mentioned is not worth loading, with one exception: a type that needs
    // initialisation was made empty on entry, and the caller must get that empty value rather than
    // whatever the register holds. An assembler routine that never names its result is taken to
    // have loaded the register itself.
    if (!result || (result->ref_count == 0 && (is_assembler || !result->var_type->needs_init_table())))
        return nullptr;
    return result;
}

// Each register is reserved only when it is written, so that the value may have been in it all along.
void load_int_result(TAsmList& list, tvaluelocation value, const tvaluelocation& result)
{
    // The value was passed by copy, so moving it to memory or changing its size below leaves the
    // variable's own location as it is.
    if (in_fpu_register(value)) // the softfloat convention on a processor with an FPU
        force_location_into_memory(list, value);
    code_generator->alloc_cpu_register(list, result.reg);
    if (result.reg_hi != reg_none) {
        code_generator64->load_location_low_half_into_reg(list, value, result.reg);
        code_generator->alloc_cpu_register(list, result.reg_hi);
        code_generator64->load_location_high_half_into_reg(list, value, result.reg_hi);
        return;
    }
    // An emulated Single is returned as its bits.
    if (value.size == sz_none || value.size >= sz_f32)
        value.size = sz_32;
    code_generator->load_location_into_reg(list, value.size, value, result.reg);
}

// The status is that of the frame which catches exceptions; without such a frame it can only be success.
void load_safecall_status(TAsmList& list)
{
    code_generator->alloc_cpu_register(list, reg_r0);
    // The status takes the place of the declared result, which load_return_value does not load for
    // a safecall routine. Success is 0.
    if (const tregcode status = active_procedure_info->safecall_status; status != reg_none)
        code_generator->move_reg_to_reg(list, sz_32, sz_32, status, reg_r0);
    else
        code_generator->load_const_into_reg(list, sz_32, 0, reg_r0);
}

void generate_class_interface_wrappers(TAsmList& list, tobjectdef& object)
{
    for (TImplementedInterface* entry : object.implemented_interfaces) {
        // An entry that shares the vtable of another one needs no wrappers of its own. If B uses
        // the vtable of A and A has three methods, three wrappers are made, not six.
        if (entry->vtable_owner != entry)
            continue;
        for (size_t slot = 0; slot < entry->implementing_procs.size(); ++slot) {
            const std::string name = interface_wrapper_name(object, *entry, slot);
            new_section(list, sk_code, name, sord_normal, routine_alignment());
            // Each wrapper is a routine by itself, outside any body, so the register allocators
            // are started and closed around every single one.
            code_generator->init_register_allocators();
            code_generator->emit_interface_wrapper_jump(list, *entry->implementing_procs[slot], name, entry->io_offset);
            code_generator->done_register_allocators();
        }
    }
}

} // namespace

void generate_entry_code(TAsmList& list)
{
    // An image that takes the run-time library from a package starts its own units; the package's are started.
    if (active_routine().proc_kind == pk_program_main && runtime_taken_from_package())
        code_generator->call_by_name(list, package_start_name(*active_module));
    else if (active_routine().proc_kind == pk_program_main)
        call_runtime(list, "VLT_INITIALIZEUNITS");
    // This cannot come on top of the calls above, since a routine has only one kind. Only a unit
    // that imports data needs it.
    if (active_routine().proc_kind == pk_unit_init && active_module->module_is_unit && any_data_imported())
        code_generator->call_by_name(list, package_start_name(*active_module));
    list.concat(create_force_line());
}

void generate_exit_code(TAsmList& list)
{
    // The main block of a library gets no such call and simply returns to whoever loaded it.
    if (active_routine().proc_kind == pk_program_main && !main_is_library)
        code_generator->call_by_name(list, "VLT_DO_EXIT");
}

void generate_routine_symbol(TAsmList& list)
{
    tprocdef& routine = active_routine();
    // Profiling makes every routine symbol global, even those of routines that are private to the
    // module.
    const bool is_global = routine.proc_options.has(po_global_name) || active_settings.has(ms_profile);
    // All names label the same address, because no instruction is emitted between them.
    for (const std::string& name : routine.alias_names) {
        emit_function_symbol(list, name, is_global);
        if (target_has(tf_function_relative_addresses))
            list.concat(create_function_name(name));
    }
    active_module->add_routine_with_code(routine);
    // Taken after the last name, so the symbols must already be in the list.
    // generate_routine_symbol_end sets the matching code_end_item.
    routine.code_start_item = list.last;
}

void generate_routine_symbol_end(TAsmList& list)
{
    tprocdef& routine = active_routine();
    // Written before the end symbol, so that the references still lie within the extent of the
    // routine.
    write_routine_slot_references(list, *active_procedure_info);
    routine.code_end_item = list.concat(create_symbol_end_by_name(routine.get_mangled_name()));
    routine.frame_register = active_procedure_info->frame_pointer;
}

void generate_frame_entry(TAsmList& list)
{
    tprocinfo& info = *active_procedure_info;
    if (active_settings.has(gs_asm_source_lines)) {
        // The two offsets may come in either order, depending on the direction in which the frame
        // grows: -8 and -40 are shown as -40 to -8.
        const auto [low, high] = std::minmax(info.temp_end_after_locals, temp_manager->last_temp_offset);
        list.concat(create_comment("Temps allocated between " + frame_address_text(info.frame_pointer, low) + " and " +
                                   frame_address_text(info.frame_pointer, high)));
    }
    // The frame size is asked for here and not earlier, because it has to include every temp that
    // the body took.
    code_generator->emit_procedure_entry(list, info.calc_stack_frame_size(),
                                         active_routine().proc_options.has(po_no_stack_frame));
}

void generate_frame_exit(TAsmList& list)
{
    const tprocdef& routine = active_routine();
    code_generator->emit_procedure_exit(list, parameter_bytes_to_remove(routine),
                                        routine.proc_options.has(po_no_stack_frame));
    // Only now may the result registers be given up. Released before the exit code, they could be
    // used by it as scratch registers and the result would be lost.
    if (!is_void_def(routine.result_def))
        release_location(list, routine.callee_result_location);
}

void generate_stack_check_call(TAsmList& list)
{
    call_runtime(list, "VLT_STACKCHECK");
}

void generate_stack_check_size(TAsmList& list)
{
    // The size is the first and only argument of the check. Its registers are reserved and freed
    // again within this list, so the list belongs directly in front of the call, with nothing
    // between them that could take those registers.
    const tparalocset argument = parameter_manager->get_int_param_location(cc_stdcall, 1);
    parameter_manager->alloc_param_registers(list, argument);
    code_generator->pass_const_param(list, sz_32, active_procedure_info->calc_stack_frame_size(), argument);
    parameter_manager->free_param_registers(list, argument);
}

void save_used_registers(TAsmList& list)
{
    if (saves_registers(active_routine()))
        code_generator->save_callee_saved_registers(list);
}

void restore_used_registers(TAsmList& list)
{
    if (saves_registers(active_routine()))
        code_generator->restore_callee_saved_registers(list);
}

void load_return_value(TAsmList& list)
{
    const tprocdef& routine = active_routine();
    // Has to be tested first: a safecall routine may well have a result variable, but the register
    // is needed for the status.
    if (routine.calling_convention == cc_safecall && !routine.proc_options.has(po_assembler)) {
        load_safecall_status(list);
        return;
    }
    const tvaluelocation& result = routine.callee_result_location;
    const tabstractnormalvarsym* variable = variable_to_return(routine);
    if (!variable)
        return;
    // A result in any other kind of location, such as memory, needs no loading. The registers
    // reserved here stay so until generate_frame_exit.
    if (result.loc == LOC_REG) {
        load_int_result(list, variable->location, result);
    } else if (result.loc == LOC_FPUREG) {
        code_generator->alloc_cpu_register(list, result.reg);
        code_generator->load_location_into_fpu_reg(list, result.size, variable->location, result.reg);
    }
}

int routine_alignment()
{
    // The profiling alignment replaces the one from the settings.
    return active_settings.has(ms_profile) ? profiling_alignment : active_settings.alignment.proc_align;
}

void define_routine_symbols(tprocdef& routine)
{
    for (const std::string& name : routine.alias_names)
        active_asm_data->define_asm_symbol(name, sb_global, st_function);
}

void generate_external_stub(TAsmList& list, tprocdef& routine, const std::string& external_name)
{
    const std::string& name = routine.get_mangled_name();
    maybe_start_smartlink_piece(list);
    new_section(list, sk_code, lower_shortstring(name), sord_normal, active_settings.alignment.proc_align);
    emit_function_symbol(list, name, routine.proc_options.has(po_global_name));
    // A jump, not a call: the stack and the argument registers stay as the caller left them, and
    // the external routine returns straight to that caller.
    code_generator->jump_to_name(list, external_name);
}

void generate_interface_wrappers(TAsmList& list, TSymtable& table)
{
    // The methods of a generic have no code to jump to.
    for (tdef* def : table.def_list)
        if (is_class(def) && !def->def_options.has(df_generic_template))
            generate_class_interface_wrappers(list, as<tobjectdef>(*def));
}
