// Making, copying, storing and printing calls. Their passes are in call_typecheck.cpp and call_first_pass.cpp.
#include "nodes/call/call_node.h"

#include "base/messages.h"
#include "base/text/text.h"
#include "nodes/basic_nodes.h"
#include "nodes/node_archive.h"
#include "nodes/node_printer.h"
#include "nodes/passes.h"
#include "symbols/def_compare.h"
#include "symbols/param_manager.h"
#include "symbols/symtable.h"

// Set for the duration of tcallnode::typecheck and then restored, so after a nested call in an
// argument it names the outer call again.
tcallnode* current_call_node = nullptr;

namespace {

// The block is created by the first statement added. The end of an existing block is looked up
// each time, because a pass in between may have freed the statement that was last.
void append_checked(NodePtr& block, NodePtr statement)
{
    tstatementnode* last = nullptr;
    if (block)
        last = find_last_statement(*as<tblocknode>(block));
    else
        block = typechecked(create_statement_block(last));
    // The block may already have had its type check, so each statement gets its own before it is
    // attached.
    append_statement(last, typechecked(std::move(statement)));
}

// The system unit enters a helper under its lower-case name, out of reach of programs, once it has read the body.
tprocsym* find_helper(std::string_view name)
{
    tsym* symbol = system_unit_table->find_by_key(name);
    // While the system unit itself is compiled, a helper whose body has not been read yet is still
    // known under its ordinary upper-case key.
    if (!symbol && active_settings.has(ms_compile_system))
        symbol = system_unit_table->find_by_key(upper_shortstring(name));
    // The message is fatal, so the cast below does not see a null symbol or one of another kind.
    if (!symbol || symbol->sym_kind != symkind_proc)
        emit_message(msg::unknown_compilerproc, name);
    return as<tprocsym>(symbol);
}

} // namespace

// The parameters must already be chained last argument first. `routine` stays null, which makes
// the type check resolve the overload, and the result counts as used until a caller clears that
// flag.
Owned<tcallnode> tcallnode::create(NodePtr parameters, tprocsym* symbol, TSymtable* table, NodePtr method_pointer,
                                   CallNodeFlags flags)
{
    auto node = new_node<tcallnode>(calln, std::move(parameters));
    node->routine_symbol = symbol;
    node->table = table;
    node->method_pointer = std::move(method_pointer);
    node->call_flags = flags | CallNodeFlags{cnf_result_used};
    return node;
}

// There is no symbol here; the type check takes `routine` from the type of the procedure variable
// in `right`.
Owned<tcallnode> tcallnode::create_procvar_call(NodePtr parameters, NodePtr procvar)
{
    auto node = new_node<tcallnode>(calln, std::move(parameters), std::move(procvar));
    node->call_flags = {cnf_result_used};
    return node;
}

Owned<tcallnode> create_helper_call(std::string_view name, NodePtr parameters)
{
    tprocsym* helper = find_helper(name);
    return tcallnode::create(std::move(parameters), helper, helper->owner);
}

// The given type replaces the declared one without any conversion. It suits helpers that return
// data whose real type only the caller knows.
Owned<tcallnode> create_helper_call_with_result(std::string_view name, NodePtr parameters, tdef* result_def)
{
    auto call = create_helper_call(name, std::move(parameters));
    call->forced_result_def = result_def;
    call->call_flags.add(cnf_result_def_given);

    // Caller and helper must agree on how the result travels.
    const tprocdef& helper = *call->routine_symbol->procdef_list.front();
    // If the given type travelled through a hidden parameter and the declared one did not, the
    // caller would pass an address that the helper does not expect. The first overload is taken as
    // the helper.
    if (parameter_manager->result_in_hidden_param(result_def, helper.calling_convention) !=
        parameter_manager->result_in_hidden_param(helper.result_def, helper.calling_convention))
        report_internal_error(200108291);
    return call;
}

int tcallnode::count_visible_parameters() const
{
    int count = 0;
    // An argument without a symbol belongs to a call that has not been resolved yet, and counts as
    // visible.
    for (const tcallparanode* argument = parameters(); argument; argument = argument->next())
        count += argument->symbol && argument->symbol->is_hidden() ? 0 : 1;
    return count;
}

void tcallnode::add_init_statement(NodePtr statement)
{
    append_checked(init_block, std::move(statement));
}

void tcallnode::add_cleanup_statement(NodePtr statement)
{
    append_checked(cleanup_block, std::move(statement));
}

// In the order of execution, so that temporaries are created before they are used and deleted after.
void tcallnode::copy_fields(const tnode& source)
{
    const auto& original = as<tcallnode>(source);
    init_block = duplicate_or_null(original.init_block);
    tbinarynode::copy_fields(source);
    method_pointer = duplicate_or_null(original.method_pointer);
    cleanup_block = duplicate_or_null(original.cleanup_block);
    result_destination = duplicate_or_null(original.result_destination);

    routine_symbol = original.routine_symbol;
    table = original.table;
    routine = original.routine;
    forced_result_def = original.forced_result_def;
    call_flags = original.call_flags;
    // Only the pointers are copied, so a change to one of these symbols shows in all copies of the
    // call.
    varargs_symbols = original.varargs_symbols;
    pushed_parameter_size = original.pushed_parameter_size;
}

bool tcallnode::compare_fields(const tnode& other) const
{
    const auto& call = as<tcallnode>(other);
    // Two given types are compared as types, not as pointers. If just one call has a given type,
    // the pointers differ and so do the calls.
    const bool same_result = forced_result_def && call.forced_result_def
                                 ? are_defs_equal(forced_result_def, call.forced_result_def)
                                 : forced_result_def == call.forced_result_def;
    return routine_symbol == call.routine_symbol && routine == call.routine && same_result &&
           tbinarynode::compare_fields(other) && nodes_equal(method_pointer, call.method_pointer);
}

// The same sequence serves for writing and for reading, so a field added here must keep one fixed
// place in it.
void tcallnode::transfer(NodeArchive& archive)
{
    archive.node(init_block);
    archive.node(method_pointer);
    archive.node(cleanup_block);
    archive.node(result_destination);
    tbinarynode::transfer(archive);
    archive.symbol(routine_symbol, routine_symbol_ref);
    archive.def(routine, routine_ref);
    archive.small_set(call_flags);

    // These symbols were made for this one call and appear in no parameter list, so
    // relink_parameters could not restore them.
    if (!varargs_symbols.empty())
        archive.refuse();
    // The table and the argument symbols are not stored. They are derived again once the
    // references to the symbol and the routine have been resolved.
    if (archive.action == NodeArchive::resolving_unitrefs) {
        table = routine_symbol ? routine_symbol->owner : nullptr;
        relink_parameters();
    }
}

// Restores the symbol of each argument by position. With three parameters the first link gets
// para_list[2], the next para_list[1] and the last para_list[0]. The chain must therefore have its
// hidden parameters and still be in declaration order, as it is before order_parameters.
void tcallnode::relink_parameters()
{
    if (!routine)
        report_damaged_unit_file();
    tnode* link = left.get();
    for (size_t i = routine->para_list.size(); i > 0; --i) {
        if (!link || link->kind != callparan)
            report_damaged_unit_file();
        auto& argument = as<tcallparanode>(*link);
        argument.symbol = routine->para_list[i - 1];
        link = argument.right.get();
    }
    // Links left over mean that the stored chain and the routine disagree, just as a chain that is
    // too short does.
    if (link)
        report_damaged_unit_file();
}

void tcallnode::print_node_data(NodePrinter& out) const
{
    // Only a tprocdef has a full name. The type of a procedure variable falls through to the
    // symbol, which is null for such a call and prints as <nil>.
    if (routine && routine->def_kind == dk_proc)
        out.line("proc = " + as<tprocdef>(routine)->get_full_procedure_name(hidden_shown));
    else
        out.line("proc = " + (routine_symbol ? routine_symbol->name : "<nil>"));

    const auto print_part = [&](std::string_view caption, const NodePtr& part) {
        if (!part)
            return;
        out.line(caption);
        out.tree(part);
    };
    print_part("methodpointer =", method_pointer);
    print_part("callinitblock =", init_block);
    print_part("callcleanupblock =", cleanup_block);
    print_part("right =", right);
    print_part("left =", left);
}
