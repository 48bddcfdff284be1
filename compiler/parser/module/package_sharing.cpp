// A package holds a run-time library of its own, started when the package is loaded, and exports it with the units
// that it contains. A program that takes units from it must agree with it on what crosses between them:
// - one run-time library: an exception raised on one side is caught on the other, `ExitCode`, `InOutRes` and the
//   standard files are one, and so is `TObject`. So the program takes the run-time units from the package as well,
//   through copies of their unit files that the package writes beside its own units. Such a program has no system
//   unit of its own: the image gets an entry of its own, starts its own units, and hands the package's library the
//   table of them, so that they are finalised, by whichever road the program ends, before the package's own. So does
//   a library or package built on the package, whose units end before those of the images that it stands on;
// - memory: a string made on one side is freed on the other. With one run-time library there is one heap. A program
//   that still has a system unit of its own, because it found only the installed unit files, gives up its heap right
//   after its system unit has started, before any other unit allocates, and takes the package's memory manager. Of
//   several packages the first lends its heap to the program and to the others, whose system units have allocated
//   nothing yet either; a package built on another takes that one's when it is loaded;
// - identity: a class made on one side is tested with `is` on the other, so the type tables of the exported units
//   exist once, in the package, and the program imports them by name, as it imports the units' variables.
// The trap is the program's own data. A VMT of a class derived from a packaged one, the type information of a
// record with a packaged field, or a typed constant that holds the address of a packaged variable, holds an address
// in the package, which the loader cannot fill in; the start routine does, and the section of each such word becomes
// writable.
#include "parser/module/package_sharing.h"

#include "arm/package_start.h"
#include "asm/asm_data.h"
#include "asm/imported_data.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/target_info.h"
#include "base/text/text.h"
#include "codegen/tables/resource_strings.h"
#include "link/import_export.h"
#include "parser/module/module_tables.h"
#include "parser/types/type_tables.h"
#include "symbols/module.h"
#include "symbols/symbol.h"

#include <algorithm>

namespace {

constexpr std::string_view heap_export_prefix = "VLT_PACKAGE_MEMORYMANAGER_";
// The head of the list of images, programs and libraries, whose units the package's library finalises at the end.
constexpr std::string_view users_export_prefix = "VLT_PACKAGE_USERS_";
constexpr std::string_view users_stop_name = "VLT_PACKAGE_USERS_STOP";
// Where an image that takes the library from a package links its table into that list.
constexpr std::string_view users_node_name = "VLT_PACKAGE_USER";
constexpr std::string_view unit_table_name = "INITFINAL";
// A word that a package exports for each unit that it offers, named after the unit's interface.
constexpr std::string_view interface_export_prefix = "VLT_PACKAGE_INTERFACE_";
constexpr int checksum_digits = 8;
// A rewritten unit file names its package's import library so.
constexpr std::string_view import_library_prefix = "imp";

// Each package names its memory manager apart, since a program may take units from several.
std::string package_heap_name(std::string_view package_name)
{
    return std::string(heap_export_prefix) + upper_shortstring(package_name);
}

bool same_package(std::string_view one, std::string_view other)
{
    return upper_shortstring(one) == upper_shortstring(other);
}

// In the order in which the module first took a unit from each.
std::vector<std::string> packages_taken_from;

void note_package_of(const tmodule& unit)
{
    for (const tlinkcontaineritem& library : unit.link_unit_shared_libs) {
        if (!library.link_flags.has(link_shared) || !library.name.starts_with(import_library_prefix))
            continue;
        std::string package = library.name.substr(import_library_prefix.size());
        if (unit.module_name == "SYSTEM")
            note_runtime_package(package);
        if (std::find(packages_taken_from.begin(), packages_taken_from.end(), package) == packages_taken_from.end())
            packages_taken_from.push_back(std::move(package));
    }
}

tstaticvarsym& system_memory_manager()
{
    tsym* symbol = system_unit_table->find_by_key("MEMORYMANAGER");
    if (!symbol || symbol->sym_kind != symkind_staticvar)
        report_internal_error(202612291);
    return *as<tstaticvarsym>(symbol);
}

// The lists that hold the program's data; code and its literals are left out, as they load the slots themselves.
constexpr tasmlistkind data_lists[] = {al_globals, al_const, al_typedconsts, al_rotypedconsts, al_rtti};

// Marks each word of data that names an imported table, and makes its section writable.
std::vector<ImportedWord> find_imported_words()
{
    std::vector<ImportedWord> words;
    for (tasmlistkind kind : data_lists) {
        TAsmList& list = active_asm_data->lists[kind];
        tai_section* section = nullptr;
        for (tai* item = list.first->next; item; item = item->next) {
            if (auto* start = item_if<tai_section>(item))
                section = start;
            auto* word = item_if<tai_const>(item);
            if (!word || word->const_kind != ck_32bit || !is_imported_data(word->symbol))
                continue;
            if (word->end_symbol)
                report_internal_error(202612292);
            if (section && (section->section_kind == sk_rodata || section->section_kind == sk_rodata_norel))
                section->section_kind = sk_data;
            TAsmLabel* place = active_asm_data->get_data_label();
            list.insert_before(create_label_item(place), item);
            // Until then the word holds the slot's address.
            word->symbol = import_slot(*word->symbol);
            words.push_back({place, word->symbol, static_cast<int32_t>(word->symbol_offset)});
        }
    }
    return words;
}

struct HeapHandover {
    std::vector<std::string> slots; // of the packages' memory managers: the first one's is taken, the others get it
    std::string own_heap;           // the memory manager that takes the first one's; empty if the module has none
};

HeapHandover plan_heap_handover(const std::string& system_heap)
{
    HeapHandover plan;
    if (active_module->module_is_unit)
        return plan;
    if (!runtime_taken_from_package()) {
        plan.own_heap = system_heap;
        for (const std::string& package : packages_taken_from)
            plan.slots.push_back(import_slot_name(package_heap_name(package)));
        return plan;
    }
    // The package that the run-time library comes from counts as the first.
    plan.slots.push_back(import_slot_name(package_heap_name(runtime_package_name())));
    if (active_module->is_package) {
        plan.own_heap = package_heap_name(active_module->real_module_name);
        return plan;
    }
    // A library has neither a heap of its own nor a place for one; a program hands on the package's.
    if (main_is_library) {
        plan.slots.clear();
        return plan;
    }
    for (const std::string& package : packages_taken_from)
        if (!same_package(package, runtime_package_name()))
            plan.slots.push_back(import_slot_name(package_heap_name(package)));
    return plan;
}

// The unit's debug information went into the package with its code, so the program's image holds none of it: the
// program describes the unit's types itself, as for a unit compiled without debug information, and names none of
// the unit's anchors.
void forget_packaged_debug_info(tmodule& unit)
{
    unit.module_flags.remove(uf_has_debuginfo);
    for (tstoredsymtable* table : unit.own_tables())
        for (tdef* type : table->def_list)
            type->def_states.remove(ds_dwarf_exported);
}

} // namespace

bool target_has_packages()
{
    return active_target_record.system == target_wince || active_target_record.system == target_symbian;
}

std::vector<std::string> unit_table_names(const tmodule& unit)
{
    std::vector<std::string> names;
    for (const TSymtable* table : unit.own_tables())
        list_written_type_tables(*table, names);
    if (!unit.module_flags.has(uf_has_resourcestrings))
        return names;
    for (std::string_view end : {"START", "END"})
        names.push_back(module_symbol_name(unit, resource_string_prefix, end));
    for (const TSymtable* table : unit.own_tables())
        for (const tsym* symbol : table->sym_list)
            if (symbol->sym_kind == symkind_const && as<tconstsym>(symbol)->const_kind == ck_resource_string)
                names.push_back(resource_string_entry_name(*as<tconstsym>(symbol)));
    return names;
}

void export_package_heap()
{
    const std::string name = package_heap_name(active_module->real_module_name);
    // One that takes the run-time library from another package has no memory manager of its own, but offers a place
    // for one all the same, so that a program need not know which of its packages have one. It holds a copy of the
    // other package's from the start; what a program puts there is never read.
    std::string symbol_name = system_memory_manager().get_assembler_name();
    if (runtime_taken_from_package()) {
        symbol_name = name;
        write_data_block(name, system_memory_manager().var_type->get_size());
    }
    active_export_library->export_variable(
        {.name = name, .options = {export_by_name}, .is_var = true, .symbol_name = symbol_name});
}

std::string unit_interface_name(const tmodule& unit)
{
    return std::string(interface_export_prefix) + upper_shortstring(unit.module_name) + "_" +
           hex_string(unit.module_interface_checksum, checksum_digits);
}

void export_unit_interface(const tmodule& unit)
{
    const std::string word = unit_interface_name(unit);
    write_data_word(word);
    active_export_library->export_variable({.name = word, .options = {export_by_name}, .is_var = true});
}

std::string package_users_name(std::string_view package_name)
{
    return std::string(users_export_prefix) + upper_shortstring(package_name);
}

std::string import_library_of_unit(const tmodule& unit)
{
    for (const tlinkcontaineritem& library : unit.link_unit_shared_libs)
        if (library.link_flags.has(link_shared) && library.name.starts_with(import_library_prefix))
            return library.name;
    return {};
}

std::string package_of_unit(const tmodule& unit)
{
    const std::string library = import_library_of_unit(unit);
    return library.empty() ? std::string()
                           : upper_shortstring(std::string_view(library).substr(import_library_prefix.size()));
}

bool is_taken_from_package(const tmodule& unit)
{
    if (!unit.module_flags.has_all({uf_in_library, uf_shared_linked}) || !active_settings.has(gs_link_shared) ||
        !target_has_packages())
        return false;
    // A package that finds the unit files of its own earlier build does not take them from itself; it refuses them.
    return !(program_module && program_module->is_package && package_of_unit(unit) == program_module->module_name);
}

bool is_shared_variable(const tstaticvarsym& variable)
{
    const tvaroptions options = variable.var_options;
    if (options.has(vo_external))
        return false;
    return variable.owner->table_kind != tabkind_static || options.has(vo_public);
}

std::vector<const tmodule*> units_started_by_packages()
{
    std::vector<const tmodule*> units;
    for (const tmodule* unit : used_units_list)
        if (unit->module_flags.has(uf_started_by_package) && is_taken_from_package(*unit))
            units.push_back(unit);
    return units;
}

std::vector<std::string> data_taken_from_package(const tmodule& unit)
{
    std::vector<std::string> names = unit_table_names(unit);
    for (const TSymtable* table : unit.own_tables())
        for (tsym* symbol : table->sym_list)
            if (symbol->sym_kind == symkind_staticvar && is_shared_variable(*as<tstaticvarsym>(symbol)))
                names.push_back(symbol->get_assembler_name());
    // The program lists it among its own.
    if (unit.module_flags.has(uf_threadvars))
        names.push_back(module_symbol_name(unit, threadvar_list_prefix));
    return names;
}

void take_unit_from_package(tmodule& unit)
{
    note_package_of(unit);
    for (std::string& name : data_taken_from_package(unit))
        import_data_by_name(std::move(name));
    forget_packaged_debug_info(unit);
}

bool unit_needs_package_start()
{
    return any_data_imported();
}

std::string package_start_routine()
{
    const bool is_needed = active_module->module_is_unit ? unit_needs_package_start() : !packages_taken_from.empty();
    return is_needed ? package_start_name(*active_module) : std::string();
}

// An image keeps the layouts, constants and inline bodies of the interfaces that it was compiled against, and the
// loader alone decides which build of a package it runs with: so it imports each unit's word, and a package built
// again from a changed interface lacks the word and is refused on loading instead of being run with wrong offsets.
std::vector<std::string> interface_slots()
{
    std::vector<std::string> slots;
    if (active_module->module_is_unit)
        return slots;
    for (const tmodule* unit : used_units_list)
        if (is_taken_from_package(*unit))
            slots.push_back(import_slot_name(unit_interface_name(*unit)));
    return slots;
}

void write_package_start()
{
    const std::string name = package_start_routine();
    if (name.empty())
        return;
    const std::vector<std::string> required_slots = interface_slots();
    const std::vector<ImportedWord> words = find_imported_words();
    tstaticvarsym& heap = system_memory_manager();
    const HeapHandover handover = plan_heap_handover(heap.get_assembler_name());
    const bool starts_own_units = !active_module->module_is_unit && runtime_taken_from_package();
    const std::string users_slot =
        starts_own_units ? import_slot_name(package_users_name(runtime_package_name())) : std::string();
    if (starts_own_units)
        write_data_block(users_node_name, 2 * target_pointer_size);
    const PackageStart start{.routine_name = name,
                             .unit_table = starts_own_units ? unit_table_name : std::string_view(),
                             .users_slot = users_slot,
                             .users_node = users_node_name,
                             .heap_slots = handover.slots,
                             .heap = handover.own_heap,
                             .heap_bytes = heap.var_type->get_size(),
                             .words = words,
                             .required_slots = required_slots};
    emit_package_start(start);
    if (starts_own_units)
        emit_image_entry(main_is_library ? entry_of_library : entry_of_program, main_routine_alias, start);
}

std::string start_routine_after_system()
{
    return runtime_taken_from_package() ? std::string() : package_start_routine();
}

std::string package_users_stop()
{
    return runtime_taken_from_package() ? std::string() : std::string(users_stop_name);
}

void write_package_users()
{
    if (runtime_taken_from_package())
        return;
    const std::string word = package_users_name(active_module->real_module_name);
    write_data_word(word);
    active_export_library->export_variable({.name = word, .options = {export_by_name}, .is_var = true});
    emit_users_stop(users_stop_name, word);
}
