// The table classes, the scope stack, and the start and end of the symbol state.

#include "symbols/symtable.h"

#include <algorithm>

#include "base/messages.h"
#include "base/text/text.h"
#include "symbols/base_types.h"
#include "symbols/def.h"
#include "symbols/module.h"
#include "symbols/symbol.h"

TSymtable::TSymtable(tsymtablekind kind, std::string_view table_name, SymbolList* borrowed)
    : table_kind(kind), name(upper_shortstring(table_name)), declared_name(table_name),
      sym_list(borrowed ? *borrowed : own_symbols)
{
}

// Compares with the module's two unit-level tables only. The table of a class or routine gives
// false even when it lies within this module; `find_unit_symtable` leads from such a table to its
// unit's.
bool TSymtable::belongs_to_current_module() const
{
    return active_module && (this == active_module->global_symtable || this == active_module->local_symtable);
}

void TSymtable::add_symbol(tsym* sym)
{
    // `thashedident` borrows its text, so the copy must outlive the check and must not change with
    // the symbol.
    const std::string key = sym->name; // the check may rename the symbol
    check_duplicate(thashedident(key), sym);
    add_symbol_to_symtable(sym, this);
}

void TSymtable::delete_symbol(tsym* sym)
{
    // Also protects the list, whose `remove` expects the symbol to be in it. Symbols seen through
    // a `with` table belong to the record's table and cannot be deleted here.
    if (sym->owner != this)
        report_internal_error(200611121);
    sym_list.remove(sym);
    sym->owner = nullptr;
}

void TSymtable::add_def(tdef* def)
{
    add_def_to_symtable(def, this);
}

void TSymtable::delete_def(tdef* def)
{
    if (def->owner != this)
        report_internal_error(200611122);
    // It is nearly always one of the newest.
    def_list.erase(std::find(def_list.rbegin(), def_list.rend(), def).base() - 1);
    def->owner = nullptr;
}

void TSymtable::clear_table()
{
    // Clears the table's own list and not `sym_list`, which may be borrowed: emptying a `with`
    // table must leave the members of the record alone.
    own_symbols.clear();
    def_list.clear();
}

// The elements of an enumeration that is declared inside a record are visible where the record is.
void tabstractrecordsymtable::add_def(tdef* def)
{
    // The definition is handed to the table that holds the record, which becomes its owner. A
    // record without an owner yet keeps the enumeration itself.
    if (def->def_kind == dk_enum && owner_def && owner_def->owner)
        owner_def->owner->add_def(def);
    else
        TSymtable::add_def(def);
}

tobjectsymtable::tobjectsymtable(tdef* object, std::string_view table_name, int packing)
    : tabstractrecordsymtable(tabkind_object, table_name, packing)
{
    owner_def = object;
}

tabstractlocalsymtable::tabstractlocalsymtable(tsymtablekind kind, tdef* routine, int nesting_level)
    : tstoredsymtable(kind)
{
    owner_def = routine;
    level = nesting_level;
}

tabstractunitsymtable::tabstractunitsymtable(tsymtablekind kind, std::string_view unit_name, int32_t index)
    : tstoredsymtable(kind, unit_name)
{
    module_index = index;
    level = main_program_level;
}

tmacrosymtable::tmacrosymtable(tsymtablekind kind) : tstoredsymtable(kind)
{
    level = main_program_level;
}

// Shares the symbol list of `members` instead of copying it, so that table must outlive this one,
// and members added later are seen here too. `owner_def` is the opened type, from which
// `context_class_of` takes the class for visibility.
twithsymtable::twithsymtable(tdef* record, std::shared_ptr<tnode> node, TSymtable* members)
    : TSymtable(tabkind_with, {}, &members->sym_list), with_node(std::move(node))
{
    owner_def = record;
}

void twithsymtable::add_def(tdef*)
{
    report_internal_error(200602046);
}

// Climbs from each table to the one that holds its owner. A local of a method goes from the local
// table to the class's table and then to the unit's. A table without an owner, and kinds such as
// `with` that have no place in this chain, are internal errors.
TSymtable* find_unit_symtable(TSymtable* table)
{
    while (table) {
        switch (table->table_kind) {
        case tabkind_global:
        case tabkind_static:
        case tabkind_exportedmacro:
        case tabkind_localmacro: return table;
        case tabkind_object:
        case tabkind_record:
        case tabkind_local:
        case tabkind_parameter: table = table->owner_def ? table->owner_def->owner : nullptr; break;
        default: report_internal_error(200602035);
        }
    }
    report_internal_error(200602034);
}

void add_def_to_symtable(tdef* def, TSymtable* table)
{
    table->def_list.push_back(def);
    def->owner = table;
}

// Makes no check for duplicates; `add_symbol` does that first. The list hashes the name at this
// moment, so a later change of name must go through `change_key`.
void add_symbol_to_symtable(tsym* sym, TSymtable* table)
{
    table->sym_list.add(sym);
    sym->owner = table;
}

// The caller names the table it expects on top, so a push and a pop that do not pair up are
// noticed at once and not as wrong lookups later.
void TSymtablestack::pop_table(const TSymtable* table)
{
    if (tables.empty())
        report_internal_error(200601231);
    if (tables.back() != table)
        report_internal_error(200601232);
    tables.pop_back();
}

TSymtable* TSymtablestack::top_table() const
{
    if (tables.empty())
        report_internal_error(200601233);
    return tables.back();
}

void start_symbol_tables()
{
    // `lookup_symbol` and `lookup_type_symbol` dereference this pointer, so a stack has to be set
    // before the first lookup.
    scope_stack = nullptr;
    system_unit_table = nullptr;
    root_class_def = root_interface_def = nullptr;
    guid_record_def = nullptr;
    error_symbol = arena_new<terrorsym>();
    error_def = arena_new<terrordef>(dk_error);
    initial_macro_table = tmacrosymtable::create(tabkind_localmacro);
    macro_scope_stack = arena_new<TSymtablestack>();
    // With the initial table on the stack, `find_macro` reaches it even when no module is active.
    macro_scope_stack->push_table(initial_macro_table);
}

void stop_symbol_tables()
{
    macro_scope_stack = nullptr;
    initial_macro_table = nullptr;
}
