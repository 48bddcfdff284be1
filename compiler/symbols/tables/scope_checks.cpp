// What is checked when a routine or a unit is complete: declarations that were never fulfilled, and symbols that
// were never used or only half used.

#include <algorithm>

#include "base/messages.h"
#include "symbols/def_utils.h"
#include "symbols/module.h"
#include "symbols/procinfo.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"

namespace {

// Indexed by `sym_kind` without a range check, so the names must keep the order of that
// enumeration, and a new kind needs a name here.
constexpr const char* symbol_kind_names[] = {
    "abstractsym", "globalvar", "localvar", "paravar",    "fieldvar", "type",        "proc",     "unit",
    "const",       "enum",      "errorsym", "system sym", "label",    "absolutevar", "property", "macrosym"};

/// The object type that a symbol declares; null for an alias and for all other symbols.
tobjectdef* object_declared_by(const tsym* sym)
{
    if (sym->sym_kind != symkind_type)
        return nullptr;
    tdef* def = as<ttypesym>(sym)->type_def;
    // An alias shares the definition, but `type_sym` names just one symbol. After `TB = TA` only
    // `TA` passes, so the members of the class are not checked a second time through `TB`.
    if (!has_def_kind(def, dk_object) || def->type_sym != sym || def->def_options.has(df_distinct_copy))
        return nullptr;
    return as<tobjectdef>(def);
}

/// The symbol of a method has no visibility of its own; its overloads have.
bool is_private_member(const tsym& member)
{
    if (member.sym_kind != symkind_proc)
        return member.sym_options.has(sp_private);
    // Uses are counted on the symbol that all overloads share, so one overload of this class that
    // is not private is enough to keep the symbol out. Overloads owned by another table have no
    // say.
    return std::ranges::all_of(as<tprocsym>(member).procdef_list, [&member](const tprocdef* overload) {
        return overload->owner != member.owner || overload->visibility.has(sp_private);
    });
}

// A member is reported with its class name first and its own name second, other symbols with one
// name. A message used for both kinds of symbol has to fit both calls.
void report(msg number, const tsym& sym)
{
    if (sym.owner->table_kind == tabkind_object)
        emit_message_at(sym.decl_pos, number, sym.owner->declared_name, sym.declared_name);
    else
        emit_message_at(sym.decl_pos, number, sym.declared_name);
}

void report_never_used(const tabstractvarsym& variable)
{
    const TSymtable& table = *variable.owner;
    // Tested before the kind of table, so a result that is stored as a parameter gets the message
    // about results and not the one about parameters.
    if (variable.var_options.has(vo_function_result)) {
        // Data-flow analysis gives its own, more exact warning.
        const bool in_constructor =
            table.table_kind == tabkind_local && as<tprocdef>(table.owner_def)->proc_kind == pk_constructor;
        if (!in_constructor && !active_settings.has(opt_dfa))
            emit_message_at(variable.decl_pos, msg::result_not_set);
    } else if (table.table_kind == tabkind_parameter) {
        report(msg::parameter_not_used, variable);
    } else {
        report(table.table_kind == tabkind_object ? msg::private_field_not_used : msg::local_variable_not_used,
               variable);
    }
}

void report_never_read(const tabstractvarsym& variable)
{
    const bool is_result = variable.var_options.has(vo_function_result);
    if (variable.owner->table_kind == tabkind_parameter) {
        // What is written to a `var` or `out` parameter, or to the result, is read by the caller,
        // so never reading it here is no mistake.
        if (variable.param_kind != pmk_var && variable.param_kind != pmk_out && !is_result)
            report(msg::parameter_only_assigned, variable);
    } else if (variable.owner->table_kind == tabkind_object) {
        report(msg::private_field_only_assigned, variable);
    } else if (!is_result && !variable.var_options.has(vo_public)) {
        report(msg::local_variable_only_assigned, variable);
    }
}

// Sorts a variable by its use count first and its state second. With count 0 it was never used;
// with count 1 and state `vst_written` it was only assigned; with state `vst_read_unchecked` it
// was read but never assigned.
void check_variable_unused(const tabstractvarsym& variable)
{
    const tvaroptions options = variable.var_options;
    // Hidden variables are not in the source, so a message would puzzle the user. The function
    // result is the exception, as the user is expected to set it.
    if (options.has(vo_hidden) && !options.has(vo_function_result))
        return;
    if (variable.ref_count == 0)
        report_never_used(variable);
    else if (variable.var_state == vst_initialised || variable.var_state == vst_written)
        report_never_read(variable);
    else if (variable.var_state == vst_read_unchecked && !options.has_any({vo_external, vo_public}))
        emit_message_at(variable.decl_pos, msg::variable_never_assigned, variable.declared_name);
}

void check_symbol_unused(const tsym& sym)
{
    constexpr enum_set<tsymtablekind> private_scopes = {tabkind_static, tabkind_object, tabkind_local,
                                                        tabkind_parameter};
    const tsymtablekind scope = sym.owner->table_kind;
    // After an error, parts of the source may not have been analysed and the counts may be too
    // low, so nothing is reported. Global tables are left out because other units may use their
    // symbols.
    if (get_error_count() != 0 || !private_scopes.has(scope) || sym.sym_options.has(sp_internal))
        return;
    // Variables branch off before the count is tested, since one that was used may still be only
    // written or only read.
    if (sym.is_variable()) {
        check_variable_unused(as<tabstractvarsym>(sym));
        return;
    }
    if (sym.ref_count != 0)
        return;
    if (scope == tabkind_object) {
        report(msg::private_method_not_used, sym);
        return;
    }
    if (sym.sym_kind == symkind_unit || sym.sym_kind == symkind_enumelement || is_function_result_symbol(&sym))
        return;
    // An unused routine is reported only when it stands in the static table of a module that is no
    // unit, such as a main program. Nested routines and those of a unit's implementation pass
    // silently.
    if (sym.sym_kind == symkind_proc && (scope != tabkind_static || active_module->module_is_unit))
        return;
    emit_message_at(sym.decl_pos, msg::local_symbol_not_used, symbol_kind_names[sym.sym_kind], sym.declared_name);
}

} // namespace

// Routines are checked through their overloads and classes through the symbol that declares them,
// so an alias does not repeat the message for its class.
void tstoredsymtable::check_forward_declarations()
{
    for (tsym* sym : sym_list) {
        if (sym->sym_kind == symkind_proc)
            as<tprocsym>(sym)->check_forward_overloads();
        else if (tobjectdef* object = object_declared_by(sym))
            object->check_forward_resolved();
    }
}

void tstoredsymtable::check_labels() const
{
    // A missing label gets one of two messages, depending on whether some statement refers to it.
    for (const tsym* sym : sym_list)
        if (sym->sym_kind == symkind_label && !as<tlabelsym>(sym)->is_defined)
            emit_message(as<tlabelsym>(sym)->is_used ? msg::label_used_but_not_defined : msg::label_not_defined,
                         sym->declared_name);
}

void tstoredsymtable::report_unused_symbols() const
{
    for (const tsym* sym : sym_list)
        check_symbol_unused(*sym);
}

// Looks into the classes declared directly in this table. The members are owned by the class's
// table, so `check_symbol_unused` treats them as object members, whatever kind of table this one
// is.
void tstoredsymtable::report_unused_private_members() const
{
    for (const tsym* sym : sym_list)
        if (const tobjectdef* object = object_declared_by(sym))
            for (const tsym* member : object->member_table->sym_list)
                if (is_private_member(*member))
                    check_symbol_unused(*member);
}

void tstoredsymtable::drop_foreign_overloads()
{
    for (tsym* sym : sym_list)
        if (sym->sym_kind == symkind_proc)
            as<tprocsym>(sym)->remove_foreign_overloads();
}

// Walks the symbols anew at each call and stops at the first variable whose type needs
// initialisation; an empty table needs none.
bool tstoredsymtable::compute_needs_init_final() const
{
    for (const tsym* sym : sym_list)
        if (sym->is_variable() && as<tabstractvarsym>(sym)->var_type->needs_init_table())
            return true;
    return false;
}

// Counts locals and parameters, used or not, with two exceptions: the result of the active
// routine, and an unused parent frame parameter. With two locals, a result and an unused parent
// frame the count is 2.
int32_t tstoredsymtable::count_local_variables() const
{
    const tsym* result = active_procedure_info ? active_procedure_info->procdef->result_sym : nullptr;
    int32_t count = 0;
    for (const tsym* sym : sym_list) {
        if ((sym->sym_kind != symkind_localvar && sym->sym_kind != symkind_paravar) || sym == result)
            continue;
        if (sym->ref_count > 0 || !as<tabstractvarsym>(sym)->var_options.has(vo_parent_frame))
            ++count;
    }
    return count;
}
