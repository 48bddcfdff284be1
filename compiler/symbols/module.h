// A module is a program, library, package or unit that is being compiled or has been loaded from its unit file.
//
// A unit may be loaded or compiled more than once in a run, when a cycle through implementation parts shows that
// the first attempt rested on a stale unit. `reset` then throws away everything in `ModuleContents`, even while
// an outer frame is still working on the module; so after loading a unit, check the state of your own module before
// touching its lists or its scanner again. Symbols, definitions and tables live in the arena and never dangle.
#pragma once

#include "base/files/module_base.h"
#include "base/files/search_path.h"
#include "base/messages.h"
#include "base/position.h"
#include "base/settings.h"
#include "symbols/link_inputs.h"
#include "symbols/module_flags.h"
#include "symbols/symtable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class TAsmData;
class TDebugInfo;
class tdef;
class tmodule;
class tprocdef;
class tscannerfile;
class tunitsym;

enum trebuildreason : uint8_t {
    rbr_unknown,
    rbr_no_unit_file,
    rbr_source_newer,
    rbr_build_all,
    rbr_checksum_changed,
    rbr_object_missing,
    rbr_source_missing,
};

// Whether a uses clause names a used unit, or the compiler adds it: the system unit, or a use read from a unit file.
// A reached unit is named nowhere: definitions of it reach the user's code through the units that the user names, and
// it counts only for the decision to compile the user again.
enum UsesNaming : uint8_t { uses_implied, uses_named, uses_reached };

// How a library finds what a module imports from it: by the name, or by the ordinal alone.
enum ImportKey : uint8_t { key_name, key_ordinal_only };
enum ImportedSymbol : uint8_t { symbol_routine, symbol_variable };

struct tused_unit {
    tmodule* module;
    tunitsym* used_sym; // null when the use was read from a unit file
    bool named_in_uses;
    bool in_interface_part;
    bool reached_only; ///< opens no scope, even for the bodies of the user's generics
    // The checksums of the used unit that the user was compiled against.
    uint32_t checksum = 0;
    uint32_t interface_checksum = 0;

    void record_checksums();
};

struct UnitChecksums {
    uint32_t checksum = 0;
    uint32_t interface_checksum = 0;

    bool operator==(const UnitChecksums&) const = default;
};

// A unit whose file was written while a unit that it uses was still being compiled holds that unit's checksums of
// the dry run at the end of its interface. Once the final ones are known they take their place in the file.
struct ProvisionalUse {
    tmodule* user;
    size_t offset; ///< of the recorded checksums in the user's unit file
    UnitChecksums recorded;
};

struct UnitMapEntry {
    tmodule* module = nullptr;
    int32_t ref_count = 0;      // how often the symbols of that module were used
    int32_t unitref_index = -1; // its place in the unitref map, once it has one
};

struct UnitRefMapEntry {
    tmodule* module = nullptr;
    std::string module_name; // as read from a unit file; resolved on first use
};

// What one load or compilation of a module produces.
struct ModuleContents {
    bool needs_reload = false;
    bool needs_compile = false;
    trebuildreason rebuild_reason = rbr_unknown;
    bool in_interface_part = true;
    bool interface_done = false;
    bool all_uses_known = false;    // the uses of both parts have been read, though not necessarily loaded
    bool module_header_open = true; // directives that act on the whole module are still accepted
    bool mode_switch_allowed = true;
    tfileposition main_file_position{};

    uint32_t module_checksum = 0;
    uint32_t module_interface_checksum = 0;
    /// The interface is complete, but its checksums wait until some other unit could ask for them.
    bool interface_checksums_pending = false;
    tunitfileflags module_flags;

    // A unit has a global table only once its interface is complete; until then that table is `local_symtable`.
    tstoredsymtable* global_symtable = nullptr;
    tstoredsymtable* local_symtable = nullptr;
    tstoredsymtable* global_macro_symtable = nullptr;
    tstoredsymtable* local_macro_symtable = nullptr;

    // In order of creation; a unit file refers to a definition or symbol by its index here.
    std::vector<tdef*> def_list;
    std::vector<tsym*> sym_list;

    // A unit file refers to other units by small numbers, given in order of first use.
    std::vector<UnitMapEntry> loaded_unit_map; // indexed by `map_index`
    std::vector<UnitRefMapEntry> unitref_map;
    std::vector<uint8_t> unitref_data;
    std::vector<bool> unitref_record_starts; ///< of the data as read; found when a reference is first read
    size_t unitref_data_interface_length = 0;

    std::vector<tused_unit> uses_list;
    std::vector<tmodule*> dependents_list; // the units that use this one
    // The unit, still being compiled, whose generics this one specialises before their method bodies have been read.
    // This one is then parsed to its end and kept as it stands, and its files are written once that unit is done.
    const tmodule* generics_awaited_from = nullptr;
    // What the source had set at its end, and where it stood there, for the rest of the compilation.
    std::optional<tcompilersettings> settings_while_awaiting;
    tfileposition position_while_awaiting;
    // The specialisations whose methods have been compiled.
    std::unordered_set<const tdef*> specialisations_compiled;

    ImportLibraryList import_libraries;
    std::vector<texported_item> exports;
    std::vector<std::string> dll_scan_symbols; // externals that name no library, on targets that scan for them
    std::vector<std::string> resource_files;

    // The module's own code, in the forms in which it can be linked.
    tlinkcontainer link_unit_obj_files;
    tlinkcontainer link_unit_static_libs;
    tlinkcontainer link_unit_shared_libs;
    // What the source names in directives.
    tlinkcontainer link_other_obj_files;
    tlinkcontainer link_other_shared_libs;
    tlinkcontainer link_other_static_libs;
    tlinkcontainer link_other_frameworks;
};

enum ModuleKind : uint8_t { module_program, module_unit };

class tmodule : public tmodulebase, public ModuleContents {
public:
    tmodule(tmodule* loader, const std::string& file_name, ModuleKind kind);
    ~tmodule() override;

    // Makes the module ready to be loaded or compiled again. Names, state and search paths stay.
    void reset();
    // Frees what is needed only while the module is compiled or loaded.
    virtual void release_compile_state();
    // The same at the end of a compilation; the main source's lists are left to the end of the process.
    void finish_compilation();

    void set_module_name(std::string_view name);
    // Notes that the routine's code is in this module's lists, which its definition points into until they go.
    void add_routine_with_code(tprocdef& routine);
    // Gives out numbers that no symbol takes. A unit file counts the symbols of a module by the numbers given out,
    // so a step that leaves out symbols which would have been made and dropped again keeps the file unchanged.
    void skip_symbol_numbers(size_t count);
    // The global table, then the static one, as far as they exist.
    std::vector<tstoredsymtable*> own_tables() const;

    tused_unit& add_used_unit(tmodule& unit, UsesNaming naming, tunitsym* unit_symbol);
    void add_dependent_unit(tmodule& dependent);
    // Whether `goal` may be among the units that this one uses, directly or through others: true as well where a unit
    // on the way has not read all of its uses yet. The units that are only reached are not followed: they are no part
    // of the graph of uses clauses.
    bool may_use_transitively(const tmodule& goal) const;
    void flag_dependent_units_for_reload(const tmodule* caller);
    void report_unused_units() const;

    // Extends the unit map to the modules that have been registered since the last call.
    void update_unit_map();
    int32_t map_unit_to_unitref_index(int32_t unit_map_index);
    tmodule* resolve_unitref_unit(int32_t unitref_index);

    void add_external_import(std::string_view library, std::string_view symbol, ImportKey key, ImportedSymbol what,
                             int32_t ordinal);

    bool module_is_unit;
    bool is_library = false;
    bool is_package = false;
    bool sources_found = true;
    int32_t map_index = 0; // position in `loaded_module_list`
    tmodule* requested_by; // on whose behalf the unit was loaded last
    // Kept through `reset`: a unit compiled again meets the same diagnostics.
    DiagnosticMemory diagnostics_met;
    // Kept through `reset` as well, until a compilation writes the unit's file: a unit compiled in the middle of this
    // one may have written its own file before this one was reset and compiled again.
    std::vector<ProvisionalUse> provisional_users;
    std::string asm_prefix; // base of the file names of smart-link pieces

    std::unique_ptr<tscannerfile> scanner;
    std::unique_ptr<TAsmData> asm_data;
    std::unique_ptr<TDebugInfo> debug_writer;
    // Those whose code starts and ends in `asm_data`, which forget it when the lists go. Only the module that made the
    // code knows them, so that no unit has to visit the thousands of cold definitions of the units that it uses.
    std::vector<tprocdef*> routines_with_code;

    TSearchPathList local_unit_search_path;
    TSearchPathList local_object_search_path;
    TSearchPathList local_include_search_path;
    TSearchPathList local_library_search_path;
    TSearchPathList local_framework_search_path;
};

extern tmodule* active_module;  // being compiled or loaded
extern tmodule* program_module; // of the main source
// Every module of the run, in order of registration. A unit that has no global table was never loaded.
extern std::vector<std::unique_ptr<tmodule>> loaded_module_list;
// The units in the order in which their first load finished, so each comes after those it depends on.
extern std::vector<tmodule*> used_units_list;

tmodule& add_loaded_module(std::unique_ptr<tmodule> module);
tmodule* find_module_by_symtable(const TSymtable* table);
// The same, and for the table of a unit that has been loaded or compiled anew since, the unit of that name as it is
// now: definitions found before then still point into the old tables.
tmodule* find_present_module_by_symtable(const TSymtable* table);
tmodule* find_unit_by_name(std::string_view upper_name);
// Publishes the module with its scanner, assembler data and debug writer; null clears them all.
void make_module_current(tmodule* module);
