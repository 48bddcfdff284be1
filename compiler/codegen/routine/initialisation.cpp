// Managed values (long strings, interfaces, dynamic arrays, variants and whatever contains them) are made empty on
// entry and released on exit. With -gt, all other fresh variables are filled with a pattern, so that reading one too
// early shows.
#include "asm/asm_data.h"
#include "codegen/code_generator.h"
#include "codegen/location.h"
#include "codegen/location_utils.h"
#include "codegen/node_codegen.h"
#include "codegen/routine/variables.h"
#include "codegen/temps.h"
#include "nodes/load_nodes.h"
#include "nodes/node_utils.h"
#include "nodes/passes.h"
#include "symbols/def_utils.h"
#include "symbols/module.h"
#include "symbols/procinfo.h"

namespace {

// Generates what happens to variables before and after the body: generate_initialize_code empties
// or fills them, and generate_finalize_code releases what the routine owns. The two mirror each
// other over locals, typed temps and parameters, and must choose the same ones, or a reference
// would be released twice or never; owns_reference therefore decides for both. Variables go
// through small statement trees, temps and parameters straight to the code generator. Everything
// released at exit also sets rf_cleanup_needed. Globals differ: they are released by the unit's
// finalisation routine, not by the one that sets them up.
constexpr uint32_t trash_patterns[] = {0x55555555, 0xAAAAAAAA, 0xEFEFEFEF, 0};
// The length and the first character. The caller's string may be shorter than the parameter's type.
constexpr int32_t trashed_shortstring_size = 2;

bool is_trashing()
{
    // A negative mode turns it off. Any other is an index into trash_patterns, so it has to be 0
    // to 3.
    return trash_variable_mode >= 0;
}

int32_t trash_value(tvaluesize size)
{
    return extended_value(trash_patterns[trash_variable_mode], size);
}

void trash_reference(TAsmList& list, const tmemoryref& reference, int32_t size)
{
    // The loop below tests its counter only after the first store, so with a size of 0 it would
    // count down from 0 and run on through memory.
    if (size == 0)
        return;
    if (size == 1 || size == 2 || size == 4) {
        const tvaluesize width = value_size_for_bytes(size);
        code_generator->store_const_to_ref(list, width, trash_value(width), reference);
        return;
    }
    // Any other size is filled byte by byte from the end. The base lies one byte before the
    // variable because the counter serves as the index and stops at 1: for 3 bytes, the indexes 3,
    // 2 and 1 reach the offsets 2, 1 and 0.
    const tregcode count = code_generator->const_in_new_reg(list, sz_32, size);
    const tregcode value = code_generator->const_in_new_reg(list, sz_8, trash_value(sz_8));
    tmemoryref last_byte = base_reference(code_generator->address_in_new_reg(list, offset_by(reference, -1)));
    last_byte.index = count;
    TAsmLabel* again = new_jump_label();
    code_generator->emit_label(list, again);
    code_generator->store_reg_to_ref(list, sz_8, sz_8, value, last_byte);
    code_generator->op_const_reg(list, op_sub, sz_32, 1, count);
    code_generator->cmp_const_reg_jump(list, sz_32, cmp_ne, 0, count, again);
    // The loop reads both registers again after the jump back, but in the list their last use is
    // above it. The syncs stretch their lives over the whole loop, so neither register is given to
    // something else. The counter needs none, as the closing comparison reads it.
    code_generator->emit_register_sync(list, last_byte.base);
    code_generator->emit_register_sync(list, value);
}

void trash_local_var(TAsmList& list, const tabstractnormalvarsym& variable)
{
    // Managed variables are made empty instead, and a variable with a default value gets that. A
    // pattern in either would be taken for a real value.
    if (variable.sym_kind != symkind_localvar || is_managed_type(variable.var_type) || variable.default_const_sym)
        return;
    const tvaluelocation& location = variable.init_location;
    if (location.loc == LOC_REF) {
        // A string result may be the caller's own variable. Filling the full size of its type
        // could write past the end of it.
        const bool is_string_result =
            variable.var_options.has(vo_function_result) && is_shortstring_def(variable.var_type);
        trash_reference(list, location.reference,
                        is_string_result ? trashed_shortstring_size : variable.get_var_size());
    } else if (location.loc == LOC_CREG) {
        code_generator->load_const_into_reg(list, sz_32, trash_value(location.size), location.reg);
        if (location.reg_hi != reg_none)
            code_generator->load_const_into_reg(list, sz_32, trash_value(sz_32), location.reg_hi);
    }
}

// A global starts as zero, also when it is kept in a register.
void init_static_register_var(TAsmList& list, tabstractnormalvarsym& variable)
{
    const tvaluelocation& location = variable.init_location;
    // Instead of a constant, the variable's own storage is loaded, since that starts as zero like
    // any other global. Integer registers are simply set to 0.
    if (location.loc == LOC_CFPUREG) {
        TAsmSymbol* storage = active_asm_data->reference_asm_symbol(variable.get_assembler_name());
        code_generator->load_ref_into_fpu_reg(list, location.size, location.size, symbol_reference(storage),
                                              location.reg);
    } else if (location.loc == LOC_CREG) {
        code_generator->load_const_into_reg(list, sz_32, 0, location.reg);
        if (location.reg_hi != reg_none)
            code_generator->load_const_into_reg(list, sz_32, 0, location.reg_hi);
    }
}

void generate_for_variable(TAsmList& list, NodePtr (*build)(NodePtr), tabstractnormalvarsym& variable)
{
    NodePtr statement = build(tloadnode::create(&variable));
    // The new tree has to go through the first pass before code can be made of it.
    first_pass_node(statement);
    generate_node_code(statement);
    // The node code goes to code_list() and not to the given list, so it is brought over at once
    // to keep its place in the order.
    list.concat_list(code_list());
}

bool is_own_managed_variable(const tabstractnormalvarsym& variable)
{
    // An external variable belongs to another module, which also sets it up and releases it.
    return !variable.var_options.has(vo_external) && is_managed_type(variable.var_type);
}

void initialize_variables(TAsmList& list, const TSymtable& table)
{
    for (tabstractnormalvarsym* variable : variables_of(table)) {
        // The result counts even if the body never names it, because load_return_value hands it to
        // the caller all the same. A typed constant already has its value, which must not be wiped
        // out.
        const bool is_needed = variable->ref_count > 0 || variable->var_options.has(vo_function_result);
        if (is_needed && is_own_managed_variable(*variable) && !variable->var_options.has(vo_typed_const))
            generate_for_variable(list, build_initialize_node, *variable);
    }
}

void finalize_var(TAsmList& list, tabstractnormalvarsym& variable)
{
    active_procedure_info->flags.add(rf_cleanup_needed);
    generate_for_variable(list, build_finalize_node, variable);
}

void finalize_local_variables(TAsmList& list, const TSymtable& table)
{
    // A local without references was never initialised, so releasing it would act on garbage. The
    // result is left out because its reference passes to the caller, and parameters are left to
    // final_param.
    for (tabstractnormalvarsym* variable : variables_of(table))
        if (variable->sym_kind == symkind_localvar && variable->ref_count > 0 && is_own_managed_variable(*variable) &&
            !variable->var_options.has(vo_function_result))
            finalize_var(list, *variable);
}

// The typed constants of routines are global too.
void finalize_static_variables(TAsmList& list, const TSymtable& table)
{
    for (tsym* symbol : table.sym_list) {
        if (symbol->sym_kind == symkind_staticvar) {
            auto& variable = as<tstaticvarsym>(*symbol);
            // Other modules may have given a value to a variable of the interface that this one never names.
            const bool may_hold_value = variable.ref_count > 0 || table.table_kind == tabkind_global;
            // A variable of the interface is released even with no reference here. One that only
            // the implementation can see and that nothing names cannot hold a value.
            if (may_hold_value && variable.param_kind != pmk_const && is_own_managed_variable(variable))
                finalize_var(list, variable);
        } else if (symbol->sym_kind == symkind_proc) {
            // Looks into the routines for their static variables, at any depth. A definition
            // listed under a symbol that is not its own is skipped, so that it is not released
            // twice. So is a routine whose local table is that of the unit, which is dealt with as
            // a table itself.
            for (const tprocdef* routine : as<tprocsym>(symbol)->procdef_list)
                if (routine->proc_sym == symbol && routine->local_table && !routine->local_table->is_unit_level())
                    finalize_static_variables(list, *routine->local_table);
        }
    }
}

// Whether the routine holds a reference of its own to what a value parameter refers to.
bool owns_reference(const tparavarsym& parameter)
{
    // Asked at entry and again at exit, and the answers have to agree. What is known of the
    // parameter's use must therefore be settled before the entry code is generated.
    if (parameter.param_kind != pmk_value || !is_managed_type(parameter.var_type))
        return false;
    // Without a copy the elements are still the caller's, and so are their references.
    if (is_open_array(parameter.var_type))
        return has_open_array_copy(parameter);
    // An interface is only borrowed, unless an assignment to the parameter would release the caller's reference.
    return !is_interface(parameter.var_type) || parameter.address_taken || parameter.var_state >= vst_referenced;
}

using ManagedOperation = void (tcg::*)(TAsmList&, tdef*, const tmemoryref&);

void apply_to_elements(TAsmList& list, ManagedOperation operation, const tarraydef& type, const tvaluelocation& array,
                       const tvaluelocation& high)
{
    tcg& generator = *code_generator;
    // Both values go to new registers, because the loop changes them while the parameter and its
    // upper bound must stay as they are.
    const tregcode element = generator.location_in_new_reg(list, sz_32, array);
    const tregcode remaining = generator.location_in_new_reg(list, sz_s32, high);
    TAsmLabel* again = new_jump_label();
    TAsmLabel* done = new_jump_label();
    generator.emit_label(list, again);
    // Tested before the first element, and signed, because the upper bound of an empty array is
    // -1. With three elements it starts at 2, and the operation runs for 2, 1 and 0.
    generator.cmp_const_reg_jump(list, sz_s32, cmp_lt, 0, remaining, done);
    (generator.*operation)(list, type.element_def, base_reference(element));
    generator.op_const_reg(list, op_add, sz_32, type.get_element_size(), element);
    generator.op_const_reg(list, op_sub, sz_s32, 1, remaining);
    generator.jump_always(list, again);
    // Placed behind the jump back, so that both registers live as long as the loop. The operation
    // may contain calls and need registers itself.
    generator.emit_register_sync(list, element);
    generator.emit_register_sync(list, remaining);
    generator.emit_label(list, done);
}

// `when` selects the locations at entry or those at exit.
void apply_to_value(TAsmList& list, ManagedOperation operation, const tparavarsym& parameter,
                    tvaluelocation tabstractnormalvarsym::*when)
{
    // The upper bound is read at the same stage as the array, from init_location at entry and from
    // location at exit.
    if (is_open_array(parameter.var_type))
        apply_to_elements(list, operation, as<tarraydef>(*parameter.var_type), parameter.*when,
                          high_parameter_of(parameter).*when);
    else
        (*code_generator.*operation)(list, parameter.var_type,
                                     get_location_data_ref(list, parameter.*when, location_holds_data));
}

// What an `out` or result parameter points to has no value yet. Of an open array, not even the size is known here.
void init_output_param(TAsmList& list, const tparavarsym& parameter)
{
    tdef* type = parameter.var_type;
    if (is_open_array(type) || is_array_of_const(type))
        return;
    if (is_managed_type(type)) {
        // Only an out parameter is emptied. A managed result is left as the caller passed it.
        if (parameter.param_kind == pmk_out)
            code_generator->initialize_managed(
                list, type, get_location_data_ref(list, parameter.init_location, location_holds_pointer));
    } else if (is_trashing() && !parameter.default_const_sym) {
        // For a string[20] the size is 21, but only 2 bytes are written. A string type of one byte
        // would get just that one.
        const int32_t size = type->get_size();
        trash_reference(list, get_location_data_ref(list, parameter.init_location, location_holds_pointer),
                        is_shortstring_def(type) ? std::min(size, trashed_shortstring_size) : size);
    }
}

void init_param(TAsmList& list, const tparavarsym& parameter)
{
    // A hidden result parameter points to the caller's memory, just as an out parameter does, and
    // is never counted as a reference.
    if (parameter.param_kind == pmk_out || parameter.var_options.has_all({vo_hidden, vo_function_result}))
        init_output_param(list, parameter);
    // Copying a variant has counted the reference already.
    else if (owns_reference(parameter) && parameter.var_type->def_kind != dk_variant)
        apply_to_value(list, &tcg::increment_managed_ref_count, parameter, &tabstractnormalvarsym::init_location);
}

void final_param(TAsmList& list, const tparavarsym& parameter)
{
    // Variants are not left out here as they are at entry: the reference that came from copying
    // has to be released too. The elements come before the copy that contains them, since freeing
    // it first would leave the loop reading freed memory.
    if (owns_reference(parameter)) {
        active_procedure_info->flags.add(rf_cleanup_needed);
        apply_to_value(list, &tcg::decrement_managed_ref_count, parameter, &tabstractnormalvarsym::location);
    }
    if (has_open_array_copy(parameter))
        code_generator->free_open_array_value_copy(list, parameter.location);
}

// Returns whether there was one.
bool apply_to_managed_temps(TAsmList& list, ManagedOperation operation)
{
    // Only temps that exist by now are found, so the body must have been generated before, also
    // for the code that will stand in front of it.
    bool found = false;
    for (const auto& [type, reference] : temp_manager->typed_temps()) {
        if (type->needs_init_table()) {
            (*code_generator.*operation)(list, type, reference);
            found = true;
        }
    }
    return found;
}

} // namespace

void generate_initialize_code(TAsmList& list)
{
    const tprocdef& routine = *active_procedure_info->procdef;
    const bool is_assembler = routine.proc_options.has(po_assembler);
    // A unit's managed globals start as zero, as all globals do, and are not set again: a unit of the same cycle
    // whose initialisation ran first may have stored values in them already.
    if (routine.proc_kind == pk_unit_init || routine.proc_kind == pk_program_main) {
        // Globals in memory need nothing, but a register holds anything at first and has to be
        // set.
        for (tabstractnormalvarsym* variable : variables_of(*routine.local_table))
            init_static_register_var(list, *variable);
    } else if (routine.proc_kind != pk_unit_finalize) {
        // Filling comes first but cannot spoil the managed variables, which trash_local_var passes
        // over.
        if (is_trashing() && !is_assembler)
            for (const tabstractnormalvarsym* variable : variables_of(*routine.local_table))
                trash_local_var(list, *variable);
        initialize_variables(list, *routine.local_table);
    }

    // Temps get this in every kind of routine, even in the initialisation and finalisation of
    // units, because generate_finalize_code releases them everywhere as well.
    apply_to_managed_temps(list, &tcg::initialize_managed);
    if (!is_assembler)
        for (const tparavarsym* parameter : routine.para_list)
            init_param(list, *parameter);
}

void generate_finalize_code(TAsmList& list)
{
    const tprocdef& routine = *active_procedure_info->procdef;
    // Releasing an empty temp does no harm, so the code need not know whether the body got as far
    // as using it.
    if (apply_to_managed_temps(list, &tcg::finalize_managed))
        active_procedure_info->flags.add(rf_cleanup_needed);

    if (routine.proc_kind == pk_unit_finalize) {
        // All tables of the module are gone through here, whichever routine used their variables.
        for (const TSymtable* table : active_module->own_tables())
            finalize_static_variables(list, *table);
    } else if (!routine.local_table->is_unit_level()) {
        // The test above keeps out routines whose local table is that of the unit, such as the
        // initialisation: their variables are globals and must outlive them.
        finalize_local_variables(list, *routine.local_table);
    }

    if (!routine.proc_options.has(po_assembler))
        for (const tparavarsym* parameter : routine.para_list)
            final_param(list, *parameter);
}
