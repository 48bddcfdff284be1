// Loads of symbols, and types as expressions. The assignment is in assignment.cpp.
#include "nodes/load_nodes.h"

#include "base/messages.h"
#include "nodes/constant_nodes.h"
#include "nodes/memory/memory.h"
#include "nodes/node_archive.h"
#include "nodes/node_printer.h"
#include "nodes/passes.h"
#include "nodes/variable_access.h"
#include "symbols/base_types.h"
#include "symbols/def_utils.h"
#include "symbols/param_manager.h"
#include "symbols/symtable.h"

namespace {

tlocationkind register_location(tregisterability reg_class)
{
    switch (reg_class) {
    case ra_fpu: return LOC_CFPUREG;
    case ra_mm: return LOC_CMMREG;
    default: return LOC_CREG;
    }
}

} // namespace

Owned<tloadnode> tloadnode::create(tsym* symbol, TSymtable* table)
{
    return create_with_procdef(symbol, table, nullptr);
}

Owned<tloadnode> tloadnode::create(tsym* symbol)
{
    return create(symbol, symbol ? symbol->owner : nullptr);
}

Owned<tloadnode> tloadnode::create_with_procdef(tsym* symbol, TSymtable* table, tprocdef* routine)
{
    if (!symbol)
        report_internal_error(200108121);
    auto node = new_node<tloadnode>(loadn);
    node->symbol = symbol;
    node->table = table && table->table_kind != tabkind_with ? table : symbol->owner;
    node->routine = routine;
    return node;
}

void tloadnode::set_self_expression(NodePtr expression)
{
    if (expression && expression->kind == typen)
        report_internal_error(200301042);
    left = std::move(expression);
}

void tloadnode::set_procdef(tprocdef* overload)
{
    result_def = routine = overload;
    if (overload->proc_options.has(po_local))
        emit_codegen_message(msg::address_of_local_routine);
}

bool tloadnode::is_by_reference_parameter_load() const
{
    if (symbol->sym_kind != symkind_paravar || table->table_kind != tabkind_parameter || flags.has(na_self_as_pointer))
        return false;
    const auto* parameter = as<tparavarsym>(symbol);
    return !parameter->var_options.has(vo_no_register) &&
           parameter_manager->push_param_by_address(parameter->param_kind, parameter->var_type,
                                                    as<tabstractprocdef>(table->owner_def)->calling_convention);
}

NodePtr tloadnode::typecheck()
{
    switch (symbol->sym_kind) {
    case symkind_staticvar: typecheck_static_variable(); break;
    case symkind_localvar:
    case symkind_paravar: typecheck_frame_variable(); break;
    case symkind_absolutevar: result_def = as<tabsolutevarsym>(symbol)->var_type; break;
    case symkind_proc:
        if (routine)
            set_procdef(routine);
        else
            result_def = routine = as<tprocsym>(symbol)->procdef_list.front();
        typecheck_present(left);
        break;
    case symkind_const:
        if (!is_resourcestring_load(this))
            report_internal_error(22799);
        result_def = ansistring_def;
        break;
    case symkind_label: result_def = void_def; break;
    default: report_internal_error(200104141);
    }
    return nullptr;
}

// A global can only live in a register as long as the module's main block is its one user.
void tloadnode::typecheck_static_variable()
{
    symbol->add_ref_count(1);
    result_def = as<tstaticvarsym>(symbol)->var_type;
    if (!active_procedure_info || !table || table->table_kind != tabkind_static)
        return;
    const tprocdef& current = *active_procedure_info->procdef;
    if (table->level != current.local_table->level || current.proc_kind == pk_unit_finalize)
        forbid_register_placement(this, {ban_address_taken});
}

void tloadnode::typecheck_frame_variable()
{
    const auto* variable = as<tabstractvarsym>(symbol);
    symbol->add_ref_count(1);

    const bool in_frame = table->table_kind == tabkind_local || table->table_kind == tabkind_parameter;
    if (active_procedure_info && in_frame && table->level != active_procedure_info->procdef->para_table->level) {
        if (left)
            report_internal_error(200309289);
        // The enclosing routine must have a frame of its own for this one to reach into.
        auto* enclosing = as<tprocdef>(table->owner_def);
        left = tloadparentfpnode::create(enclosing);
        enclosing->proc_options.remove(po_inline);
        forbid_register_placement(this, {ban_address_taken});
    }

    result_def = variable->var_type;
    if (!variable->var_options.has_any({vo_self, vo_vmt}))
        return;
    const auto* method = as<tprocdef>(symbol->owner->owner_def);
    if (variable->var_options.has(vo_vmt) || method->proc_options.has_any({po_class_method, po_static}))
        result_def = tclassrefdef::create(method->owner_class);
    else if (is_object(method->owner_class) && flags.has(na_self_as_pointer))
        result_def = tpointerdef::create(method->owner_class);
    else
        result_def = method->owner_class;
}

NodePtr tloadnode::first_pass()
{
    expected_location = LOC_REF;
    const bool in_frame = symbol->sym_kind == symkind_localvar || symbol->sym_kind == symkind_paravar;
    if (active_settings.has(ms_pic) && !in_frame)
        add_routine_flag(rf_got_needed);
    first_pass_present(left);

    switch (symbol->sym_kind) {
    case symkind_staticvar:
    case symkind_localvar:
    case symkind_paravar: first_pass_variable(); break;
    case symkind_proc: expected_location = left ? LOC_CREF : LOC_REF; break;
    case symkind_const: expected_location = LOC_CREF; break;
    case symkind_label:
    case symkind_absolutevar: break;
    default: report_internal_error(200104143);
    }
    return nullptr;
}

void tloadnode::first_pass_variable()
{
    const auto* variable = as<tabstractvarsym>(symbol);
    if (!is_by_reference_parameter_load() && variable->is_register_candidate(content_value))
        expected_location = register_location(variable->reg_class);
    else if (variable->param_kind == pmk_const)
        expected_location = LOC_CREF;
    if (variable->var_options.has(vo_thread_var))
        add_routine_flag(rf_makes_calls);
}

void tloadnode::copy_fields(const tnode& source)
{
    tunarynode::copy_fields(source);
    const auto& original = as<tloadnode>(source);
    symbol = original.symbol;
    table = original.table;
    routine = original.routine;
}

bool tloadnode::compare_fields(const tnode& other) const
{
    const auto& load = as<tloadnode>(other);
    return symbol == load.symbol && routine == load.routine && table == load.table && tunarynode::compare_fields(other);
}

namespace {

// A stored tree has been type-checked: the overload that a routine's load means is picked, an absolute variable
// that overlays another one has given way to that variable, and a constant is a resource string. Labels are never
// stored.
bool is_type_checked_load(const tsym& symbol, const tprocdef* routine)
{
    switch (symbol.sym_kind) {
    case symkind_staticvar:
    case symkind_localvar:
    case symkind_paravar: return true;
    case symkind_absolutevar: return as<tabsolutevarsym>(&symbol)->abs_kind != abs_variable;
    case symkind_proc: return routine != nullptr;
    case symkind_const: return as<tconstsym>(&symbol)->const_kind == ck_resource_string;
    default: return false;
    }
}

// The type check gives the load of a variable the variable's type; only self and the VMT have types of their own.
bool has_type_of_variable(const tloadnode& load)
{
    constexpr enum_set<tsymkind> variables{symkind_staticvar, symkind_localvar, symkind_paravar};
    if (!variables.has(load.symbol->sym_kind))
        return true;
    const auto& variable = *as<tabstractvarsym>(load.symbol);
    return variable.var_options.has_any({vo_self, vo_vmt}) || has_same_layout(load.result_def, variable.var_type);
}

} // namespace

void tloadnode::transfer(NodeArchive& archive)
{
    tunarynode::transfer(archive);
    archive.symbol(symbol, symbol_ref);
    archive.def(routine, routine_ref);
    if (archive.action == NodeArchive::surveying && symbol->sym_kind == symkind_label)
        archive.refuse();
    if (archive.action == NodeArchive::resolving_unitrefs) {
        if (!symbol || !is_type_checked_load(*symbol, routine) || !has_type_of_variable(*this))
            report_damaged_unit_file();
        table = symbol->owner;
    }
}

void tloadnode::print_node_data(NodePrinter& out) const
{
    tunarynode::print_node_data(out);
    out.line("symbol = " + symbol->name);
    if (routine)
        out.line("procdef = " + routine->get_mangled_name());
    out.end_line();
}

Owned<ttypenode> ttypenode::create(tdef* def)
{
    auto node = new_node<ttypenode>(typen);
    node->def = def;
    return node;
}

NodePtr ttypenode::typecheck()
{
    result_def = def;
    if (def->def_kind == dk_error)
        emit_codegen_message(msg::illegal_expression);
    return nullptr;
}

// By now every node that accepts a type has had its say.
NodePtr ttypenode::first_pass()
{
    expected_location = LOC_VOID;
    if (!allowed)
        emit_message(msg::type_not_allowed_here);
    return nullptr;
}

void ttypenode::copy_fields(const tnode& source)
{
    tnode::copy_fields(source);
    def = as<ttypenode>(source).def;
    allowed = as<ttypenode>(source).allowed;
}

bool ttypenode::compare_fields(const tnode& other) const
{
    return def == as<ttypenode>(other).def;
}

void ttypenode::transfer(NodeArchive& archive)
{
    tnode::transfer(archive);
    archive.def(def, def_ref);
    archive.boolean(allowed);
}

Owned<trttinode> trttinode::create(tdef* def, RttiKind rtti_kind, RttiDataKind data_kind)
{
    auto node = new_node<trttinode>(rttin);
    node->def = def;
    node->rtti_kind = rtti_kind;
    node->data_kind = data_kind;
    return node;
}

NodePtr trttinode::typecheck()
{
    result_def = void_pointer_def;
    return nullptr;
}

NodePtr trttinode::first_pass()
{
    expected_location = LOC_CREF;
    return nullptr;
}

void trttinode::copy_fields(const tnode& source)
{
    tnode::copy_fields(source);
    const auto& original = as<trttinode>(source);
    def = original.def;
    rtti_kind = original.rtti_kind;
    data_kind = original.data_kind;
}

bool trttinode::compare_fields(const tnode& other) const
{
    const auto& rtti = as<trttinode>(other);
    return def == rtti.def && rtti_kind == rtti.rtti_kind && data_kind == rtti.data_kind;
}

void trttinode::transfer(NodeArchive& archive)
{
    tnode::transfer(archive);
    archive.def(def, def_ref);
    archive.enumeration(rtti_kind, rtti_init);
    if (data_kind != rdk_table)
        archive.refuse();
}

NodePtr init_rtti_address(tdef* def)
{
    return taddrnode::create_internal(trttinode::create(def, rtti_init));
}

NodePtr full_rtti_address(tdef* def, RttiDataKind data_kind)
{
    return taddrnode::create_internal(trttinode::create(def, rtti_full, data_kind));
}
