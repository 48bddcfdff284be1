// Conditional symbols and macros. The initial table and the tables that units export are shared by all modules, so a
// module never changes a macro there: it shadows it with a copy in its own table.

#include "base/messages.h"
#include "base/text/text.h"
#include "symbols/lookup.h"
#include "symbols/module.h"
#include "symbols/syms/simple_symbols.h"

namespace {

// Where this module's changes go. While no module is active, or it has no macro table yet, they go
// to the initial table and so are seen by all modules.
TSymtable* own_macro_table()
{
    return active_module && active_module->local_macro_symtable ? active_module->local_macro_symtable
                                                                : initial_macro_table;
}

// Gives the upper-case form under which macros are stored; messages keep the spelling of the
// source. The number tells which caller passed an empty name.
std::string macro_key(std::string_view name, int64_t error_if_empty)
{
    if (name.empty())
        report_internal_error(error_if_empty);
    return upper_shortstring(name);
}

tmacro& writable_macro(const std::string& key)
{
    TSymtable* table = own_macro_table();
    tmacro* macro = find_macro(key);
    // A macro found in another table is shared, so a copy goes into the own table. `find_macro`
    // searches the module's own table first and from then on finds the copy.
    if (!macro || macro->owner != table) {
        macro = macro ? macro->duplicate_macro() : tmacro::create(key);
        table->add_symbol(macro);
    }
    return *macro;
}

// A compile-time variable is read by compile-time expressions; it is not expanded in the text.
enum MacroRole : uint8_t { role_replaces_text, role_compile_time_variable };

void assign_macro(tmacro& macro, std::string_view name, std::string_view value, MacroRole role)
{
    emit_message(msg::macro_set_to, name, value);
    macro.is_defined = true;
    macro.set_by_compiler = role == role_compile_time_variable;
    macro.value = value;
}

} // namespace

// A macro that was undefined is still returned, with `is_defined` false. Callers must test that
// flag and not only for null.
tmacro* find_macro(std::string_view key)
{
    const thashedident ident(key);
    if (active_module && active_module->local_macro_symtable)
        if (tsym* macro = active_module->local_macro_symtable->find_with_hash(ident))
            return as<tmacro>(macro);
    for (const TSymtable* table : *macro_scope_stack)
        if (tsym* macro = table->find_with_hash(ident))
            return as<tmacro>(macro);
    return nullptr;
}

void define_macro(std::string_view name)
{
    const std::string key = macro_key(name, 2004121202);
    // A macro that is already defined keeps its value, and no copy or message is made.
    if (const tmacro* macro = find_macro(key); macro && macro->is_defined)
        return;
    emit_message(msg::macro_defined, name);
    writable_macro(key).is_defined = true;
}

// The macro stays in the table as undefined instead of being removed. If `DEBUG` comes from the
// initial table, the module gets its own `DEBUG` with `is_defined` false; without that entry the
// search would go on and find the shared one, still defined.
void undefine_macro(std::string_view name)
{
    const std::string key = macro_key(name, 2004121205);
    if (const tmacro* macro = find_macro(key); !macro || !macro->is_defined)
        return;
    emit_message(msg::macro_undefined, name);
    tmacro& macro = writable_macro(key);
    macro.is_defined = false;
    macro.set_by_compiler = false;
    macro.value.clear();
}

// Unlike `define_macro`, this replaces the value of a macro that is already defined. It also
// clears `set_by_compiler`, so a former compile-time variable becomes a text macro again.
void set_macro_value(std::string_view name, std::string_view value)
{
    assign_macro(writable_macro(macro_key(name, 2004121203)), name, value, role_replaces_text);
}

void set_macro_value_as_variable(std::string_view name, std::string_view value)
{
    assign_macro(writable_macro(macro_key(name, 2004121204)), name, value, role_compile_time_variable);
}
