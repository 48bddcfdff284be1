// The call itself. From the moment the arguments move into place until the result has been fetched, the registers
// concerned are reserved, which is all that the allocator needs to keep live values out of harm's way.
#include "codegen/nodes/call.h"

#include "base/messages.h"
#include "codegen/code_generator.h"
#include "codegen/location_utils.h"
#include "codegen/node_codegen.h"
#include "codegen/runtime_call.h"
#include "codegen/tables/virtual_links.h"
#include "codegen/temps.h"
#include "codegen/value_copy.h"
#include "nodes/temp_nodes.h"
#include "nodes/tree_walk.h"
#include "symbols/def_utils.h"
#include "symbols/param_manager.h"
#include "symbols/procinfo.h"

namespace {

// Each register is released only when it is read, so that the copy of the first cannot land in the second.
tregcode take_result_register(TAsmList& list, tregcode reg)
{
    code_generator->release_cpu_register(list, reg);
    return code_generator->location_in_new_reg(list, sz_32, register_location(sz_32, reg));
}

void convert_pointer_to_boolean(TAsmList& list, tregcode reg)
{
    TAsmLabel* done = new_jump_label();
    code_generator->cmp_const_reg_jump(list, sz_32, cmp_eq, 0, reg, done);
    code_generator->load_const_into_reg(list, sz_32, 1, reg);
    code_generator->emit_label(list, done);
}

} // namespace

template <class Action>
void tcgcallnode::for_each_argument(Action action)
{
    for (tcallparanode* argument = parameters(); argument; argument = argument->next())
        if (as<tcgcallparanode>(argument)->is_passed())
            action(*as<tcgcallparanode>(argument));
}

void tcgcallnode::generate_code()
{
    if (!routine || !routine->has_param_locations)
        report_internal_error(200305264);
    location = make_location(LOC_VOID);
    if (init_block)
        generate_node_code(init_block);
    for_each_argument([&](tcgcallparanode& argument) { argument.generate_parameter(*this); });
    const tregcode address = load_callee_address();
    if (codegen_error_flag)
        return;

    emit_call(address);
    fetch_result();
    if (result_destination)
        store_in_result_destination();
    if (cleanup_block)
        generate_node_code(cleanup_block);
    if (!call_flags.has(cnf_result_used))
        release_unused_return_value();
    for_each_argument([](tcgcallparanode& argument) { argument.release_temps(); });
    if (needs_io_check())
        call_runtime(code_list(), "VLT_IOCHECK");
}

// Through a type name, as with "inherited", even a virtual method is called directly.
bool tcgcallnode::is_virtual_call() const
{
    return !right && routine->proc_options.has(po_virtual) && method_pointer && method_pointer->kind != typen;
}

// No register for a direct call.
tregcode tcgcallnode::load_callee_address()
{
    TAsmList& list = code_list();
    if (!right && !is_virtual_call())
        return reg_none;
    const NodePtr& source = right ? right : method_pointer;
    generate_node_code(source);
    if (codegen_error_flag)
        return reg_none;
    if (right)
        return pointer_in_register(list, right->location);

    const auto& method = *as<tprocdef>(routine);
    if (method.index_number == no_vmt_index)
        report_internal_error(200304021);
    tregcode vmt = reg_none;
    if (source->result_def->def_kind == dk_object) {
        vmt = load_vmt_of_instance(list, as<tobjectdef>(source->result_def), source->location);
    } else {
        vmt = pointer_in_register(list, source->location);
        if (!method.owner_class->is_any_interface() && !is_cpp_class(method.owner_class))
            code_generator->check_object_type(list, vmt, method.owner_class);
    }
    const int32_t slot = method.owner_class->get_vmt_method_offset(method.index_number);
    note_vmt_slot_read(*method.owner_class, slot);
    return code_generator->ref_in_new_reg(list, sz_32, base_reference(vmt, slot));
}

// The result registers are still reserved afterwards. The argument area is part of the frame: nothing is popped.
void tcgcallnode::emit_call(tregcode address)
{
    TAsmList& list = code_list();
    for_each_argument([](tcgcallparanode& argument) { argument.load_into_place(); });
    for_each_argument([&](tcgcallparanode& argument) {
        parameter_manager->free_param_registers(list, argument.symbol->para_locations[caller_side]);
    });

    const tcallingconvention convention = routine->calling_convention;
    const tvaluelocation& result = routine->caller_result_location;
    RegisterSet int_registers = parameter_manager->volatile_int_registers(convention);
    RegisterSet fpu_registers;
    if (code_generator->register_type_in_use(rc_fpu) || in_fpu_register(result))
        fpu_registers = parameter_manager->volatile_fpu_registers(convention);
    code_generator->alloc_cpu_register_set(list, rc_int, int_registers);
    code_generator->alloc_cpu_register_set(list, rc_fpu, fpu_registers);

    if (address != reg_none)
        code_generator->call_register(list, address);
    else
        code_generator->call_by_name(list, as<tprocdef>(routine)->get_mangled_name());
    if (convention == cc_safecall) // its status is where the check expects its argument
        code_generator->call_by_name(list, "VLT_SAFECALLCHECK");

    if (in_fpu_register(result))
        fpu_registers.remove(get_register_number(result.reg));
    if (in_register(result))
        int_registers.remove(get_register_number(result.reg));
    if (in_register(result) && needs_register_pair(result.size))
        int_registers.remove(get_register_number(result.reg_hi));
    code_generator->release_cpu_register_set(list, rc_fpu, fpu_registers);
    code_generator->release_cpu_register_set(list, rc_int, int_registers);
}

void tcgcallnode::fetch_result()
{
    TAsmList& list = code_list();
    const tvaluelocation& result = routine->caller_result_location;
    if (in_fpu_register(result)) {
        code_generator->release_cpu_register(list, result.reg);
        move_to_new_register(list, location, LOC_FPUREG, result.size);
        code_generator->move_fpu_reg_to_reg(list, result.size, result.size, result.reg, location.reg);
        return;
    }
    if (!in_register(result)) {
        // The hidden parameter has said where a result in memory is.
        if (result.loc == LOC_REF && !in_memory(location))
            report_internal_error(200304241);
        return;
    }

    const tvaluesize size = get_def_value_size(result_def);
    location = register_location(result.size, take_result_register(list, result.reg));
    if (needs_register_pair(result.size))
        location.reg_hi = take_result_register(list, result.reg_hi);

    if (size == sz_none) // a record whose size no register has, of which only its own bytes are taken
        force_location_into_memory(list, location);
    else if (routine->proc_kind == pk_constructor && is_boolean_def(result_def))
        convert_pointer_to_boolean(list, location.reg);
    else if (is_fpu_size(size)) // the softfloat convention on a processor with an FPU
        force_location_into_memory(list, location);
    else
        force_location_into_register(list, location, size, register_writable);
    if (size != sz_none)
        location.size = size;
}

void tcgcallnode::store_in_result_destination()
{
    TAsmList& list = code_list();
    generate_destination(result_destination);
    if (codegen_error_flag)
        return;

    // The call's own temporary has just been cleared; any other destination holds a value that is now lost.
    const bool is_fresh = result_destination->kind == temprefn && any_node(init_block, [&](const tnode& node) {
                              return node.kind == tempcreaten &&
                                     as<ttempcreatenode>(node).temp == as<ttemprefnode>(result_destination)->temp;
                          });
    const tvaluelocation& destination = result_destination->location;
    if (result_def->needs_init_table() && !is_fresh)
        code_generator->decrement_managed_ref_count(list, result_def,
                                                    get_location_data_ref(list, destination, location_holds_data));
    move_value(list, result_def, location, destination);
    location = destination;
}

void tcgcallnode::release_unused_return_value()
{
    if (location.loc == LOC_REF && temp_manager->get_temp_kind(location.reference) == tp_normal) {
        if (result_def->needs_init_table())
            code_generator->finalize_managed(code_list(), result_def, location.reference);
        temp_manager->unget_temp(code_list(), location.reference);
    }
    location = make_location(LOC_VOID);
}

bool tcgcallnode::needs_io_check() const
{
    return active_settings.has(ls_io_checks) && routine->proc_options.has(po_iocheck) && !right &&
           !routine->proc_options.has(po_virtual) && !active_procedure_info->procdef->proc_options.has(po_iocheck);
}
