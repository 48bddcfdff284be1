// Writes a unit file.
//
// The checksums cover only what users of the unit depend on: its name, the names of the units that its interface
// uses, the interface table with its references, the stored bodies of inline routines and generics, and the exported
// macros. They are first computed by a dry run at the end of the interface, for the units that are compiled in the
// middle of this one; the real file arrives at the same values unless it holds such bodies, which are read only
// later. Those units could not use the bodies, so their files then get the final sums in place of the dry run's:
// otherwise every later build would take them for out of date once.
#include "base/files/file_names.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/version.h"
#include "parser/module/unit_file_items.h"
#include "parser/module/unit_module.h"

namespace {

// A stored use ends in the two checksums.
constexpr size_t recorded_checksums_size = 2 * sizeof(uint32_t);

constexpr uint16_t compiler_version_word = version_number << 14 | release_number << 7 | patch_number;

class UnitFileWriter {
public:
    UnitFileWriter(tmodule& unit, bool checksum_only) : unit(unit), file(unit.ppu_file_name)
    {
        file.checksum_only = checksum_only;
        if (!file.create_file())
            emit_message(msg::ppu_cannot_write);
    }

    void compute_checksums()
    {
        write_module_name();
        write_used_units(true);
        unit.unitref_data.clear();
        build_interface_references();
        write_interface();
        record_checksums();
    }

    void write()
    {
        write_module_name();
        write_source_files();
        write_used_units(true);
        write_link_inputs();
        // The system unit gets no dry run: nothing can be compiled in the middle of it.
        if (active_settings.has(ms_compile_system))
            build_interface_references();
        build_implementation_references();
        write_interface();
        write_implementation();
        write_header();
        record_checksums();
    }

private:
    void write_module_name()
    {
        write_item(file, unit.real_module_name);
        file.write_entry(ue_module_name);
    }

    void write_source_files()
    {
        const auto unchecked = file.without_checksums();
        for (const auto& source : unit.source_files.files)
            write_item(file, StoredSource{source->name, source->get_file_time()});
        file.write_entry(ue_source_files);
    }

    void write_used_units(bool of_interface)
    {
        for (const tused_unit& use : unit.uses_list) {
            if (use.in_interface_part != of_interface)
                continue;
            write_item(file, StoredUse{use.module->real_module_name, use.checksum, use.interface_checksum});
            if (!file.checksum_only && is_being_compiled(*use.module))
                use.module->provisional_users.push_back(
                    {&unit, file.get_file_size() - recorded_checksums_size, use.checksum, use.interface_checksum});
        }
        file.write_entry(ue_used_units);
    }

    void write_link_inputs()
    {
        const auto unchecked = file.without_checksums();
        for (const auto [entry, list] : link_list_entries) {
            for (const tlinkcontaineritem& item : unit.*list)
                write_item(file, StoredLink{entry == ue_link_other_obj_files ? item.name : extract_file_name(item.name),
                                            item.link_flags});
            file.write_entry(entry);
        }
        write_imports();
        for (const std::string& name : unit.resource_files)
            write_item(file, name);
        file.write_entry(ue_resource_files);
    }

    void write_imports()
    {
        for (const TImportLibrary& library : unit.import_libraries) {
            write_item(file, library.name);
            std::vector<StoredImport> symbols;
            for (const TImportSymbol& symbol : library.import_symbols)
                symbols.push_back({symbol.name, symbol.ordinal, symbol.is_var});
            file.count(symbols, cw_dword);
            for (StoredImport& symbol : symbols)
                transfer(file, symbol);
        }
        file.write_entry(ue_imports);
    }

    void build_interface_references()
    {
        unit.global_symtable->build_table_unitrefs();
        unit.unitref_data_interface_length = unit.unitref_data.size();
    }

    void build_implementation_references()
    {
        unit.global_symtable->build_implementation_table_unitrefs();
        if (unit.local_symtable) {
            unit.local_symtable->build_table_unitrefs();
            unit.local_symtable->build_implementation_table_unitrefs();
        }
    }

    void write_unit_reference_map()
    {
        const auto unchecked = file.without_checksums();
        std::vector<std::string> names;
        for (const UnitRefMapEntry& entry : unit.unitref_map)
            names.push_back(entry.module->module_name);
        file.count(names, cw_dword);
        for (std::string& name : names)
            transfer(file, name);
        file.write_entry(ue_unitref_map);
    }

    void write_unit_reference_data()
    {
        const std::vector<uint8_t>& data = unit.unitref_data;
        const size_t interface_length = unit.unitref_data_interface_length;
        if (data.size() < interface_length)
            report_internal_error(200310223);
        file.put_data(data.data(), interface_length);
        const auto unchecked = file.without_checksums();
        file.put_data(data.data() + interface_length, data.size() - interface_length);
        file.write_entry(ue_unitref_data);
    }

    void write_interface()
    {
        write_unit_reference_map();
        write_unit_reference_data();
        file.write_entry(ue_interface_end);
        unit.global_symtable->write_table_entries(file);

        const bool has_macros = unit.global_macro_symtable && !unit.global_macro_symtable->sym_list.empty();
        file.put_byte(has_macros);
        file.write_entry(ue_exported_macros);
        if (has_macros)
            unit.global_macro_symtable->write_table_entries(file);
    }

    void write_implementation()
    {
        const auto unchecked = file.without_checksums();
        write_used_units(false);
        file.write_entry(ue_implementation_end);
        if (unit.module_flags.has(uf_local_symtable))
            unit.local_symtable->write_table_entries(file);
    }

    void write_header()
    {
        tunitfileheader& header = file.header;
        header.compiler = compiler_version_word;
        header.cpu = active_target_record.cpu;
        header.target = active_target_record.system;
        header.flags = unit.module_flags;
        header.checksum = file.running_crc;
        header.interface_checksum = file.running_interface_crc;
        header.def_count = static_cast<uint32_t>(unit.def_list.size());
        header.sym_count = static_cast<uint32_t>(unit.sym_list.size());
        if (!file.write_header())
            emit_message(msg::ppu_cannot_write);
    }

    void record_checksums()
    {
        unit.module_checksum = file.running_crc;
        unit.module_interface_checksum = file.running_interface_crc;
    }

    tmodule& unit;
    Tcompilerppufile file;
};

} // namespace

void compute_interface_crc(tmodule& unit)
{
    UnitFileWriter(unit, true).compute_checksums();
}

void write_unit_file(tmodule& unit)
{
    emit_message(msg::ppu_writing, unit.real_module_name);
    unit.module_flags.set(uf_release, release_units);
    unit.module_flags.set(uf_local_symtable, unit.local_symtable != nullptr);
    unit.module_flags.set(uf_fpu_emulation, active_settings.has(ms_fp_emulation));
    UnitFileWriter(unit, false).write();
}

void settle_provisional_checksums(tmodule& unit)
{
    for (const ProvisionalUse& provisional : std::exchange(unit.provisional_users, {})) {
        if (provisional.checksum == unit.module_checksum &&
            provisional.interface_checksum == unit.module_interface_checksum)
            continue;
        tmodule& user = *provisional.user;
        tppufile file(user.ppu_file_name);
        // A file that has been written again since holds other sums, and is left as it is.
        const bool settled = file.open() &&
                             file.replace_dword(provisional.offset, provisional.checksum, unit.module_checksum) &&
                             file.replace_dword(provisional.offset + sizeof(uint32_t), provisional.interface_checksum,
                                                unit.module_interface_checksum);
        if (settled && !file.write_header())
            emit_message(msg::ppu_cannot_write);
        if (!settled)
            continue;
        for (tused_unit& use : user.uses_list)
            if (use.module == &unit)
                use.record_checksums();
    }
}
