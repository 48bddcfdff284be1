// The default units and the `uses` clause.
#include "parser/module/uses_clause.h"

#include "base/files/file_names.h"
#include "base/messages.h"
#include "base/text/text.h"
#include "parser/expression/expression.h"
#include "parser/module/system_unit.h"
#include "parser/module/unit_module.h"
#include "parser/parser_base.h"
#include "scanner/scanner.h"

#include <algorithm>

namespace {

// Longer names are cut to this length without a message, so two names that differ only behind it
// count as the same unit.
constexpr size_t max_unit_name_length = 127;

bool uses_dwarf()
{
    return dbg_info.id == dbg_dwarf2 || dbg_info.id == dbg_dwarf3;
}

// The units of -Sk cannot be asked of themselves, nor of the default units that they use.
bool is_below_compatibility_units(std::string_view name)
{
    return name == "VLTYLIX" || name == "DYNLIBS" || name == "OMNAR" || name == "DOVRIN";
}

// The order is both the loading order and the scope order, since each unit is loaded and pushed
// before the next. A program with heap tracing and line info under stabs gets "tarvik", then
// "lineinfo"; a unit gets neither, as only the main module brings them.
std::vector<std::string> default_units_after_system(const tmodule& module)
{
    std::vector<std::string> names;
    if (!module.module_is_unit) {
        // The heap tracer goes on top of the heap that it finds, the C library's too, so that one starts first.
        if (active_settings.has(gs_valgrind))
            names.emplace_back("cmem");
        if (active_settings.has(gs_heap_trace))
            names.emplace_back("tarvik");
        if (active_settings.has(gs_line_info))
            names.emplace_back(dbg_info.id == dbg_stabs ? "lineinfo" : "morvek");
    }
    if (active_settings.has(df_array_of_const))
        names.emplace_back("omnar");
    if (active_settings.has(df_mac))
        names.emplace_back("dovrin");
    if (active_settings.has(gs_load_vltylix) && !is_below_compatibility_units(module.module_name))
        names.insert(names.end(), {"vltylix", "dynlibs"});
    return names;
}

void import_macros(const tmodule& unit)
{
    if (active_settings.has(df_mac) && unit.global_macro_symtable)
        macro_scope_stack->push_table(unit.global_macro_symtable);
}

// False means that loading compiled `module` itself to its end, so the caller must stop without
// touching its uses list. The entry is therefore taken by index and fetched again after the load,
// not held by reference across it.
bool load_used_unit(tmodule& module, size_t use_index)
{
    tmodule& unit = *module.uses_list[use_index].module;
    load_unit(unit);
    if (module.state == mls_compiled)
        return false;
    unit.add_dependent_unit(module);
    tused_unit& use = module.uses_list[use_index];
    use.record_checksums();
    use.used_sym->module = &unit;
    import_macros(unit);
    return true;
}

bool is_used_already(const tmodule& module, std::string_view upper_name)
{
    return std::any_of(module.uses_list.begin(), module.uses_list.end(),
                       [&](const tused_unit& use) { return use.module->module_name == upper_name; });
}

void parse_used_unit(tmodule& module)
{
    // Both spellings and the position are taken before the identifier is accepted, as that moves
    // the scanner on to the next token.
    std::string name = token_text.substr(0, max_unit_name_length);
    std::string spelled_name = token_text_as_written.substr(0, max_unit_name_length);
    const tfileposition position = active_token_position;
    expect_token(tk_id);
    std::string source_name;
    if (!active_settings.has(df_tp) && accept_token(tk_op_in))
        source_name = fix_file_name(parse_constant_string());

    // The replacement comes before the duplicate check. In a program that already got "morvek" by
    // default, `uses lineinfo` under DWARF is thus reported as a duplicate.
    if (name == "LINEINFO") {
        emit_message(msg::lineinfo_loaded_manually);
        if (uses_dwarf())
            name = spelled_name = "MORVEK";
    } else if (name == "OMNAR") {
        emit_message(msg::omnar_loaded_manually);
    }
    // A duplicate is reported and left out, and the clause goes on with the next name.
    if (name == module.module_name || is_used_already(module, name)) {
        emit_message_at(position, msg::duplicate_identifier, name);
        return;
    }
    tmodule& unit = find_or_register_unit(module, spelled_name, source_name);
    // The symbol has no module yet; load_used_unit sets it once the unit is loaded.
    tunitsym* symbol = tunitsym::create(spelled_name, nullptr);
    symbol->decl_pos = position;
    module.local_symtable->add_symbol(symbol);
    module.add_used_unit(unit, uses_named, symbol);
}

} // namespace

bool add_default_unit(const std::string& name)
{
    tmodule& module = *active_module;
    tmodule& unit = find_or_register_unit(module, name);
    tunitsym* symbol = tunitsym::create(name, &unit);
    symbol->increment_ref_count();
    module.local_symtable->add_symbol(symbol);
    module.add_used_unit(unit, uses_implied, symbol);
    // The unit just added is the last entry, hence the index.
    if (!load_used_unit(module, module.uses_list.size() - 1))
        return false;
    scope_stack->push_table(unit.global_symtable);
    module.update_unit_map();
    return true;
}

bool add_default_units()
{
    tmodule& module = *active_module;
    if (active_settings.has(ms_compile_system)) {
        system_unit_table = module.local_symtable;
        register_internal_routines();
        create_base_types();
        return true;
    }
    if (!add_default_unit("system"))
        return false;
    // add_default_unit has just pushed the system unit's table, so it is on top. This must be read
    // before the next default unit covers it.
    system_unit_table = scope_stack->top_table();
    load_base_types();
    const std::vector<std::string> names = default_units_after_system(module);
    // Stops at the first unit whose loading finished this module.
    return std::all_of(names.begin(), names.end(), add_default_unit);
}

void add_units_from_option()
{
    for (const std::string_view name : split_text(autoload_units, ',')) {
        // An empty name ends the list, so names behind it are not added.
        if (name.empty())
            break;
        add_default_unit(std::string(name));
    }
}

bool parse_uses_clause()
{
    if (!accept_token(tk_uses))
        return true;
    tmodule& module = *active_module;
    // Entries before this one are loaded already: the default units and, in the implementation,
    // those of the interface. With two default units, the interface clause starts at index 2.
    const size_t first = module.uses_list.size();
    // The whole clause is registered before any unit is loaded, so a load that comes back to this
    // module finds its list complete.
    do
        parse_used_unit(module);
    while (accept_token(tk_comma));
    if (!module.in_interface_part)
        module.all_uses_known = true;

    for (size_t index = first; index < module.uses_list.size(); ++index)
        if (!load_used_unit(module, index))
            return false;
    // A directive behind the semicolon may ask what the units declare.
    enter_used_units();
    expect_token(tk_semicolon);
    return true;
}

// The scopes are opened only when all units are loaded: loading one may have given an earlier one a new table.
void enter_used_units()
{
    // Starting from an empty stack keeps the default units, pushed while they were loaded, from
    // being there twice. Later units lie on top and hide equal names of earlier ones.
    scope_stack->clear_stack();
    for (const tused_unit& use : active_module->uses_list)
        scope_stack->push_table(use.module->global_symtable);
    active_module->update_unit_map();
}

// Runs at the end of the unit, when the flag shows whether variants were used. Nothing is loaded
// if the VARIANTS unit is already known.
void check_implicit_variants()
{
    const tmodule& module = *active_module;
    if (!module.module_flags.has(uf_uses_variants) || module.module_name == "VARUTILS" ||
        active_settings.has(ms_compile_system) || find_unit_by_name("VARIANTS"))
        return;
    emit_message(msg::implicit_variants_unit);
    add_default_unit("variants");
}
