// Following an expression down to its variable, to note how that is used. The usage state drives the warnings about
// uninitialised and unused variables, and tells the inliner which parameters a routine changes.
#include "base/messages.h"
#include "nodes/convert/conversion.h"
#include "nodes/load_nodes.h"
#include "nodes/node_utils.h"
#include "nodes/temp_nodes.h"
#include "nodes/variable_access.h"
#include "symbols/def_utils.h"
#include "symbols/procinfo.h"
#include "symbols/symtable.h"

namespace {

// Walks from an expression through fields, indexes and conversions down to the variable or
// temporary at its base, and records there what the use means. set_variable_state adapts the
// request and the checks at each step, and note_use then warns if needed and moves the variable's
// state on through a table. forbid_register_placement makes a similar descent to decide whether
// the base must live in memory. The remaining functions judge assignments: writes through an
// index, values too large for their target, and routines stored in procedure variables.
tvariablestate next_state(tvariablestate state, tvariablestate request)
{
    // The row is the present state and the column the request, so both follow the numeric order of
    // the enum. A variable that was written and is then read goes from vst_written to
    // vst_read_written, and a later request for vst_declared leaves it there. Only a request for
    // vst_unknown discards what is known.
    constexpr tvariablestate N = vst_unknown, D = vst_declared, I = vst_initialised, R = vst_read,
                             U = vst_read_unchecked, F = vst_referenced, W = vst_written, B = vst_read_written;
    // clang-format off
    static constexpr tvariablestate transitions[8][8] = {
        // requested: N  D  I  R  U  F  W  B
        /* N */      {N, D, I, R, U, F, W, B},
        /* D */      {N, D, I, R, U, F, W, B},
        /* I */      {N, I, I, R, R, R, W, B},
        /* R */      {N, R, R, R, R, R, B, B},
        /* U */      {N, U, R, R, U, U, B, B},
        /* F */      {N, F, R, R, U, F, W, B},
        /* W */      {N, W, W, B, B, W, W, B},
        /* B */      {N, B, B, B, B, B, B, B},
    };
    // clang-format on
    return transitions[state][request];
}

// A global, a local or a parameter.
tabstractvarsym* loaded_variable(const tnode& node)
{
    tsym* symbol = loaded_symbol(node);
    return symbol && symbol->is_variable() && symbol->sym_kind != symkind_fieldvar ? as<tabstractvarsym>(symbol)
                                                                                   : nullptr;
}

// Of any other variable it cannot be said that the code read so far is all that can have written it.
bool can_warn_about(const tabstractvarsym& variable)
{
    // Without a current routine there is no local or parameter table to compare with.
    if (!active_procedure_info || active_settings.has(opt_dfa) || variable.var_options.has(vo_external))
        return false;
    // A nested routine that uses a variable of the routine around it gets no warning, because the
    // owner is then neither of its own two tables.
    const tprocdef& current = *active_procedure_info->procdef;
    return variable.owner && (variable.owner == current.local_table || variable.owner == current.para_table);
}

void warn_uninitialised(const tloadnode& load, const tabstractvarsym& variable, bool hint)
{
    msg message = hint ? msg::uninitialized_variable_hint : msg::uninitialized_variable;
    // The result is tested first, so it keeps its own wording even if it is loaded from a local
    // table.
    if (variable.var_options.has(vo_function_result))
        message = hint ? msg::uninitialized_result_hint : msg::uninitialized_result;
    else if (load.table->table_kind == tabkind_local)
        message = hint ? msg::uninitialized_local_hint : msg::uninitialized_local;
    emit_codegen_message_at(load.position, message, variable.get_declared_name());
}

void note_use(const tnode& load, tvariablestate request, enum_set<StateCheck> checks)
{
    tabstractvarsym* variable = loaded_variable(load);
    if (!variable)
        return;
    // These are the states in which no write has been seen. vst_unknown is not among them, so such
    // a variable is not warned about.
    constexpr enum_set<tvariablestate> never_written{vst_declared, vst_read_unchecked, vst_referenced};
    if (checks.has(vsf_must_be_initialised) && never_written.has(variable->var_state)) {
        // After a warning the request stays as it is, and a plain read moves the state to
        // vst_read, which stops a second warning. Where no warning can be given, the read is noted
        // as vst_read_unchecked instead. That state still counts as never written, so a later read
        // in a place that allows warnings is reported.
        if (can_warn_about(*variable))
            warn_uninitialised(as<tloadnode>(load), *variable, checks.has(vsf_hint_only));
        else if (request == vst_read)
            request = vst_read_unchecked;
    }
    variable->var_state = next_state(variable->var_state, request);
}

// A pointer that is followed is read; an array whose address is taken is not.
void adjust_for_conversion(tconversionkind kind, enum_set<StateCheck>& checks)
{
    if (kind == tc_pchar_2_string || kind == tc_pointer_2_array)
        checks.add(vsf_must_be_initialised);
    else if (kind == tc_cchar_2_pchar || kind == tc_cstring_2_pchar || kind == tc_array_2_pointer)
        checks.remove(vsf_must_be_initialised);
}

void adjust_for_index(const tdef* indexed, tvariablestate request, enum_set<StateCheck>& checks)
{
    // Writing a[i] does not require an array a to have a value before, so the check is dropped.
    // Writing p[i] through a pointer p does require one, because the address comes from p.
    const bool holds_elements = has_def_kind(indexed, dk_array) || has_def_kind(indexed, dk_string);
    if (request == vst_read || request == vst_read_written || !holds_elements)
        checks.add(vsf_must_be_initialised);
    else if (request == vst_written)
        checks.remove(vsf_must_be_initialised);
}

bool is_sized_number(const tdef* def)
{
    return (def->def_kind == dk_ord || def->def_kind == dk_enum || def->def_kind == dk_float) && !is_boolean_def(def);
}

} // namespace

void set_variable_state(NodeView expression, tvariablestate request, enum_set<StateCheck> checks)
{
    // A read that does not insist on a value is noted as a mere reference, which leaves the
    // variable among those never written.
    if (request == vst_read && !checks.has(vsf_must_be_initialised))
        request = vst_referenced;

    for (const tnode* node = expression.get(); node;) {
        const tnode* operand = node->arity > 0 ? as<tunarynode>(node)->left.get() : nullptr;
        switch (node->kind) {
        case loadn: note_use(*node, request, checks); return;
        case subscriptn:
            // The variable holds only a reference to the instance, so even a write to the field
            // just reads the variable.
            if (is_class_or_interface(operand->result_def))
                request = vst_read;
            break;
        case derefn:
            // What lies behind a pointer says nothing about the pointer's variable, so the descent
            // stops. The temporary of a with statement is the exception: the descent goes on in
            // the expression it stands for, or ends if there is none.
            if (operand->kind != temprefn)
                return;
            operand = as<ttemprefnode>(operand)->temp->substituted_expression.get();
            break;
        case typeconvn: adjust_for_conversion(as<ttypeconvnode>(node)->conversion_kind, checks); break;
        case vecn:
            // The index is read whatever happens to the element: in a[i] := 0 the variable i must
            // have a value.
            mark_read(as<tbinarynode>(node)->right);
            adjust_for_index(operand->result_def, request, checks);
            break;
        case callparan: report_internal_error(200310081);
        default: return;
        }
        node = operand;
    }
}

void forbid_register_placement(NodeView expression, enum_set<RegisterBan> mode)
{
    // Behind an index or the field of a class there is only a pointer to the memory in question.
    bool through_field = false;
    // An index on the path is never forgotten, whereas a conversion to a record clears the field
    // mark below. In TRec(x).f the field belongs to the memory of x itself, so x must be in memory
    // even if it is a plain number.
    bool through_index = false;
    const auto must_be_in_memory = [&](const tdef* def) {
        return !through_index && (!through_field || def->def_kind == dk_record);
    };

    const tnode* node = expression.get();
    for (; node->is(subscriptn, typeconvn, vecn); node = as<tunarynode>(node)->left.get()) {
        if (node->kind == subscriptn)
            through_field = true;
        else if (node->kind == vecn)
            through_index = true;
        else if (has_def_kind(node->result_def, dk_record))
            through_field = false;
    }

    if (node->kind == temprefn) {
        ttemprecord& temp = *as<ttemprefnode>(node)->temp;
        // The address is noted even if the temporary may keep its register, as it does when only a
        // pointer in it was followed.
        if (mode.has(ban_address_taken))
            temp.flags.add(ti_address_taken);
        if (must_be_in_memory(temp.def))
            temp.flags.remove(ti_may_be_in_register);
    } else if (tabstractvarsym* variable = loaded_variable(*node)) {
        if (mode.has(ban_address_taken))
            variable->address_taken = true;
        if (variable->reg_class != ra_none && must_be_in_memory(variable->var_type)) {
            // Such a parameter gives up a register for its value but may still hold its address in
            // one.
            const bool keeps_address = variable->sym_kind == symkind_paravar && mode.has(ban_keeps_address_register);
            variable->reg_class = keeps_address ? ra_address : ra_none;
        }
    }
}

void mark_indexed_write(tnode& destination)
{
    tnode* node = &destination;
    // Only the index nearest to the written place is flagged: for a[i][j] that is the one with j.
    while (node->is(subscriptn, derefn, typeconvn))
        node = as<tunarynode>(node)->left.get();
    if (node->kind == vecn)
        node->flags.add(na_unique_index);
}

void report_size_mismatch(const tfileposition& position, NodeView value, tdef* target_def)
{
    if (!active_settings.has(ls_possible_overflow_checks) || value->kind == realconstn)
        return;
    // Storing a 4-byte integer into a 2-byte one is reported; equal sizes are not, even if the
    // signs differ. With range checks on, it is a warning instead of a hint.
    if (is_sized_number(target_def) && is_sized_number(value->result_def) &&
        target_def->get_size() < value->result_def->get_size())
        emit_message_at(position,
                        active_settings.has(ls_range_checks) ? msg::size_mismatch_warning : msg::size_mismatch_hint);
}

void check_procvar_assignment(tdef* source_def, tdef* target_def)
{
    if (target_def->def_kind == dk_procvar &&
        as<tabstractprocdef>(source_def)->para_table->level > normal_routine_level)
        emit_codegen_message(msg::local_routine_to_procvar);
}

bool is_proc_to_procvar_conversion(NodeView node)
{
    // In this mode the conversion may sit under one to an untyped pointer, so a single such layer
    // is looked through.
    if (in_procvar_mode() && node->kind == typeconvn && is_untyped_pointer_def(node->result_def))
        node = as<ttypeconvnode>(*node).left;
    return node->kind == typeconvn && as<ttypeconvnode>(*node).conversion_kind == tc_proc_2_procvar;
}
