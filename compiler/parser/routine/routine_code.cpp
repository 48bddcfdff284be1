// Much of a routine's entry code depends on its body: which temporaries must be initialised, which registers saved,
// how large the frame is. So the body is generated first, with markers around it, and the rest is inserted at the
// markers afterwards. All that uses imaginary registers has to be in place before the register allocator runs, and
// all that depends on its outcome comes after it. The finished routine reads:
//
//     symbols, frame entry, saved registers, parameters, stack check, unit initialisation, local initialisation,
//     constructor entry, BODY, exit label, constructor exit, local finalisation, program exit, result, frame exit
#include "parser/routine/routine_code.h"

#include "arm/literal_pools.h"
#include "asm/asm_data.h"
#include "asm/cpu/register_names.h"
#include "asm/optimizer.h"
#include "base/messages.h"
#include "base/scoped_value.h"
#include "base/text/text.h"
#include "codegen/code_generator.h"
#include "codegen/flow_control.h"
#include "codegen/location.h"
#include "codegen/node_codegen.h"
#include "codegen/routine/entry_exit.h"
#include "codegen/routine/variables.h"
#include "codegen/temps.h"
#include "debuginfo/debug_info.h"
#include "nodes/call/call_node.h"
#include "nodes/flow_nodes.h"
#include "nodes/load_nodes.h"
#include "nodes/optimise/data_flow.h"
#include "nodes/optimise/optimise.h"
#include "nodes/passes.h"
#include "nodes/temp_nodes.h"
#include "nodes/tree_walk.h"
#include "parser/routine/method_code.h"
#include "parser/routine/routine_body.h"
#include "symbols/def_utils.h"
#include "symbols/module.h"
#include "symbols/param_manager.h"

#include <algorithm>

namespace {

// With any of these, control can reach or leave the routine's code in ways that its tree does not show, or the
// stack pointer is no fixed point. They rule out data-flow analysis, and doing without a frame pointer.
constexpr RoutineFlags irregular_routine_flags{rf_asm_statement,  rf_try_statement, rf_assembler_routine,
                                               rf_cleanup_needed, rf_cleanup_added, rf_stack_call_parameters,
                                               rf_frame_required};

// Whether the body changes a value parameter is still needed by the inliner, and to count references to an interface.
void reset_usage_states(const tprocdef& routine)
{
    const auto reset = [](tabstractvarsym* variable) {
        variable->var_state = std::min(variable->var_state, vst_declared);
    };
    for (tabstractnormalvarsym* variable : variables_of(*routine.local_table))
        reset(variable);
    for (tparavarsym* parameter : routine.para_list)
        if (!routine.inline_info && !is_interface(parameter->var_type))
            reset(parameter);
}

bool has_variables_to_finalise(const tprocdef& routine)
{
    for (const tparavarsym* parameter : routine.para_list)
        if (parameter->param_kind == pmk_value && is_managed_type(parameter->var_type))
            return true;
    for (const tabstractnormalvarsym* variable : variables_of(*routine.local_table))
        if (variable->sym_kind == symkind_localvar && is_managed_type(variable->var_type))
            return true;
    return false;
}

void warn_about_uninitialised_variables(NodePtr& tree, const tprocdef& routine)
{
    TDFABuilder analysis;
    analysis.create_dfa_info(tree);
    for (const tloadnode* load : analysis.live_at_entry(*tree)) {
        if (!load->symbol->is_variable() || !load->symbol->owner)
            continue;
        const auto& variable = as<tabstractvarsym>(*load->symbol);
        if (variable.var_options.has(vo_external))
            continue;
        if (variable.var_options.has(vo_function_result))
            emit_codegen_message(msg::uninitialized_result);
        else if (variable.owner == routine.local_table)
            emit_codegen_message_at(load->position, msg::uninitialized_local, variable.get_declared_name());
    }
}

bool needs_frame_pointer(const tparavarsym* parameter)
{
    if (is_open_array(parameter->var_type) || is_array_of_const(parameter->var_type))
        return true;
    for (const tparalocnode* piece = parameter->para_locations[callee_side].location; piece; piece = piece->next)
        if (piece->loc == LOC_REF)
            return true;
    return false;
}

class RoutineGenerator {
public:
    explicit RoutineGenerator(tcgprocinfo& routine)
        : routine(routine), tree(routine.routine_tree), info(*routine.info), def(routine.procdef()), code(*info.code)
    {
    }

    void prepare_tree();
    void generate();

private:
    using Generator = void (*)(TAsmList&);

    bool wants_cleanup_frame() const;
    bool checks_stack() const;
    bool uses_got() const;
    bool may_omit_frame();
    bool calls_with_aligned_stack();
    void optimise_tree();
    void build_entry_exit_tree();
    void lay_out_variables();
    void generate_body();
    void add_initialisation_and_finalisation();
    void add_symbols_and_result();
    void allocate_registers();
    void translate_variables(const TSymtable& table, TAsmList& comments);
    void add_frame();
    void finish_code();

    void at_entry();
    void at_exit();
    void insert_after(tai* place, Generator generator);

    tcgprocinfo& routine;
    NodePtr& tree;
    tprocinfo& info;
    tprocdef& def;
    TAsmList& code;

    // These belong to the tree.
    tasmnode* param_copy_marker = nullptr;
    tasmnode* stack_check_marker = nullptr;
    tasmnode* init_code_marker = nullptr;
    tasmnode* locals_init_marker = nullptr;
    tasmnode* exit_label_marker = nullptr;
    tasmnode* finalise_marker = nullptr;
    tai* header = nullptr; // the last of the routine's symbols
};

NodePtr create_position_marker(tasmnode*& marker)
{
    Owned<tasmnode> node = tasmnode::create_position_marker();
    marker = node.get();
    return node;
}

void RoutineGenerator::at_entry()
{
    active_file_position = info.entry_position;
    active_settings.local_switches = info.entry_switches;
}

void RoutineGenerator::at_exit()
{
    active_file_position = info.exit_position;
    active_settings.local_switches = info.exit_switches;
}

// Without a place, the code is appended.
void RoutineGenerator::insert_after(tai* place, Generator generator)
{
    TAsmList piece;
    generator(piece);
    code.insert_list_after(place ? place : code.last, piece);
}

// The variables of a unit outlive its initialization, and an exception in its finalization ends the program.
bool RoutineGenerator::wants_cleanup_frame() const
{
    return active_settings.has(ms_implicit_exceptions) && info.flags.has(rf_cleanup_needed) &&
           def.proc_kind != pk_unit_init && def.proc_kind != pk_unit_finalize;
}

bool RoutineGenerator::checks_stack() const
{
    return info.entry_switches.has(ls_stack_checks) && !target_has(tf_no_generic_stack_check) &&
           !def.proc_options.has(po_assembler) && def.proc_kind != pk_program_main;
}

bool RoutineGenerator::uses_got() const
{
    return active_settings.has(ms_pic) && info.flags.has(rf_got_needed) && info.pic_register != reg_none;
}

void RoutineGenerator::prepare_tree()
{
    active_file_position = info.entry_position;
    if (def.calling_convention == cc_safecall || has_variables_to_finalise(def))
        info.flags.add(rf_cleanup_needed);

    flow_control_flags = {};
    if (first_pass_node_has_error(tree))
        return;
    optimise_tree();
    build_entry_exit_tree();
    // Any earlier, and the nodes that lowering makes would seem to read variables that were never written.
    reset_usage_states(def);
}

void RoutineGenerator::optimise_tree()
{
    if (active_settings.has(opt_tailrec) && info.flags.has(rf_self_recursive))
        do_tail_recursion(tree, def);
    if (active_settings.has(opt_dfa) && !info.flags.has_any(irregular_routine_flags))
        warn_about_uninitialised_variables(tree, def);
    if (active_settings.has(opt_cse))
        eliminate_common_subexpressions(tree);
}

void RoutineGenerator::build_entry_exit_tree()
{
    at_entry();
    BlockBuilder block;
    for (tasmnode** marker : {&param_copy_marker, &stack_check_marker, &init_code_marker, &locals_init_marker})
        block.add(create_position_marker(*marker));
    NodePtr entry_code = build_method_entry_code();
    // A destructor frees its instance also when BeforeDestruction, which its entry code calls, raises.
    const bool protects_entry_code = def.proc_kind == pk_destructor && wants_cleanup_frame();
    if (protects_entry_code) {
        BlockBuilder body;
        body.add(std::move(entry_code));
        body.add(std::move(tree));
        tree = body.finish();
    } else {
        block.add(std::move(entry_code));
    }

    at_exit();
    NodePtr exit_label = create_position_marker(exit_label_marker);
    NodePtr finalisation = create_position_marker(finalise_marker);
    NodePtr exit_code = build_method_exit_code(wants_cleanup_frame() ? ff_around_body : ff_none);
    if (wants_cleanup_frame()) {
        NodePtr failure_code = build_exception_exit_code();
        BlockBuilder cleanup;
        cleanup.add(std::move(finalisation));
        active_file_position = info.entry_position;
        tree = ttryfinallynode::create_implicit(std::move(tree), cleanup.finish(), std::move(failure_code));
        info.flags.add(rf_cleanup_added);
    }
    block.add(std::move(tree));
    block.add(std::move(exit_label));
    block.add(std::move(exit_code));
    if (!info.flags.has(rf_cleanup_added))
        block.add(std::move(finalisation));
    tree = block.finish();
    first_pass_node_has_error(tree);
}

bool RoutineGenerator::may_omit_frame()
{
    if (def.proc_options.has(po_assembler)) {
        if (!active_settings.has(df_delphi) || def.local_table->level == main_program_level ||
            def.local_table->count_local_variables() > 0)
            return false;
    } else if (!active_settings.has(opt_stackframe) || active_settings.has(ls_stack_frames) ||
               info.flags.has_any(irregular_routine_flags)) {
        return false;
    }
    const auto has_assembler = [](const RoutinePtr& nested) {
        return nested->info->flags.has_any({rf_asm_statement, rf_assembler_routine});
    };
    info.compute_param_stack_size();
    return info.parameter_stack_size == 0 &&
           std::none_of(def.para_list.begin(), def.para_list.end(), needs_frame_pointer) &&
           std::none_of(routine.nested_routines.begin(), routine.nested_routines.end(), has_assembler);
}

// The stack pointer is aligned in a frame of its own, which a routine that calls C routines therefore keeps.
bool RoutineGenerator::calls_with_aligned_stack()
{
    return !def.proc_options.has_any({po_assembler, po_no_stack_frame}) && any_node(tree, [](const tnode& node) {
        return node.kind == calln && as<tcallnode>(node).routine &&
               parameter_manager->needs_aligned_stack(as<tcallnode>(node).routine->calling_convention);
    });
}

void RoutineGenerator::lay_out_variables()
{
    at_entry();
    if (calls_with_aligned_stack())
        info.flags.add(rf_aligned_stack);
    if (!info.flags.has(rf_aligned_stack) && may_omit_frame()) {
        info.frame_pointer = reg_stack_pointer;
        temp_manager->direction = 1;
    }
    code_generator->init_register_allocators();
    info.set_first_temp_offset();
    info.compute_param_stack_size();
    alloc_symtable_locations(code, *def.para_table);
    alloc_symtable_locations(code, *def.local_table);
    info.temp_end_after_locals = temp_manager->last_temp_offset;
}

void RoutineGenerator::generate_body()
{
    // This settles where the parameters are, so it comes before the code that uses them.
    TAsmList parameter_copies;
    load_incoming_params(parameter_copies);
    parameter_manager->ensure_caller_param_locations(def);

    generate_code_of_tree(tree);
    code.concat_list(active_asm_data->current_code_list);
    code.insert_list_after(param_copy_marker->code_position, parameter_copies);
}

void RoutineGenerator::add_initialisation_and_finalisation()
{
    at_entry();
    insert_after(init_code_marker->code_position, generate_entry_code);
    insert_after(locals_init_marker->code_position, generate_initialize_code);
    if (checks_stack())
        insert_after(stack_check_marker->code_position, generate_stack_check_call);

    at_exit();
    insert_after(finalise_marker->code_position, generate_finalize_code);
    insert_after(exit_label_marker->code_position,
                 [](TAsmList& list) { code_generator->emit_label(list, active_procedure_info->exit_label); });
    generate_exit_code(code);
}

void RoutineGenerator::add_symbols_and_result()
{
    at_entry();
    TAsmList symbols;
    generate_routine_symbol(symbols);
    header = symbols.last;
    code.insert_list(symbols);

    at_exit();
    if (uses_got())
        code_generator->emit_register_sync(code, info.pic_register);
    free_symtable_locations(code, *def.local_table);
    free_symtable_locations(code, *def.para_table);
    load_return_value(code);
}

// The debug information wants to know where the variables really are.
void RoutineGenerator::translate_variables(const TSymtable& table, TAsmList& comments)
{
    for (tabstractnormalvarsym* variable : variables_of(table)) {
        tvaluelocation& location = variable->location;
        if (!in_register(location) && !in_fpu_register(location))
            continue;
        for (tregcode* reg : {&location.reg, &location.reg_hi})
            if (*reg != reg_none && !active_settings.has(gs_skip_regalloc))
                code_generator->translate_register(*reg);
        if (active_settings.has(gs_asm_source_lines))
            comments.concat(create_comment("Var " + variable->get_declared_name() + " located in register " +
                                           register_std_name(location.reg)));
    }
}

void RoutineGenerator::allocate_registers()
{
    at_entry();
    code_generator->run_register_allocation(code, header);
    TAsmList comments;
    translate_variables(*def.para_table, comments);
    translate_variables(*def.local_table, comments);
    code.insert_list_after(header, comments);
    if (uses_got() && !active_settings.has(gs_skip_regalloc))
        code_generator->translate_register(info.pic_register);
}

void RoutineGenerator::add_frame()
{
    insert_after(header, save_used_registers);
    at_exit();
    restore_used_registers(code);

    at_entry();
    if (checks_stack())
        insert_after(stack_check_marker->code_position, generate_stack_check_size);
    insert_after(header, generate_frame_entry);

    at_exit();
    generate_frame_exit(code);
}

void RoutineGenerator::finish_code()
{
    if (active_settings.has(opt_peephole) && !active_settings.has(gs_skip_regalloc) &&
        !info.flags.has(rf_assembler_routine))
        optimize_asm_list(code);
    place_literal_pools(code, *info.local_data);
    generate_routine_symbol_end(code);
    if (active_settings.has(ms_debug_info) || active_settings.has(gs_line_info))
        active_debug_writer->write_procedure_debuginfo(code);

    // Once registers are allocated, only the listing of register events reads these. The allocators have dropped
    // their own already; left are those of a class that needed no allocation and those of code added since.
    if (!active_settings.has(gs_asm_regalloc))
        code.remove_items_of_kind(ttaikind::tk_regalloc);

    TAsmList& procedures = active_asm_data->lists[al_procedures];
    maybe_start_smartlink_piece(procedures);
    new_section(procedures, sk_code, lower_shortstring(def.get_mangled_name()), sord_normal, routine_alignment());
    procedures.concat_list(code);
    procedures.concat_list(*info.local_data);
}

void RoutineGenerator::generate()
{
    if (temp_manager)
        report_internal_error(200309201);
    const scoped_value temps(temp_manager, std::make_unique<ttgobj>());
    const scope_exit allocators([] { code_generator->done_register_allocators(); });

    lay_out_variables();
    generate_body();
    if (get_error_count() > 0)
        return;
    add_initialisation_and_finalisation();
    add_symbols_and_result();
    allocate_registers();
    add_frame();
    if (wants_cleanup_frame() && !info.flags.has(rf_cleanup_added))
        report_internal_error(200405231);
    finish_code();
}

} // namespace

void generate_procedure_code(tcgprocinfo& routine)
{
    if (!routine.routine_tree || get_error_count() > 0)
        return;
    if (routine.procdef().def_options.has(df_generic_template))
        report_internal_error(200511152);
    const scoped_value active(active_procedure_info, routine.info.get());
    const scoped_value position(active_file_position);
    const scoped_value switches(active_settings.local_switches);
    const scoped_value fpu_registers(active_settings.max_fpu_registers);
    const RoutineScopes scopes(*routine.info);

    RoutineGenerator generator(routine);
    generator.prepare_tree();
    if (get_error_count() == 0)
        generator.generate();
}

void generate_procedure_and_nested(tcgprocinfo& routine)
{
    generate_procedure_code(routine);
    for (auto nested = routine.nested_routines.rbegin(); nested != routine.nested_routines.rend(); ++nested)
        generate_procedure_and_nested(**nested);
    routine.routine_tree.reset();
}
