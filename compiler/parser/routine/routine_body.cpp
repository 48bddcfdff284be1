// Reads the block of a routine, a program, or a unit's initialization or finalization.
#include "parser/routine/routine_body.h"

#include "asm/assembler.h"
#include "base/messages.h"
#include "base/scoped_value.h"
#include "codegen/routine/entry_exit.h"
#include "codegen/routine/variables.h"
#include "nodes/basic_nodes.h"
#include "nodes/load_nodes.h"
#include "nodes/passes.h"
#include "parser/parser_base.h"
#include "parser/routine/declaration_loop.h"
#include "parser/routine/routine_code.h"
#include "parser/routine/tree_log.h"
#include "parser/routine_header/hidden_parameters.h"
#include "parser/statement/statement.h"
#include "parser/types/declaration_state.h"
#include "scanner/keywords.h"
#include "scanner/scanner.h"
#include "symbols/def_utils.h"
#include "symbols/module.h"

#include <algorithm>

namespace {

// Takes a routine from behind its header to finished code. parse_routine_after_header creates the
// info that describes it, and parse_routine_block opens its scopes, reads declarations and
// statements into a tree, type-checks that and examines the local symbols. Nested routines come
// back through the same path while the declarations are read, and are handed to the routine around
// them. Code is generated when the outermost one is complete, for the whole nest at once. Scoped
// values hold the active routine, so that leaving a nested one brings back its parent.
constexpr int max_routine_level = 32;

// The routine whose block is being read; it collects the routines that are nested in it. Not saved by a nested
// compilation, which never starts inside a routine.
tcgprocinfo* routine_being_read = nullptr;

// Null for a unit without initialization.
NodePtr parse_module_block(const tprocdef& routine)
{
    // Initialization and finalization are read by separate calls. The first leaves `finalization`
    // as the current token for the second, but consumes a lone `end`.
    if (routine.proc_kind == pk_unit_finalize)
        return parse_statement_block(tk_finalization);
    // A library is entered through its main routine, so it needs one even without statements.
    if (cur_token == tk_finalization || accept_token(tk_end))
        return active_module->is_library ? tnothingnode::create() : nullptr;
    return parse_statement_block(cur_token == tk_initialization ? tk_initialization : tk_begin);
}

void prepend_initial_values(tblocknode& body, const TSymtable& locals)
{
    for (tsym* symbol : locals.sym_list) {
        // Also guards the cast below, which suits variables alone.
        if (symbol->sym_kind != symkind_localvar && symbol->sym_kind != symkind_staticvar)
            continue;
        if (tsym* value = as<tabstractnormalvarsym>(symbol)->default_const_sym) {
            // The new nodes get the position of the body; the parser itself already stands behind
            // the routine.
            const scoped_value position(active_file_position, body.position);
            NodePtr assignment = tassignmentnode::create(tloadnode::create(symbol), tloadnode::create(value));
            // Each assignment goes in front of the earlier ones: with initial values for `a` and
            // then `b`, the one for `b` runs first.
            body.left = tstatementnode::create(std::move(assignment), std::move(body.left));
        }
    }
}

NodePtr parse_routine_body(tprocdef& routine)
{
    parse_declarations();
    // Comes after the declarations, when the token that opens the body is current, and before the
    // option is tested.
    if (active_settings.has(df_delphi) && cur_token == tk_asm)
        routine.proc_options.add(po_assembler);
    if (routine.proc_options.has(po_assembler))
        return parse_assembler_body();
    const bool is_module_block = routine.local_table->level == main_program_level;
    // A program is not included: its main block needs `begin`, like that of a routine.
    if (is_module_block && (active_module->module_is_unit || active_module->is_library))
        return parse_module_block(routine);

    NodePtr body = parse_statement_block(tk_begin);
    if (!is_module_block)
        prepend_initial_values(as<tblocknode>(*body), *routine.local_table);
    return body;
}

// The tokens are kept, to be read again for each specialisation, possibly in another unit.
NodePtr parse_generic_body(tprocinfo& info)
{
    tprocdef& routine = *info.procdef;
    const scoped_value generic(parsing_generic, true);
    // Starts before the declarations, so that the local ones are recorded with the statements.
    active_scanner->start_recording_tokens(routine.generic_tokens);
    NodePtr body = parse_routine_body(routine);
    active_scanner->stop_recording_tokens();
    // A specialisation in another unit could not reach symbols of this unit's static table. A
    // generic that is declared in that table itself is exempt.
    if (info.flags.has(rf_static_table_used) && find_unit_symtable(routine.owner)->table_kind != tabkind_static)
        emit_message_text(lvl_error, "Global Generic template references static symtable");
    return body;
}

void check_local_declarations(const tprocinfo& info)
{
    // After an error, complaints about unused or unresolved symbols would mostly be consequences
    // of it.
    tprocdef& routine = *info.procdef;
    // The module's own table is checked at the end of the module.
    if (get_error_count() > 0 || routine.local_table->is_unit_level())
        return;
    routine.local_table->check_forward_declarations();
    routine.local_table->check_labels();
    routine.local_table->drop_foreign_overloads();
    // Assembler statements may use symbols in ways that are not counted, so no hints are given for
    // such a routine.
    if (!info.flags.has(rf_asm_statement)) {
        routine.local_table->report_unused_symbols();
        routine.para_table->report_unused_symbols();
    }
}

bool prevents_inlining(const tparavarsym* parameter)
{
    const tdef* type = parameter->var_type;
    // An untyped `var` or `const` parameter prevents inlining; a formal one passed by value does
    // not.
    return is_special_array(type) || (type->def_kind == dk_formal && parameter->param_kind != pmk_value);
}

bool can_keep_inline_copy(const tcgprocinfo& routine)
{
    const tprocdef& def = routine.procdef();
    // The copy holds one tree, so a routine with nested ones does not qualify. The flags and the
    // nested routines are known once the body has been read.
    return routine.nested_routines.empty() && !def.def_options.has(df_generic_template) &&
           !routine.info->flags.has_any({rf_asm_statement, rf_try_statement}) &&
           std::none_of(def.para_list.begin(), def.para_list.end(), prevents_inlining);
}

void keep_inline_copy(tcgprocinfo& routine)
{
    tprocdef& def = routine.procdef();
    InlineInfo& copy = def.inline_info.emplace();
    // A copy of its own, taken before code generation works on the routine's tree.
    copy.inline_code = get_tree_copy(*routine.routine_tree);
    copy.inline_flags = routine.info->flags;
    def.proc_options.add(po_inline_info);
}

// The run-time library looks after such a parameter on entry.
bool needs_entry_call(const tparavarsym* parameter)
{
    return (parameter->param_kind == pmk_value || parameter->param_kind == pmk_out) &&
           is_managed_type(parameter->var_type);
}

void check_nested_routines(tcgprocinfo& routine)
{
    tprocdef& def = routine.procdef();
    // The list is filled while the block is read, so this check has to follow parse_routine_block.
    if (routine.nested_routines.empty())
        return;
    if (def.def_options.has(df_generic_template)) {
        emit_message_text(lvl_error, "Generic methods cannot have nested procedures");
    } else if (def.proc_options.has(po_inline)) {
        emit_message(msg::unsupported_in_inline_routine, "nested procedures");
        emit_message(msg::inlining_disabled);
        // No inline copy exists at this point, as can_keep_inline_copy has refused it; without the
        // option the routine is an ordinary one.
        def.proc_options.remove(po_inline);
    }
}

} // namespace

tcgprocinfo::tcgprocinfo(tprocinfo* parent, tprocdef& routine) : info(procinfo_class(parent))
{
    info->procdef = &routine;
}

// Later tables win a lookup. For a method of C, which descends from B and A, the order is A, B, C,
// parameters, locals. A routine nested in a method leaves the classes out: they are open already,
// and opening them again would let fields hide the outer method's locals.
RoutineScopes::RoutineScopes(const tprocinfo& routine)
{
    const tprocdef& def = *routine.procdef;
    const bool nested_in_method = routine.parent && routine.parent->procdef->owner_class;
    if (!nested_in_method)
        for (const tobjectdef* object = def.owner_class; object; object = object->parent)
            tables.insert(tables.begin(), object->member_table);
    // A module's main block lies below this level and has no parameters to open.
    if (def.para_table->level >= normal_routine_level)
        tables.push_back(def.para_table);
    tables.push_back(def.local_table);
    for (TSymtable* table : tables)
        scope_stack->push_table(table);
}

// After an abort, inner scopes may still be open; the whole stack is about to go then.
RoutineScopes::~RoutineScopes()
{
    for (; !tables.empty() && scope_stack->top_table() == tables.back(); tables.pop_back())
        scope_stack->pop_table(tables.back());
}

void parse_routine_block(tcgprocinfo& routine)
{
    // Each routine weighs 256 of 24000 levels, so at most 93 fit inside one another (93 * 256 =
    // 23808), fewer with statements between them.
    const NestingLevel level(routine_nesting_weight);
    tprocinfo& info = *routine.info;
    tprocdef& def = routine.procdef();
    // Restored on return, so that parse_routine_after_header finds the enclosing routine here when
    // it hands over a nested one.
    const scoped_value being_read(routine_being_read, &routine);
    const scoped_value active(active_procedure_info, &info);
    const scoped_value block_kind(parser_block_kind, blk_body);
    if (def.para_table->level > max_routine_level)
        emit_message(msg::routines_nested_too_deep);
    define_routine_symbols(def);
    const RoutineScopes scopes(info);

    // Provisional: once there is a tree, its position replaces this one, which lies before the
    // declarations.
    info.entry_position = active_file_position;
    info.entry_switches = active_settings.local_switches;
    routine.routine_tree =
        def.def_options.has(df_generic_template) ? parse_generic_body(info) : parse_routine_body(def);
    // Nested routines have set this too, but the `end` of this routine was the last to be read.
    info.exit_position = last_end_position;
    // Taken again, as directives inside the block may have changed the switches since the entry.
    info.exit_switches = active_settings.local_switches;
    def.is_forward = false;
    // Null for a unit without initialization, which leaves nothing to check.
    if (routine.routine_tree) {
        info.entry_position = routine.routine_tree->position;
        typecheck_node_has_error(routine.routine_tree);
    }

    check_local_declarations(info);
    // Follows the type check, so that the copy is made from the checked tree.
    if (def.proc_options.has(po_inline) && can_keep_inline_copy(routine))
        keep_inline_copy(routine);
    if (print_node_trees)
        write_tree_log(routine);
}

void parse_routine_after_header(tprocinfo* parent, tprocdef& def)
{
    if (check_verbosity(lvl_debug))
        emit_message(msg::routine_started, def.get_full_procedure_name());
    // Owned here until a nested routine is moved to its parent; any other is destroyed on return,
    // after its code has been written.
    auto routine = std::make_unique<tcgprocinfo>(parent, def);
    const scoped_value active(active_procedure_info, routine->info.get());
    def.alias_names.insert(def.alias_names.begin(), def.get_mangled_name());
    insert_result_variables(def);
    // The body may contain no call at all, so the calls made on entry have to be noted separately.
    if (std::any_of(def.para_list.begin(), def.para_list.end(), needs_entry_call))
        routine->info->flags.add(rf_makes_calls);

    // The old value is kept in the condition, so that `fail` stays reserved in routines nested in
    // a constructor.
    const scoped_value fail_keyword(fail_is_reserved, fail_is_reserved || def.proc_kind == pk_constructor);
    parse_routine_block(*routine);
    // A routine at the normal level can have a parent too, the module's main block, but does not
    // wait for it. The level therefore has to be tested as well.
    if (def.para_table->level > normal_routine_level && parent) {
        routine_being_read->nested_routines.push_back(std::move(routine));
    } else {
        check_nested_routines(*routine);
        // A template yields no code of its own; its recorded tokens serve the specialisations.
        if (!def.def_options.has(df_generic_template)) {
            generate_procedure_and_nested(*routine);
            write_finished_code();
        }
    }
    // The recording of a generic method ends before its semicolon.
    if (!def.def_options.has(df_specialisation))
        expect_token(tk_semicolon);
}
