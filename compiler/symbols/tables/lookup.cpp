// Name lookup. It runs for every identifier, so a search hashes the name once and allocates nothing.

#include "symbols/lookup.h"

#include "base/messages.h"
#include "symbols/def_utils.h"
#include "symbols/module.h"
#include "symbols/procinfo.h"
#include "symbols/symbol.h"

namespace {

// Books the use through `mark_symbol_used`, which looks at the symbol's owner, but returns the
// table that was searched. The two differ for a `with` scope: its table borrows the record's
// symbol list, so the caller gets the `with` table while `sym->owner` stays the record's table.
LookupResult count_use(tsym* sym, TSymtable* table)
{
    mark_symbol_used(sym);
    return {sym, table};
}

LookupResult count_use_in_scope(tsym* sym, TSymtable* table)
{
    // The flag goes on the routine being compiled, and only when the name was found in a static
    // table. Outside a routine there is nothing to flag.
    if (active_procedure_info && table->table_kind == tabkind_static)
        active_procedure_info->flags.add(rf_static_table_used);
    return count_use(sym, table);
}

/// A `with` over a class of this module reaches the protected members of its ancestors, as a qualified name would.
const tobjectdef* context_class_of(const TSymtable& scope, const tobjectdef* method_class)
{
    const tdef* opened = scope.owner_def;
    // Only a class whose definition stands directly in one of the current module's two unit-level
    // tables replaces the method's class. For any other scope, visibility is judged from the
    // method alone.
    if (scope.table_kind == tabkind_with && has_def_kind(opened, dk_object) &&
        opened->owner->belongs_to_current_module())
        return as<tobjectdef>(opened);
    return method_class;
}

/// Members and parameters are no types, except for the type parameters of a generic.
bool may_declare_types(const TSymtable& scope)
{
    constexpr enum_set<tsymtablekind> data_scopes = {tabkind_object, tabkind_record, tabkind_parameter};
    return !data_scopes.has(scope.table_kind) ||
           (scope.owner_def && scope.owner_def->def_options.has_any({df_generic_template, df_specialisation}));
}

// Searches the class first and then its ancestors, so a handler in a descendant is found before an
// inherited one. Within one class the first match in definition order wins. A null `object` gives
// an empty result, and a use is counted only for the method returned.
template <typename Predicate>
MessageHandler lookup_message_method(const tobjectdef* object, Predicate handles)
{
    for (; object; object = object->parent)
        for (tdef* def : object->member_table->def_list)
            if (def->def_kind == dk_proc && handles(*as<tprocdef>(def)))
                return {count_use(as<tprocdef>(def)->proc_sym, object->member_table), as<tprocdef>(def)};
    return {};
}

} // namespace

// Null outside a routine and in a routine that belongs to no class; callers pass that null on to
// the visibility checks.
tobjectdef* current_method_class()
{
    const tprocdef* routine = active_procedure_info ? active_procedure_info->procdef : nullptr;
    return routine ? routine->owner_class : nullptr;
}

// Counts a use of the symbol and, if it stands in the global table of another module, also a use
// of that unit by the active module. Symbols without an owner, or in tables of other kinds, count
// for themselves only.
void mark_symbol_used(tsym* sym)
{
    sym->increment_ref_count();
    if (!active_module || !sym->owner || sym->owner->table_kind != tabkind_global ||
        sym->owner->belongs_to_current_module())
        return;
    // A negative index becomes a huge number here, so the range checks below catch it as well.
    const auto index = static_cast<size_t>(sym->owner->module_index);
    // The map may be older than the unit it is asked about. It is brought up to date once; an
    // index that is still outside is an internal error and not a write past the end.
    if (index >= active_module->loaded_unit_map.size())
        active_module->update_unit_map();
    if (index >= active_module->loaded_unit_map.size())
        report_internal_error(200501152);
    ++active_module->loaded_unit_map[index].ref_count;
}

// The first visible match ends the search. A match that is not visible is passed over and the
// search goes on in the remaining scopes, so an inaccessible member does not hide an accessible
// symbol further on. An empty result means that nothing was found; no message is given here.
LookupResult lookup_symbol(std::string_view key)
{
    const thashedident ident(key);
    const tobjectdef* method_class = current_method_class();
    for (TSymtable* scope : *scope_stack) {
        tsym* sym = scope->find_with_hash(ident);
        if (sym && sym->is_visible_from(context_class_of(*scope, method_class), method_class))
            return count_use_in_scope(sym, scope);
    }
    return {};
}

LookupResult lookup_type_symbol(std::string_view key)
{
    const thashedident ident(key);
    const tobjectdef* method_class = current_method_class();
    for (TSymtable* scope : *scope_stack) {
        tsym* sym = may_declare_types(*scope) ? scope->find_with_hash(ident) : nullptr;
        // Parameters and fields are skipped by kind too, because the scopes of a generic pass
        // `may_declare_types` and hold them beside the type parameters.
        if (!sym || sym->sym_kind == symkind_paravar || sym->sym_kind == symkind_fieldvar)
            continue;
        // Visibility is checked only while a routine is being compiled.
        if (!active_procedure_info || sym->is_visible_from(method_class, method_class))
            return count_use_in_scope(sym, scope);
    }
    return {};
}

// The global table goes first. The local table is searched only for the module being compiled, so
// the private symbols of another unit are not found through its name.
LookupResult lookup_in_unit(const tmodule* module, std::string_view key)
{
    for (TSymtable* table : {module->global_symtable, module == active_module ? module->local_symtable : nullptr})
        if (tsym* sym = table ? table->find_by_key(key) : nullptr)
            return count_use_in_scope(sym, table);
    return {};
}

// A member that is not visible from `context_class` does not stop the walk, so a visible one of
// the same name in an ancestor can still be found. The result carries the table of the class that
// holds the member, which may be an ancestor's.
LookupResult lookup_class_member(const tobjectdef* object, const tobjectdef* context_class, std::string_view key)
{
    const thashedident ident(key);
    for (; object; object = object->parent) {
        tsym* member = object->member_table->find_with_hash(ident);
        if (member && member->is_visible_from(context_class, current_method_class()))
            return count_use(member, object->member_table);
    }
    return {};
}

MessageHandler lookup_message_method_by_number(const tobjectdef* object, int32_t number)
{
    return lookup_message_method(object, [number](const tprocdef& method) {
        // The option is tested first, since a number means something only for a method that was
        // declared with one.
        return method.proc_options.has(po_message_number) && method.message_number == number;
    });
}

MessageHandler lookup_message_method_by_name(const tobjectdef* object, std::string_view text)
{
    return lookup_message_method(object, [text](const tprocdef& method) {
        return method.proc_options.has(po_message_string) && method.message_string == text;
    });
}

// Unlike `lookup_class_member`, this ignores visibility and counts no use, so it suits questions
// about a class that are no references in the source.
tsym* find_class_member(const tobjectdef* object, std::string_view key)
{
    const thashedident ident(key);
    for (; object; object = object->parent)
        if (tsym* member = object->member_table->find_with_hash(ident))
            return member;
    return nullptr;
}

tpropertysym* find_default_property(const tobjectdef* object)
{
    tpropertysym* found = nullptr;
    // The walk ends after the nearest class that has a default property, so a descendant's
    // replaces an inherited one. The inner loop runs to its end: among several in one class the
    // last is returned.
    for (; object && !found; object = object->parent)
        for (tsym* member : object->member_table->sym_list)
            if (member->sym_kind == symkind_property && as<tpropertysym>(member)->prop_options.has(pp_default))
                found = as<tpropertysym>(member);
    return found;
}

// Never returns null: a system unit that is not loaded, a missing name and a symbol that is no
// type all end in the exception. Counts no use.
ttypesym* find_system_type(std::string_view key)
{
    tsym* sym = system_unit_table ? system_unit_table->find_by_key(key) : nullptr;
    if (!sym || sym->sym_kind != symkind_type) {
        emit_message(msg::system_type_missing, key);
        throw ECompilerAbort(); // even if a message file has made it a mere error
    }
    return as<ttypesym>(sym);
}
