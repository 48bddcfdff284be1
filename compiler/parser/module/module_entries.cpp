// The entries that describe a module in its unit file: its name, its sources, the units that it uses, its link
// inputs and imports, and the map and data of its references into other units. One table lists them in file order,
// with the writer and the reader of each entry side by side and whether the checksums cover it. The writer walks the
// table from the top; the reader looks up each entry that it meets, and refuses one that the table does not hold.
//
// The reader does not demand the table's order. A unit file that has been put into a package gains a link entry in
// the middle of the others, and such files are loaded like any.
//
// The items of the entries are named once, in a `transfer` for both directions; an entry is a list of them that runs
// to its end.
#include "base/files/file_names.h"
#include "base/files/input_file.h"
#include "base/host/file.h"
#include "base/host/system.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/text/text.h"
#include "parser/module/unit_module.h"

namespace {

/// A source file that the unit was compiled from, with its time then.
struct StoredSource {
    std::string name;
    int32_t time = -1;
};

/// A unit that this one uses, with the checksums that it was compiled against. Those must not count in this
/// unit's own checksums.
struct StoredUse {
    std::string name;
    uint32_t checksum = 0;
    uint32_t interface_checksum = 0;
};

// A stored use ends in the two checksums.
constexpr size_t recorded_checksums_size = 2 * sizeof(uint32_t);

struct StoredLink {
    std::string name;
    LinkFlags flags;
};

struct StoredImport {
    std::string name;
    int32_t ordinal = 0;
    bool is_var = false;
};

struct StoredImportLibrary {
    std::string name;
    std::vector<StoredImport> symbols;
};

void transfer(Tcompilerppufile& file, std::string& name)
{
    file.shortstring(name);
}

/// A dword count, then the items.
template <typename Item>
void transfer_counted(Tcompilerppufile& file, std::vector<Item>& items)
{
    file.count(items, cw_dword);
    for (Item& item : items)
        transfer(file, item);
}

void transfer(Tcompilerppufile& file, StoredSource& source)
{
    file.shortstring(source.name);
    file.dword(source.time);
}

void transfer(Tcompilerppufile& file, StoredUse& use)
{
    file.shortstring(use.name);
    const auto unchecked = file.without_checksums();
    file.dword(use.checksum);
    file.dword(use.interface_checksum);
}

void transfer(Tcompilerppufile& file, StoredLink& link)
{
    file.shortstring(link.name);
    file.small_set(link.flags);
}

void transfer(Tcompilerppufile& file, StoredImport& symbol)
{
    file.shortstring(symbol.name);
    file.dword(symbol.ordinal);
    file.boolean(symbol.is_var);
}

void transfer(Tcompilerppufile& file, StoredImportLibrary& library)
{
    file.shortstring(library.name);
    transfer_counted(file, library.symbols);
}

/// Calls `use` with each item up to the end of the entry being read.
template <typename Item, typename Use>
void read_items(Tcompilerppufile& file, Use use)
{
    while (!file.is_end_of_entry()) {
        Item item;
        transfer(file, item);
        if (file.error)
            report_damaged_unit_file();
        use(item);
    }
}

template <typename Item>
void write_item(Tcompilerppufile& file, Item item)
{
    transfer(file, item);
}

// The module's name.

void write_module_name(tmodule& unit, Tcompilerppufile& file)
{
    write_item(file, unit.real_module_name);
}

void read_module_name(tppumodule& unit, Tcompilerppufile& file)
{
    std::string name;
    transfer(file, name);
    if (file.error)
        report_damaged_unit_file();
    if (active_settings.has(gs_check_unit_name) && upper_shortstring(name) != unit.module_name)
        emit_message(msg::unit_name_mismatch, unit.real_module_name, printable_text(name));
    unit.set_module_name(name);
}

// The sources, the main one first. An include file in a folder that is named from the main source's folder keeps the
// rest of its path, so that it is checked there again. One beside the main source, in the current folder or on the
// include path is stored by its name and looked for like a unit's source; any other, such as one named by an absolute
// path or found on the unit's own include path, by the path that it was found under, since its name alone would not
// find it again.

std::string stored_source_name(const tinputfile& source, const std::string& main_path)
{
    const std::string current_folder = current_directory_prefix(host_target_record);
    if (source.path.size() > main_path.size() && source.path.starts_with(main_path)) {
        const std::string folder = source.path.substr(main_path.size());
        return folder == current_folder ? source.name : folder + source.name;
    }
    const std::string path = source.path + source.name;
    std::string found;
    const bool found_by_name =
        source.path.empty() || source.path == current_folder || source.path == main_path ||
        (includes_path.find_file_in_path_list(source.name, look_in_cache, found) && found == path);
    return found_by_name || path.size() > UINT8_MAX ? source.name : path;
}

void write_source_files(tmodule& unit, Tcompilerppufile& file)
{
    const auto& sources = unit.source_files.files;
    const std::string main_path = sources.empty() ? std::string() : sources.front()->path;
    for (const auto& source : sources)
        write_item(file, StoredSource{stored_source_name(*source, main_path), source->get_file_time()});
}

// Only names are stored, so a source has to be found again. `main_directory` is null for the main source. A unit that
// is named with the file that holds it keeps its unit file wherever -FU puts it, away from that file.
bool locate_source(const tppumodule& unit, const std::string* main_directory, std::string& name)
{
    std::string found;
    const std::string named_directory = extract_file_path(unit.in_file_name);
    if (check_file_exists(unit.source_path + name, look_in_cache))
        name.insert(0, unit.source_path);
    else if (!main_directory && !unit.in_file_name.empty() && check_file_exists(named_directory + name, look_in_cache))
        name.insert(0, named_directory);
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
    if (name.starts_with("Macro "))
        return {};
    if (!locate_source(unit, main_directory, name)) {
        // A unit comes without sources when its main source is gone. One whose include file alone is gone is compiled
        // again, which names the file that is missing, as a clean build would.
        if (main_directory && unit.sources_found) {
            // Translations hold exactly the numbered texts, so this one has no number.
            emit_message_text(lvl_used, "Recompiling " + unit.real_module_name + ", its source file " +
                                            printable_text(name) + " was not found");
            unit.request_compile(rbr_source_missing);
            return " not found *";
        }
        unit.sources_found = false;
        return " not found";
    }
    const int32_t time = get_named_file_time(name);
    std::string status = " time " + file_time_to_string(time);
    // The stored time has whole seconds, so an edit within the second in which the unit file was written shows only
    // against the unit file's own time.
    if (stored_time != -1 && (stored_time != time || is_file_newer(name, unit.ppu_file_name))) {
        unit.request_compile(rbr_source_newer);
        emit_message_or_keep(unit.rejection_texts, msg::source_newer_than_ppu, printable_text(name),
                             unit.ppu_file_name);
        status += " *";
    }
    return status;
}

void read_source_files(tppumodule& unit, Tcompilerppufile& file)
{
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
            main_directory = extract_file_path(name);
        }
        // A missing file keeps its number too, or stored positions would name the wrong files.
        unit.source_files.register_input_file(create_input_file(name));
        emit_message_or_keep(unit.rejection_texts, msg::ppu_source, printable_text(name) + status);
        is_main = false;
    });
    if (build_all && unit.sources_found)
        unit.request_compile(rbr_build_all);
}

// The units used by one part, and those whose definitions reach the unit through them. The reached ones form a
// second entry of the implementation, which is left out when it would be empty.

enum UsesGroup : uint8_t { ug_interface, ug_implementation, ug_reached };

template <UsesGroup group>
void write_used_units(tmodule& unit, Tcompilerppufile& file)
{
    for (const tused_unit& use : unit.uses_list) {
        const UsesGroup use_group = use.reached_only        ? ug_reached
                                    : use.in_interface_part ? ug_interface
                                                            : ug_implementation;
        if (use_group != group)
            continue;
        write_item(file, StoredUse{use.module->real_module_name, use.checksum, use.interface_checksum});
        if (!file.checksum_only && has_provisional_checksums(*use.module))
            use.module->provisional_users.push_back(
                {&unit, file.get_file_size() - recorded_checksums_size, {use.checksum, use.interface_checksum}});
    }
}

template <UsesNaming naming>
void read_used_units(tppumodule& unit, Tcompilerppufile& file)
{
    read_items<StoredUse>(file, [&](const StoredUse& stored) {
        tused_unit& use = unit.add_used_unit(find_or_register_unit(unit, stored.name), naming, nullptr);
        use.checksum = stored.checksum;
        use.interface_checksum = stored.interface_checksum;
    });
    unit.in_interface_part = false;
}

// The link lists. Object files named in the source keep their directories; everything else is looked for again.

/// What a stored link name keeps of the name in the list.
enum LinkName : uint8_t { ln_file_name, ln_path };

template <tlinkcontainer ModuleContents::*list, LinkName form = ln_file_name>
void write_link_list(tmodule& unit, Tcompilerppufile& file)
{
    for (const tlinkcontaineritem& item : unit.*list)
        write_item(file, StoredLink{form == ln_path ? item.name : extract_file_name(item.name), item.link_flags});
}

template <tlinkcontainer ModuleContents::*list>
void read_link_list(tppumodule& unit, Tcompilerppufile& file)
{
    read_items<StoredLink>(file, [&](StoredLink& link) { (unit.*list).add_link(std::move(link.name), link.flags); });
}

// Imports, by library.

void write_imports(tmodule& unit, Tcompilerppufile& file)
{
    for (const TImportLibrary& library : unit.import_libraries) {
        StoredImportLibrary stored{library.name, {}};
        for (const TImportSymbol& symbol : library.import_symbols)
            stored.symbols.push_back({symbol.name, symbol.ordinal, symbol.is_var});
        transfer(file, stored);
    }
}

void read_imports(tppumodule& unit, Tcompilerppufile& file)
{
    read_items<StoredImportLibrary>(file, [&](const StoredImportLibrary& stored) {
        TImportLibrary& library = unit.import_libraries.find_or_add(stored.name);
        for (const StoredImport& symbol : stored.symbols)
            library.add_symbol(symbol.name, symbol.ordinal, symbol.is_var);
    });
}

// Resource files.

void write_resource_files(tmodule& unit, Tcompilerppufile& file)
{
    for (const std::string& name : unit.resource_files)
        write_item(file, name);
}

void read_resource_files(tppumodule& unit, Tcompilerppufile& file)
{
    read_items<std::string>(file, [&](const std::string& name) { unit.resource_files.push_back(name); });
}

// The modules that references lead into, by name.

void write_unit_reference_map(tmodule& unit, Tcompilerppufile& file)
{
    std::vector<std::string> names;
    for (const UnitRefMapEntry& entry : unit.unitref_map)
        names.push_back(entry.module->module_name);
    transfer_counted(file, names);
}

void read_unit_reference_map(tppumodule& unit, Tcompilerppufile& file)
{
    std::vector<std::string> names;
    transfer_counted(file, names);
    unit.unitref_map.clear();
    for (std::string& name : names)
        unit.unitref_map.push_back({nullptr, std::move(name)});
}

// The references themselves. Only the interface's count in the checksums.

void write_unit_reference_data(tmodule& unit, Tcompilerppufile& file)
{
    const std::vector<uint8_t>& data = unit.unitref_data;
    const size_t interface_length = unit.unitref_data_interface_length;
    if (data.size() < interface_length)
        report_internal_error(200310223);
    file.put_data(data.data(), interface_length);
    const auto unchecked = file.without_checksums();
    file.put_data(data.data() + interface_length, data.size() - interface_length);
}

void read_unit_reference_data(tppumodule& unit, Tcompilerppufile& file)
{
    const std::string_view data = file.get_bytes(file.bytes_left_in_entry());
    unit.unitref_data.assign(data.begin(), data.end());
}

void skip_entry(tppumodule&, Tcompilerppufile&) {}

/// Whether the checksums cover an entry. Nothing in an uncovered one counts; what a covered one holds that must not
/// count, its items keep out themselves.
enum EntrySums : uint8_t { es_uncounted, es_counted };

/// Whether an entry is written when it has no items.
enum EntryPresence : uint8_t { ep_always, ep_when_filled };

struct ModuleEntry {
    UnitEntry number;
    ModulePart part;
    EntrySums sums;
    EntryPresence presence;
    void (*write)(tmodule&, Tcompilerppufile&); ///< null for an entry that is only accepted
    void (*read)(tppumodule&, Tcompilerppufile&);
};

using Lists = ModuleContents; // whose link lists the rows name

// clang-format off
constexpr ModuleEntry module_entries[] = {
    // entry                    part               sums          presence         writer, then reader
    {ue_module_name,            mp_interface,      es_counted,   ep_always,       write_module_name, read_module_name},
    {ue_source_files,           mp_interface,      es_uncounted, ep_always,       write_source_files, read_source_files},
    {ue_used_units,             mp_interface,      es_counted,   ep_always,       write_used_units<ug_interface>,
                                                                                  read_used_units<uses_implied>},
    {ue_link_unit_obj_files,    mp_interface,      es_uncounted, ep_always,       write_link_list<&Lists::link_unit_obj_files>,
                                                                                  read_link_list<&Lists::link_unit_obj_files>},
    {ue_link_unit_static_libs,  mp_interface,      es_uncounted, ep_always,       write_link_list<&Lists::link_unit_static_libs>,
                                                                                  read_link_list<&Lists::link_unit_static_libs>},
    {ue_link_unit_shared_libs,  mp_interface,      es_uncounted, ep_always,       write_link_list<&Lists::link_unit_shared_libs>,
                                                                                  read_link_list<&Lists::link_unit_shared_libs>},
    {ue_link_other_obj_files,   mp_interface,      es_uncounted, ep_always,       write_link_list<&Lists::link_other_obj_files, ln_path>,
                                                                                  read_link_list<&Lists::link_other_obj_files>},
    {ue_link_other_static_libs, mp_interface,      es_uncounted, ep_always,       write_link_list<&Lists::link_other_static_libs>,
                                                                                  read_link_list<&Lists::link_other_static_libs>},
    {ue_link_other_shared_libs, mp_interface,      es_uncounted, ep_always,       write_link_list<&Lists::link_other_shared_libs>,
                                                                                  read_link_list<&Lists::link_other_shared_libs>},
    {ue_link_other_frameworks,  mp_interface,      es_uncounted, ep_always,       write_link_list<&Lists::link_other_frameworks>,
                                                                                  read_link_list<&Lists::link_other_frameworks>},
    {ue_imports,                mp_interface,      es_uncounted, ep_always,       write_imports, read_imports},
    {ue_resource_files,         mp_interface,      es_uncounted, ep_always,       write_resource_files, read_resource_files},
    {ue_unitref_map,            mp_interface,      es_uncounted, ep_always,       write_unit_reference_map, read_unit_reference_map},
    {ue_unitref_data,           mp_interface,      es_counted,   ep_always,       write_unit_reference_data, read_unit_reference_data},
    {ue_used_units,             mp_implementation, es_uncounted, ep_always,       write_used_units<ug_implementation>,
                                                                                  read_used_units<uses_implied>},
    {ue_used_units,             mp_implementation, es_uncounted, ep_when_filled,  write_used_units<ug_reached>,
                                                                                  read_used_units<uses_reached>},
    {ue_asm_symbols,            mp_implementation, es_uncounted, ep_always,       nullptr, skip_entry},
};
// clang-format on

constexpr UnitEntry part_end(ModulePart part)
{
    return part == mp_interface ? ue_interface_end : ue_implementation_end;
}

// An entry that the table holds twice is read by its rows in turn, so the search starts after the row that read the
// entry before.
const ModuleEntry* find_module_entry(UnitEntry number, ModulePart part, const ModuleEntry* previous)
{
    const size_t count = std::size(module_entries);
    const size_t start = previous ? static_cast<size_t>(previous - module_entries) + 1 : 0;
    for (size_t step = 0; step < count; ++step) {
        const ModuleEntry& entry = module_entries[(start + step) % count];
        if (entry.number == number && entry.part == part)
            return &entry;
    }
    return nullptr;
}

// The list of sources comes early in the file, so a unit that is out of date is given up before any of its tables
// is read.
void read_module_entries(tppumodule& unit, ModulePart part)
{
    Tcompilerppufile& file = *unit.unit_file_object;
    const ModuleEntry* previous = nullptr;
    while (part != mp_interface || !unit.needs_compile) {
        const UnitEntry number = file.read_entry();
        if (number == part_end(part))
            return;
        const ModuleEntry* entry = find_module_entry(number, part, previous);
        // The message is fatal unless a message file says otherwise, and then the entry is passed over.
        if (!entry) {
            emit_message(msg::ppu_invalid_entry, static_cast<int>(number));
            continue;
        }
        entry->read(unit, file);
        previous = entry;
    }
}

void transfer_table(tstoredsymtable& table, Tcompilerppufile& file)
{
    file.is_reading() ? table.read_table_entries(file) : table.write_table_entries(file);
}

} // namespace

void write_link_item(Tcompilerppufile& file, std::string name, LinkFlags flags)
{
    write_item(file, StoredLink{std::move(name), flags});
}

// A run that only computes the checksums leaves out what they do not cover.
void write_module_entries(tmodule& unit, Tcompilerppufile& file, ModulePart part)
{
    for (const ModuleEntry& entry : module_entries) {
        if (entry.part != part || !entry.write || (file.checksum_only && entry.sums == es_uncounted))
            continue;
        const scoped_value counted(file.crc_enabled, file.crc_enabled && entry.sums == es_counted);
        entry.write(unit, file);
        if (entry.presence == ep_always || !file.entry_is_empty())
            file.write_entry(entry.number);
    }
    file.write_entry(part_end(part));
}

void read_interface_entries(tppumodule& unit)
{
    read_module_entries(unit, mp_interface);
}

void read_implementation_entries(tppumodule& unit)
{
    read_module_entries(unit, mp_implementation);
}

void transfer_interface_tables(tmodule& unit, Tcompilerppufile& file)
{
    if (file.is_reading())
        unit.global_symtable = tglobalsymtable::create(unit.real_module_name, unit.map_index);
    transfer_table(*unit.global_symtable, file);

    bool has_macros = unit.global_macro_symtable && !unit.global_macro_symtable->sym_list.empty();
    file.open_entry(ue_exported_macros);
    file.boolean(has_macros);
    file.close_entry(ue_exported_macros);
    if (!has_macros)
        return;
    if (file.is_reading())
        unit.global_macro_symtable = tmacrosymtable::create(tabkind_exportedmacro);
    transfer_table(*unit.global_macro_symtable, file);
}

void transfer_implementation_table(tmodule& unit, Tcompilerppufile& file)
{
    if (!unit.module_flags.has(uf_local_symtable))
        return;
    if (file.is_reading())
        unit.local_symtable = tstaticsymtable::create(unit.real_module_name, unit.map_index);
    transfer_table(*unit.local_symtable, file);
}
