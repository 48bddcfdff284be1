// A module that is backed by a unit file, and the four things that happen to one: it is searched for
// (unit_search.cpp), written (unit_file_writer.cpp), read, and through all of these loaded (unit_loader.cpp). The
// entries that describe the module itself are written and read in module_entries.cpp.
#pragma once

#include "base/containers/string_list.h"
#include "symbols/module.h"
#include "symbols/unit_file.h"

// A unit may be stored under the first characters of its name.
inline constexpr size_t short_unit_name_length = 8;

class tppumodule final : public tmodule {
public:
    tppumodule(tmodule* loader, const std::string& name, std::string in_file_name, ModuleKind kind)
        : tmodule(loader, name, kind), in_file_name(std::move(in_file_name))
    {
    }

    void release_compile_state() override
    {
        unit_file_object.reset();
        tmodule::release_compile_state();
    }

    void request_compile(trebuildreason reason)
    {
        needs_compile = true;
        rebuild_reason = reason;
    }

    std::unique_ptr<Tcompilerppufile> unit_file_object; // while the unit file is being read
    std::string in_file_name;                           // from `uses name in 'file'`
    // Loads or compilations of the unit that have begun and not ended, one inside the other.
    size_t unfinished_loads = 0;
    // Why candidates were passed over, as far as the verbosity hid it; shown if the unit turns out to be unusable.
    TCmdStrList rejection_texts;
};

/// Whether a search accepts a unit file or looks for the unit's source alone.
enum UnitSearchScope : uint8_t { search_unit_file_or_source, search_source_only };

// True when a unit file was accepted, which is then left open, or a source was found, which sets `needs_compile`.
bool find_unit_files(tppumodule& unit, UnitSearchScope scope);

// The two parts of a unit, each with its own uses clause and, in the unit file, its own entries.
enum ModulePart : uint8_t { mp_interface, mp_implementation };
// The entries that describe the module itself, in `part` of the file, up to its tables.
void write_module_entries(tmodule& unit, Tcompilerppufile& file, ModulePart part);
/// One item of a link list's entry, for a file that is copied without being read.
void write_link_item(Tcompilerppufile& file, std::string name, LinkFlags flags);
// The first stops early when the unit proves to be out of date.
void read_interface_entries(tppumodule& unit);
void read_implementation_entries(tppumodule& unit);
// The tables that follow the entries of each part, in either direction: the interface table with the exported
// macros, and the implementation table if the module has one.
void transfer_interface_tables(tmodule& unit, Tcompilerppufile& file);
void transfer_implementation_table(tmodule& unit, Tcompilerppufile& file);

inline bool is_being_compiled(const tmodule& module)
{
    return module.state == mls_compile || module.state == mls_second_compile;
}

// Whether the module's checksums may still change before its unit file is written: it is being compiled, or it will be
// compiled again.
inline bool has_provisional_checksums(const tmodule& module)
{
    return is_being_compiled(module) || module.generics_awaited_from;
}

// At the end of the interface: builds its references and leaves the checksums pending, unless they are needed now.
void close_interface_checksums(tmodule& unit);
// Sets pending checksums, so that units compiled in the middle of this one's implementation can record them.
void compute_interface_crc(tmodule& unit);
void write_unit_file(tmodule& unit);
// Records, as uses that open no scope, the units whose definitions reach the code of `unit` through the units that it
// uses, so that a change of any of them compiles it again. Called once the unit is complete, before its file is
// written.
void depend_on_reached_units(tmodule& unit);
/// Gives the units compiled in the middle of this one the checksums of its written file, where what they recorded
/// are the `promised` ones of the dry run.
void settle_provisional_checksums(tmodule& unit, const UnitChecksums& promised);

tppumodule& find_or_register_unit(tmodule& loader, const std::string& name, const std::string& in_file_name = {});
// Reads the unit file or compiles the source. This may compile the active module itself to its end, which shows in
// its state; the caller must then stop, for all that it knew of the module is gone.
void load_unit(tmodule& module);
// Brings the units up to date that depend on one which has been loaded a second time.
void reload_marked_units();
// Finishes the units that specialised generics of `home` while it was still in its uses clauses, before it had read
// the bodies of their methods. Called once `home` is complete and written, so that they record its final checksums.
void compile_units_awaiting_generics(tmodule& home);
// Once every unit is there, finishes the units that still wait, if any.
void finish_units_left_waiting();
