// Where a unit is looked for, and which unit files are fit for this compilation.
#include "base/files/file_names.h"
#include "base/files/input_file.h"
#include "base/host/system.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/text/text.h"
#include "parser/module/unit_module.h"

namespace {

// The internal linker drops a virtual method when no object it links says that it reads the method's slot, so with
// -Xv an object that does not say which slots it reads would lose methods it calls.
bool needs_virtual_links()
{
    return active_settings.has(gs_link_vtable_pass) && !active_settings.has(gs_external_linker);
}

bool check_header(tppumodule& unit, Tcompilerppufile& file)
{
    const tunitfileheader& header = file.header;
    if (!file.open())
        emit_message(msg::ppu_too_short);
    else if (!file.check_file_id())
        emit_message(msg::ppu_invalid_header);
    else if (file.get_file_version() != unit_file_version)
        emit_message_or_keep(unit.rejection_texts, msg::ppu_invalid_version, file.get_file_version());
    else if (header.cpu != active_target_record.cpu)
        emit_message_or_keep(unit.rejection_texts, msg::ppu_other_processor);
    else if (header.target != active_target_record.system)
        emit_message_or_keep(unit.rejection_texts, msg::ppu_other_target);
    else if (header.flags.has(uf_fpu_emulation) != active_settings.has(ms_fp_emulation))
        emit_message_or_keep(unit.rejection_texts, msg::ppu_other_fpu_mode);
    else if (needs_virtual_links() && !header.flags.has(uf_virtual_links))
        emit_message_or_keep(unit.rejection_texts, msg::ppu_without_virtual_links);
    else
        return true;
    return false;
}

// Every unit file that is found is described, mostly to nobody; turning a time into local time is dear enough to be
// left out then.
void describe_header(const tunitfileheader& header, int32_t file_time)
{
    if (message_can_matter(msg::ppu_time))
        emit_message(msg::ppu_time, file_time_to_string(file_time));
    if (message_can_matter(msg::ppu_flags))
        emit_message(msg::ppu_flags, header.flags.bits());
    if (message_can_matter(msg::ppu_crc)) {
        emit_message(msg::ppu_crc, hex_string(header.checksum, 8));
        emit_message(msg::ppu_crc, hex_string(header.interface_checksum, 8) + " (intfc)");
    }
    if (check_verbosity(lvl_used)) {
        emit_message_text(lvl_used, "Number of definitions: " + std::to_string(header.def_count));
        emit_message_text(lvl_used, "Number of symbols: " + std::to_string(header.sym_count));
    }
}

bool open_unit_file(tppumodule& unit)
{
    emit_message_or_keep(unit.rejection_texts, msg::ppu_loading, unit.ppu_file_name);
    const int32_t file_time = get_named_file_time(unit.ppu_file_name);
    if (file_time == -1)
        return false;
    emit_message(msg::ppu_name, unit.ppu_file_name);
    auto file = std::make_unique<Tcompilerppufile>(unit.ppu_file_name);
    if (!check_header(unit, *file))
        return false;

    describe_header(file->header, file_time);
    unit.module_flags = file->header.flags;
    unit.module_checksum = file->header.checksum;
    unit.module_interface_checksum = file->header.interface_checksum;
    unit.needs_compile = false;
    unit.unit_file_object = std::move(file);
    return true;
}

class UnitSearch {
public:
    UnitSearch(tppumodule& unit, bool only_source)
        : unit(unit), only_source(only_source), base_name(fix_file_name(unit.real_module_name)),
          output_path(unit.output_path), main_path(program_module ? program_module->source_path : "")
    {
    }

    bool find()
    {
        if (find_by_full_name())
            return true;
        if (base_name.size() <= short_unit_name_length)
            return false;
        base_name.resize(short_unit_name_length);
        // The search for a source alone is the last hope, so it gives the short name every place.
        if (only_source && find_by_full_name())
            return true;
        return in_directory({}) || in_path(unit.local_unit_search_path) || in_path(units_path);
    }

private:
    bool find_by_full_name()
    {
        return unit_file_in({}) || (!output_path.empty() && unit_file_in(output_path)) ||
               (!main_path.empty() && unit_file_in(main_path)) || named_source() || source_in({}) ||
               (!main_path.empty() && source_in(main_path)) ||
               (unit.requested_by && in_path(unit.requested_by->local_unit_search_path)) || in_path(units_path);
    }

    bool in_path(const TSearchPathList& path)
    {
        for (const TCmdStrListItem* directory : path)
            if (in_directory(directory->str))
                return true;
        return false;
    }

    bool in_directory(std::string_view directory) { return unit_file_in(directory) || source_in(directory); }

    bool try_file(std::string_view directory, const std::string& name, DirectoryCacheUse cache)
    {
        const std::string path = fix_path(directory, current_as_empty);
        if (check_verbosity(lvl_tried))
            emit_message(msg::unit_search, path + name);
        return search_file_in_directory(path, name, cache, found);
    }

    // This run may have written the unit file, so the directory cache cannot be trusted.
    bool unit_file_in(std::string_view directory)
    {
        if (only_source || !try_file(directory, base_name + active_target_record.unitfile_ext, look_on_disk))
            return false;
        unit.set_module_file_names(found, outputs_beside_source);
        return open_unit_file(unit);
    }

    bool source_in(std::string_view directory) { return source(directory, base_name, active_settings.has(df_mac)); }

    bool named_source()
    {
        return !unit.in_file_name.empty() &&
               source(extract_file_path(unit.in_file_name), extract_base_name(unit.in_file_name),
                      active_settings.has(df_mac) || target_has(tf_pascal_p_extension));
    }

    bool source(std::string_view directory, const std::string& name, bool allow_p_extension)
    {
        // When only the source is wanted, the reason for compiling is known already.
        if (!only_source)
            unit.request_compile(rbr_no_unit_file);
        unit.sources_found = try_file(directory, name + ".pp", look_in_cache) ||
                             try_file(directory, name + ".pas", look_in_cache) ||
                             (allow_p_extension && try_file(directory, name + ".p", look_in_cache));
        if (unit.sources_found) {
            unit.main_source = found;
            unit.set_module_file_names(found, outputs_beside_source);
        }
        return unit.sources_found;
    }

    tppumodule& unit;
    const bool only_source;
    std::string base_name;
    const std::string output_path;
    const std::string main_path;
    std::string found;
};

} // namespace

bool find_unit_files(tppumodule& unit, UnitSearchScope scope)
{
    return UnitSearch(unit, scope == search_source_only).find();
}
