// The start-up tables. All are made of 32-bit words.
#include "parser/module/module_tables.h"

#include "asm/asm_data.h"
#include "base/settings.h"
#include "base/text/text.h"
#include "base/version.h"
#include "codegen/tables/resource_strings.h"
#include "symbols/def.h"
#include "symbols/module.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"

#include <algorithm>

namespace {

constexpr int resource_pointer_count = 32;

TAsmList& global_data()
{
    return active_asm_data->lists[al_globals];
}

void start_data_symbol(std::string_view name, int32_t alignment, int32_t size = 0)
{
    maybe_start_smartlink_piece(global_data());
    new_section(global_data(), sk_data, name, sord_normal, alignment);
    global_data().concat(create_global_symbol_item_by_name(name, st_data, size));
}

void write_table(std::string_view name, TAsmList& words)
{
    start_data_symbol(name, target_pointer_size);
    global_data().concat_list(words);
    global_data().concat(create_symbol_end_by_name(name));
}

void write_counted_table(std::string_view name, int32_t count, TAsmList& words)
{
    words.insert_first(create_const_32bit(count));
    write_table(name, words);
}

/// The units that an image holds but does not start itself: those that a package offers to its users.
using StartedElsewhere = std::span<const tmodule* const>;

bool is_in(StartedElsewhere modules, const tmodule* module)
{
    return std::find(modules.begin(), modules.end(), module) != modules.end();
}

// The used units in the order of their initialisation, then the main module.
std::vector<const tmodule*> program_modules(StartedElsewhere started_elsewhere)
{
    std::vector<const tmodule*> modules;
    for (const tmodule* module : used_units_list)
        if (!is_in(started_elsewhere, module))
            modules.push_back(module);
    modules.push_back(active_module);
    return modules;
}

TaiPtr address_or_nil(const tmodule& module, UnitFileFlag flag, std::string_view prefix)
{
    if (!module.module_flags.has(flag))
        return create_const_32bit(0);
    return create_const_symbol_by_name(module_symbol_name(module, prefix));
}

void write_init_final_table(StartedElsewhere started_elsewhere, std::string_view after_system,
                            std::string_view last_stop)
{
    TAsmList words;
    int32_t count = 0;
    words.concat(create_const_32bit(0)); // where the library counts the modules that it has initialised
    for (const tmodule* module : program_modules(started_elsewhere)) {
        if (module->module_flags.has_any({uf_init, uf_finalize})) {
            words.concat(address_or_nil(*module, uf_init, init_symbol_prefix));
            words.concat(address_or_nil(*module, uf_finalize, finalize_symbol_prefix));
            ++count;
        }
        if (!after_system.empty() && module->global_symtable == system_unit_table) {
            words.concat(create_const_symbol_by_name(after_system));
            words.concat(create_const_32bit(0));
            ++count;
        }
    }
    if (!last_stop.empty()) {
        words.concat(create_const_32bit(0));
        words.concat(create_const_symbol_by_name(last_stop));
        ++count;
    }
    write_counted_table("INITFINAL", count, words);
}

void write_threadvar_tables(StartedElsewhere started_elsewhere)
{
    if (target_has(tf_section_threadvars))
        return;
    TAsmList words;
    int32_t count = 0;
    for (const tmodule* module : program_modules(started_elsewhere)) {
        if (!module->module_flags.has(uf_threadvars))
            continue;
        words.concat(create_const_symbol_by_name(module_symbol_name(*module, threadvar_list_prefix)));
        ++count;
    }
    write_counted_table("VLT_THREADVARTABLES", count, words);
}

void write_resourcestring_tables(StartedElsewhere started_elsewhere)
{
    TAsmList words;
    int32_t count = 0;
    for (const auto& module : loaded_module_list) {
        if ((!module->global_symtable && module.get() != active_module) || is_in(started_elsewhere, module.get()))
            continue;
        if (!module->module_flags.has(uf_has_resourcestrings))
            continue;
        words.concat(create_const_symbol_by_name(module_symbol_name(*module, resource_string_prefix, "START")));
        words.concat(create_const_symbol_by_name(module_symbol_name(*module, resource_string_prefix, "END")));
        ++count;
    }
    write_counted_table("VLT_RESOURCESTRINGTABLES", count, words);
}

void write_setting(std::string_view name, std::unique_ptr<tai_const> value)
{
    const int32_t size = value->get_const_size();
    start_data_symbol(name, size, size);
    global_data().concat(std::move(value));
}

void write_version_and_sizes()
{
    maybe_start_smartlink_piece(global_data());
    new_section(global_data(), sk_vlt, "version", sord_normal, 0);
    global_data().concat(create_align(const_alignment_for_size(32)));
    global_data().concat(create_tai_string(concat_text({"VLT ", full_version_string, " [", build_date_string, "] for ",
                                                        target_cpu_name, " - ", active_target_record.short_name})));
    if (!target_has(tf_no_generic_stack_check))
        write_setting("__stklen", create_const_32bit(stack_size));
    write_setting("__heapsize", create_const_32bit(heap_size));
    write_setting("__vlt_valgrind", create_const_8bit(active_settings.has(gs_valgrind)));
}

void write_resource_location(StartedElsewhere started_elsewhere)
{
    if (res_info.id != rescompiler_elf)
        return;
    bool has_resources = false;
    for (const tmodule* module : program_modules(started_elsewhere))
        has_resources = has_resources || module->module_flags.has(uf_has_resourcefiles);

    TAsmList location;
    location.concat(has_resources ? create_const_symbol_by_name("VLT_RESSYMBOL") : create_const_32bit(0));
    write_table("VLT_RESLOCATION", location);
    if (!has_resources)
        return;
    // The resource tool fills these in after linking.
    new_section(global_data(), sk_vlt, "resptrs", sord_normal, target_pointer_size);
    global_data().concat(create_global_symbol_item_by_name("VLT_RESSYMBOL", st_data));
    for (int i = 0; i < resource_pointer_count; ++i)
        global_data().concat(create_const_32bit(0));
}

void list_thread_variables(const TSymtable& table, TAsmList& words)
{
    for (tsym* symbol : table.sym_list) {
        if (symbol->sym_kind != symkind_staticvar)
            continue;
        auto& variable = as<tstaticvarsym>(*symbol);
        if (variable.var_options.has(vo_thread_var)) {
            words.concat(create_const_symbol_by_name(variable.get_assembler_name()));
            words.concat(create_const_32bit(variable.get_var_size()));
        }
    }
}

} // namespace

std::string module_symbol_name(const tmodule& module, std::string_view prefix, std::string_view suffix)
{
    return make_mangled_name(prefix, module.global_symtable ? module.global_symtable : module.local_symtable, suffix);
}

void write_data_block(std::string_view name, int32_t bytes)
{
    TAsmList words;
    for (int32_t offset = 0; offset < bytes; offset += target_pointer_size)
        words.concat(create_const_32bit(0));
    write_table(name, words);
}

void write_data_word(std::string_view name)
{
    write_data_block(name, target_pointer_size);
}

void write_threadvar_list()
{
    if (target_has(tf_section_threadvars))
        return;
    tmodule& module = *active_module;
    TAsmList words;
    for (const TSymtable* table : module.own_tables())
        list_thread_variables(*table, words);
    if (words.is_asm_list_empty())
        return;
    words.concat(create_const_32bit(0));
    write_table(module_symbol_name(module, threadvar_list_prefix), words);
    module.module_flags.add(uf_threadvars);
}

void write_program_tables(std::span<const tmodule* const> started_elsewhere, std::string_view after_system,
                          std::string_view last_stop)
{
    write_init_final_table(started_elsewhere, after_system, last_stop);
    write_threadvar_tables(started_elsewhere);
    write_resourcestring_tables(started_elsewhere);
    write_version_and_sizes();
    write_resource_location(started_elsewhere);
}
