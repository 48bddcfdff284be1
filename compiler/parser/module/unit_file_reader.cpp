// Reads the entries that describe the module itself. The list of sources comes early in the file, so a unit that is
// out of date is noticed before any of its tables is read.
#include "base/files/file_names.h"
#include "base/files/input_file.h"
#include "base/host/file.h"
#include "base/host/system.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/text/text.h"
#include "parser/module/unit_file_items.h"
#include "parser/module/unit_module.h"

namespace {

// Reads a single name without `read_items`, so it has to test `file.error` itself before the name
// is used.
void read_module_name(tppumodule& unit, Tcompilerppufile& file)
{
    std::string name;
    transfer(file, name);
    if (file.error)
        report_damaged_unit_file();
    // Compared before the stored name is taken over below; afterwards both sides would come from
    // the file.
    if (active_settings.has(gs_check_unit_name) && upper_shortstring(name) != unit.module_name)
        emit_message(msg::unit_name_mismatch, unit.real_module_name, name);
    unit.set_module_name(name);
}

// Only names are stored, so a source has to be found again. `main_directory` is null for the main source.
bool locate_source(const tmodule& unit, const std::string* main_directory, std::string& name)
{
    std::string found;
    // The first hit wins, and `name` changes only on success. With source path "src/" and main
    // directory "lib/", an include "a.inc" is tried as "src/a.inc", "lib/a.inc", "a.inc" and then
    // along `includes_path`; a main source skips the second step and ends with `units_path`.
    if (check_file_exists(unit.source_path + name, look_in_cache))
        name.insert(0, unit.source_path);
    else if (main_directory && check_file_exists(*main_directory + name, look_in_cache))
        name.insert(0, *main_directory);
    else if (check_file_exists(name, look_in_cache))
        return true;
    else if ((main_directory ? includes_path : units_path).find_file_in_path_list(name, look_in_cache, found))
        name = found;
    else
        return false;
    return true;
}

// Returns what the trace says about the file.
std::string check_source(tppumodule& unit, const std::string* main_directory, std::string& name, int32_t stored_time)
{
    if (unit.module_flags.has(uf_in_library)) {
        unit.sources_found = false;
        return " library";
    }
    // Such an entry stands for no file on disk: it is not searched for and leaves `sources_found`
    // as it is.
    if (name.starts_with("Macro "))
        return {};
    // A missing source alone does not ask for a compile, so the unit can still be loaded from its
    // unit file.
    if (!locate_source(unit, main_directory, name)) {
        unit.sources_found = false;
        return " not found";
    }
    const int32_t time = get_named_file_time(name);
    std::string status = " time " + file_time_to_string(time);
    // The stored time has whole seconds, so an edit within the second in which the unit file was written shows only
    // against the unit file's own time.
    if (stored_time != -1 && (stored_time != time || is_file_newer(name, unit.ppu_file_name))) {
        // Any difference counts, so a source that is now older than its stored time is rejected
        // too. The other sources are still read; `read_interface_entries` stops before the next
        // entry.
        unit.request_compile(rbr_source_newer);
        emit_message_or_keep(unit.rejection_texts, msg::source_newer_than_ppu, name, unit.ppu_file_name);
        status += " *";
    }
    return status;
}

void read_source_files(tppumodule& unit, Tcompilerppufile& file)
{
    // Starts as true for a unit without the release flag, and one source that `check_source`
    // cannot find clears it for the whole unit. With the flag, the entry's items are left unread.
    unit.sources_found = !unit.module_flags.has(uf_release);
    if (!unit.sources_found)
        return;

    std::string main_directory;
    bool is_main = true;
    read_items<StoredSource>(file, [&](StoredSource& source) {
        std::string& name = source.name;
        const std::string status = check_source(unit, is_main ? nullptr : &main_directory, name, source.time);
        if (is_main) {
            unit.main_source = name;
            // Taken after `check_source` has put the found path into `name`: a main source found
            // as "src/u.pas" makes "src/" the second place to look for the includes after it.
            main_directory = extract_file_path(name);
        }
        // A missing file keeps its number too, or stored positions would name the wrong files.
        unit.source_files.register_input_file(create_input_file(name));
        emit_message_or_keep(unit.rejection_texts, msg::ppu_source, name + status);
        is_main = false;
    });
    // Decided after the whole list, since a unit with a source missing cannot be rebuilt and goes
    // on with its unit file.
    if (build_all && unit.sources_found)
        unit.request_compile(rbr_build_all);
}

// Only registers the units and notes the stored checksums; `load_used_units` loads them later and
// compares through `has_changed`.
void read_used_units(tppumodule& unit, Tcompilerppufile& file)
{
    read_items<StoredUse>(file, [&](const StoredUse& stored) {
        tused_unit& use = unit.add_used_unit(find_or_register_unit(unit, stored.name), false, nullptr);
        use.checksum = stored.checksum;
        use.interface_checksum = stored.interface_checksum;
    });
    // Cleared only after the list, because `find_or_register_unit` consults it to detect circular
    // interface uses. `load_dependencies` sets it again while the interface's units are loaded.
    unit.in_interface_part = false;
}

// Returns whether `entry` is one of the link lists at all; an empty list still gives true.
bool read_link_list(tppumodule& unit, Tcompilerppufile& file, UnitEntry entry)
{
    for (const LinkListEntry& row : link_list_entries) {
        if (row.entry != entry)
            continue;
        read_items<StoredLink>(file,
                               [&](StoredLink& link) { (unit.*row.list).add_link(std::move(link.name), link.flags); });
        return true;
    }
    return false;
}

void read_imports(tppumodule& unit, Tcompilerppufile& file)
{
    read_items<std::string>(file, [&](const std::string& name) {
        TImportLibrary& library = unit.import_libraries.find_or_add(name);
        std::vector<StoredImport> symbols;
        // The symbols are consumed inside the callback, so that the next item `read_items` sees is
        // again a library name.
        file.count(symbols, cw_dword);
        for (StoredImport& symbol : symbols) {
            transfer(file, symbol);
            library.add_symbol(symbol.name, symbol.ordinal, symbol.is_var);
        }
    });
}

void read_resource_files(tppumodule& unit, Tcompilerppufile& file)
{
    read_items<std::string>(file, [&](const std::string& name) { unit.resource_files.push_back(name); });
}

void read_unit_reference_map(tppumodule& unit, Tcompilerppufile& file)
{
    // Emptied first so that no entry keeps a module pointer from before; only names are stored.
    unit.unitref_map.clear();
    file.count(unit.unitref_map, cw_dword);
    for (UnitRefMapEntry& entry : unit.unitref_map)
        transfer(file, entry.module_name);
}

void read_unit_reference_data(tppumodule& unit, Tcompilerppufile& file)
{
    const std::string_view data = file.get_bytes(file.bytes_left_in_entry());
    // Copied because the view does not own its bytes, and `load_from_unit_file` releases the file
    // object at the end.
    unit.unitref_data.assign(data.begin(), data.end());
}

} // namespace

// Needs an open `unit_file_object`. Unless a compile is requested, it stops right behind the end
// marker, where `load_dependencies` goes on with the interface tables.
void read_interface_entries(tppumodule& unit)
{
    Tcompilerppufile& file = *unit.unit_file_object;
    while (!unit.needs_compile) {
        switch (const UnitEntry entry = file.read_entry()) {
        case ue_module_name: read_module_name(unit, file); break;
        case ue_source_files: read_source_files(unit, file); break;
        case ue_used_units: read_used_units(unit, file); break;
        case ue_imports: read_imports(unit, file); break;
        case ue_resource_files: read_resource_files(unit, file); break;
        case ue_unitref_map: read_unit_reference_map(unit, file); break;
        case ue_unitref_data: read_unit_reference_data(unit, file); break;
        case ue_interface_end: return;
        default:
            if (!read_link_list(unit, file, entry))
                emit_message(msg::ppu_invalid_entry, static_cast<int>(entry));
        }
    }
}

void read_implementation_entries(tppumodule& unit)
{
    Tcompilerppufile& file = *unit.unit_file_object;
    for (;;) {
        switch (const UnitEntry entry = file.read_entry()) {
        case ue_used_units: read_used_units(unit, file); break;
        // Accepted without a message, but its contents are not used here.
        case ue_asm_symbols: break;
        case ue_implementation_end: return;
        default: emit_message(msg::ppu_invalid_entry, static_cast<int>(entry));
        }
    }
}
