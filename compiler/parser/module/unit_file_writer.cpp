// Writes a unit file.
//
// The checksums cover only what users of the unit depend on: its name, the names of the units that its interface
// uses, the interface table with its references, the stored bodies of inline routines and generics, and the exported
// macros. They are first computed by a dry run at the end of the interface, for the units that are compiled in the
// middle of this one; the real file arrives at the same values unless it holds such bodies, which are read only
// later. Those units could not use the bodies, so their files then get the final sums in place of the dry run's:
// otherwise every later build would take them for out of date once.
//
// The dry run walks the whole interface, and mostly nobody asks for its sums. So it waits until this unit loads or
// compiles another one, the only way in which a unit could be compiled in its middle, and is left out when that
// never happens. Such a load nearly always comes from the implementation's uses clause, which adds nothing to what
// the sums cover, so that they come out as they would have at the end of the interface. A later one, of the unit
// that variants need, hands out sums that may cover bodies already; like any that change, they are settled when the
// file is written. The interface references, which the real file stores as they stand at the end of the interface,
// are built there all the same. The trap is whoever needs the dry run's own sums although no unit is compiled in
// the middle: the message that tells of changed sums, and the users of a unit that ends without a file. Where one
// of them can be, the dry run is not put off.
#include <algorithm>

#include "base/files/file_names.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/version.h"
#include "parser/module/unit_module.h"

namespace {

constexpr uint16_t compiler_version_word = version_number << 14 | release_number << 7 | patch_number;

// The interface checksum must be known before the real write, which stores it in the entries of the units that use
// this one; a first pass therefore only sums.
enum WriterPass : uint8_t { writing_checksums_only, writing_file };

class UnitFileWriter {
public:
    // The file is not tried here: whether it can be written shows when `write_header` stores it, and short of an
    // internal error nothing between here and there reaches the disk or the screen. Trying it first would only open
    // and close it once more for every unit.
    UnitFileWriter(tmodule& unit, WriterPass pass) : unit(unit), file(unit.ppu_file_name)
    {
        file.checksum_only = pass == writing_checksums_only;
        file.start_writing();
    }

    void compute_checksums()
    {
        write_interface();
        record_checksums();
    }

    void write()
    {
        // The system unit gets no dry run: nothing can be compiled in the middle of it.
        if (active_settings.has(ms_compile_system))
            build_interface_references(unit);
        build_implementation_references();
        write_interface();
        write_implementation();
        write_header();
        record_checksums();
    }

    static void build_interface_references(tmodule& unit)
    {
        unit.global_symtable->build_table_unitrefs();
        unit.unitref_data_interface_length = unit.unitref_data.size();
    }

private:
    void build_implementation_references()
    {
        unit.global_symtable->build_implementation_table_unitrefs();
        if (unit.local_symtable) {
            unit.local_symtable->build_table_unitrefs();
            unit.local_symtable->build_implementation_table_unitrefs();
        }
    }

    void write_interface()
    {
        write_module_entries(unit, file, mp_interface);
        transfer_interface_tables(unit, file);
    }

    void write_implementation()
    {
        const auto unchecked = file.without_checksums();
        write_module_entries(unit, file, mp_implementation);
        transfer_implementation_table(unit, file);
    }

    void write_header()
    {
        tunitfileheader& header = file.header;
        header.compiler = compiler_version_word;
        header.cpu = active_target_record.cpu;
        header.target = active_target_record.system;
        header.flags = unit.module_flags;
        header.checksum = file.running_crc();
        header.interface_checksum = file.running_interface_crc();
        header.def_count = static_cast<uint32_t>(unit.def_list.size());
        header.sym_count = static_cast<uint32_t>(unit.sym_list.size());
        if (!file.write_header())
            emit_message(msg::ppu_cannot_write);
    }

    void record_checksums()
    {
        unit.module_checksum = file.running_crc();
        unit.module_interface_checksum = file.running_interface_crc();
    }

    tmodule& unit;
    Tcompilerppufile file;
};

// Where the dry run is owed before the unit loads anything: for the message, for users of an earlier compilation,
// which are settled only against the sums of this one's dry run, and for a unit that could be made to wait for
// generics. Such a unit ends without a file; its users then keep the sums of its dry run, and only with those is it
// seen to be unchanged when it is compiled again. It waits for a unit that is still being compiled, whose generics it
// can only have reached through that unit's complete interface, directly or through the generics of a third unit;
// so any unit that is being compiled with its interface complete may be the one.
bool dry_run_is_owed_now(const tmodule& unit)
{
    const auto could_be_waited_for = [&](const std::unique_ptr<tmodule>& module) {
        return module.get() != &unit && module->module_is_unit && module->interface_done && is_being_compiled(*module);
    };
    return message_can_matter(msg::interface_crc_changed) || !unit.provisional_users.empty() ||
           std::ranges::any_of(loaded_module_list, could_be_waited_for);
}

} // namespace

void close_interface_checksums(tmodule& unit)
{
    unit.unitref_data.clear();
    UnitFileWriter::build_interface_references(unit);
    unit.interface_checksums_pending = true;
    if (dry_run_is_owed_now(unit))
        compute_interface_crc(unit);
}

void compute_interface_crc(tmodule& unit)
{
    if (std::exchange(unit.interface_checksums_pending, false))
        UnitFileWriter(unit, writing_checksums_only).compute_checksums();
}

void write_unit_file(tmodule& unit)
{
    emit_message(msg::ppu_writing, unit.real_module_name);
    unit.module_flags.set(uf_release, release_units);
    unit.module_flags.set(uf_local_symtable, unit.local_symtable != nullptr);
    unit.module_flags.set(uf_fpu_emulation, active_settings.has(ms_fp_emulation));
    unit.module_flags.set(uf_virtual_links, active_settings.has(gs_link_vtable_pass));
    UnitFileWriter(unit, writing_file).write();
}

void settle_provisional_checksums(tmodule& unit, const UnitChecksums& promised)
{
    const UnitChecksums final_sums{unit.module_checksum, unit.module_interface_checksum};
    // A unit that is still being compiled, or waits for generics, has written nothing yet, and writes what it holds.
    for (const std::unique_ptr<tmodule>& unwritten : loaded_module_list) {
        if (unwritten.get() == &unit || !has_provisional_checksums(*unwritten))
            continue;
        for (tused_unit& use : unwritten->uses_list)
            if (use.module == &unit && UnitChecksums{use.checksum, use.interface_checksum} == promised)
                use.record_checksums();
    }
    for (const ProvisionalUse& provisional : std::exchange(unit.provisional_users, {})) {
        // Sums of another dry run belong to another interface: an earlier compilation of this unit, which was reset
        // because it had rested on a stale unit. The user has to be compiled again.
        if (provisional.recorded == final_sums || provisional.recorded != promised)
            continue;
        tmodule& user = *provisional.user;
        tppufile file(user.ppu_file_name);
        // A file that has been written again since holds other sums, and is left as it is.
        const bool settled = file.open() &&
                             file.replace_dword(provisional.offset, promised.checksum, final_sums.checksum) &&
                             file.replace_dword(provisional.offset + sizeof(uint32_t), promised.interface_checksum,
                                                final_sums.interface_checksum);
        if (settled && !file.write_header())
            emit_message(msg::ppu_cannot_write);
        if (!settled)
            continue;
        for (tused_unit& use : user.uses_list)
            if (use.module == &unit)
                use.record_checksums();
    }
}
