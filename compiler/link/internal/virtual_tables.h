// Dropping virtual methods that nothing calls (-Xv). A table of virtual methods would keep all of them in the image, so
// its entries start out disabled, and each is enabled when code that calls through it turns out to be reachable.
// Objects describe their tables and calls in the names of local symbols:
//
//     VTINHERIT_child$$parent   the child's table derives from the parent's (a root names itself)
//     VTENTRY_table$$index      this entry may be dropped
//     VTREF_table$$index        the section that holds the symbol calls through this entry
//
// A table that derives from one in a library (a package's class) keeps all its entries: the library's code calls
// through them, and the linker does not see its calls. The same holds for the tables derived from such a one, and the
// calls through the library's table itself need nothing.
#pragma once

#include "asm/object/object_data.h"

#include <map>
#include <set>

class TExeOutput;

class VirtualTables {
public:
    /// Symbols of other names are ignored.
    void note_symbol(const TObjSymbol& symbol);
    /// When all symbols are resolved.
    void disable_all_entries(const TExeOutput& output);
    /// Returns the relocations that this brings back to life in tables that are in the image already.
    std::vector<const TObjRelocation*> enable_entries_called_by(const TObjSection& section);

private:
    struct SlotEntry {
        TObjRelocation* relocation = nullptr;
        treloctype saved_type = rt_none;
        bool enabled = false;
    };

    struct TExeVTable {
        void add_vtable_entry(int32_t index);
        /// In the derived tables too.
        void enable_vtable_entry(int32_t index, std::vector<const TObjRelocation*>& revived);

        const TObjSymbol* symbol = nullptr;
        std::map<int32_t, SlotEntry> entries;
        std::vector<TExeVTable*> children;
        TExeVTable* parent = nullptr;
        bool derives_from_library = false;
    };

    static bool keeps_all_entries(const TExeVTable& table);

    TExeVTable& find_or_add_table(std::string_view name, const TExeOutput& output, int64_t error_if_unknown);

    std::vector<const TObjSymbol*> inheritance_symbols;
    std::vector<const TObjSymbol*> entry_symbols;
    std::unordered_map<const TObjSection*, std::vector<const TObjSymbol*>> vtable_refs;
    std::map<std::string_view, TExeVTable> tables;
    std::set<std::string_view> library_tables;
};
