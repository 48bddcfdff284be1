// Disabling and enabling the entries of virtual method tables.
#include "link/internal/virtual_tables.h"

#include "base/messages.h"
#include "base/text/text.h"
#include "link/internal/exe_output.h"

#include <utility>

namespace {

// Keeps a virtual method from staying in the image just because a table points to it. note_symbol
// collects marker symbols while objects load; disable_all_entries then links the tables by
// inheritance and sets the relocations of their entries to rt_zero, saving the old type. During
// the search for reachable sections, enable_entries_called_by restores the entries that a reached
// section calls. Tables that descend from one outside this link are left untouched.
constexpr uint32_t entry_size = 4;

std::pair<std::string_view, std::string_view> split_payload(const TObjSymbol& symbol, int64_t error)
{
    // The text up to the first underscore is skipped, and "$$" parts the rest: "VTREF5_TFOO$$12"
    // gives "TFOO" and "12". Both are views into the symbol's name, so the symbol has to outlive
    // them.
    const std::string_view payload = std::string_view(symbol.name).substr(symbol.name.find('_') + 1);
    const size_t separator = payload.find("$$");
    if (separator == std::string_view::npos)
        report_internal_error(error);
    return {payload.substr(0, separator), payload.substr(separator + 2)};
}

int32_t parse_index(std::string_view text, int64_t error)
{
    const std::optional<int32_t> index = parse_int32(text);
    if (!index)
        report_internal_error(error);
    return *index;
}

} // namespace

void VirtualTables::TExeVTable::add_vtable_entry(int32_t index)
{
    // A second pass over the same entry would save rt_zero as its old type and lose the real one.
    if (entries.contains(index))
        return;
    for (TObjRelocation& relocation : symbol->objsection->relocations) {
        // For a table at offset 8 in its section, entry 12 lies at 8 + 4 * 12 = 56.
        if (relocation.data_offset == symbol->offset + entry_size * index && relocation.type != rt_none) {
            // The address of the relocation is kept, so the section's list must not be reallocated
            // from here on.
            entries[index] = {&relocation, std::exchange(relocation.type, rt_zero)};
            return;
        }
    }
    report_internal_error(200604011);
}

void VirtualTables::TExeVTable::enable_vtable_entry(int32_t index, std::vector<const TObjRelocation*>& revived)
{
    // This creates a blank entry when the table has none at this index. It has no relocation to
    // restore but still passes the call on to the children.
    SlotEntry& entry = entries[index];
    if (std::exchange(entry.enabled, true))
        return;
    if (entry.relocation) {
        entry.relocation->type = entry.saved_type;
        // A used table may already have been walked while the entry was disabled, so the caller
        // has to follow it now. Otherwise it is followed when the table is reached.
        if (symbol->objsection->used)
            revived.push_back(entry.relocation);
    }
    // A call through a parent's table may land in the override of any descendant.
    for (TExeVTable* child : children)
        child->enable_vtable_entry(index, revived);
}

void VirtualTables::note_symbol(const TObjSymbol& symbol)
{
    if (symbol.name.starts_with("VTREF"))
        vtable_refs[symbol.objsection].push_back(&symbol);
    else if (symbol.name.starts_with("VTENTRY"))
        entry_symbols.push_back(&symbol);
    else if (symbol.name.starts_with("VTINHERIT"))
        inheritance_symbols.push_back(&symbol);
}

VirtualTables::TExeVTable& VirtualTables::find_or_add_table(std::string_view name, const TExeOutput& output,
                                                            int64_t error_if_unknown)
{
    const TExeSymbol* symbol = output.find_exe_symbol(name);
    if (!symbol)
        report_internal_error(error_if_unknown);
    if (symbol->state != ess_defined)
        report_internal_error(200604012);
    // Parents and children point at each other's tables, so adding one must not move the others.
    TExeVTable& table = tables[name];
    table.symbol = symbol->objsymbol;
    return table;
}

bool VirtualTables::keeps_all_entries(const TExeVTable& table)
{
    // One library table anywhere up the chain is enough, since the inherited entries may be called
    // from there.
    for (const TExeVTable* ancestor = &table; ancestor; ancestor = ancestor->parent)
        if (ancestor->derives_from_library)
            return true;
    return false;
}

void VirtualTables::disable_all_entries(const TExeOutput& output)
{
    for (const TObjSymbol* symbol : inheritance_symbols) {
        const auto [child_name, parent_name] = split_payload(*symbol, 200603311);
        TExeVTable& child = find_or_add_table(child_name, output, 200603312);
        // A table that names itself as parent is the root of its tree.
        if (parent_name == child_name)
            continue;
        // The parent is not part of this link. Its name is remembered, so that calls through it
        // are passed over later and not taken for an error.
        if (!output.find_exe_symbol(parent_name)) {
            child.derives_from_library = true;
            library_tables.insert(parent_name);
            continue;
        }
        TExeVTable& parent = find_or_add_table(parent_name, output, 200603312);
        parent.children.push_back(&child);
        child.parent = &parent;
    }
    // Entries come after the inheritance pass, because keeps_all_entries needs complete chains of
    // parents.
    for (const TObjSymbol* symbol : entry_symbols) {
        const auto [table_name, index] = split_payload(*symbol, 200603319);
        TExeVTable& table = find_or_add_table(table_name, output, 2006033110);
        if (!keeps_all_entries(table))
            table.add_vtable_entry(parse_index(index, 200603318));
    }
}

std::vector<const TObjRelocation*> VirtualTables::enable_entries_called_by(const TObjSection& section)
{
    std::vector<const TObjRelocation*> revived;
    const auto calls = vtable_refs.find(&section);
    if (calls == vtable_refs.end())
        return revived;
    for (const TObjSymbol* symbol : calls->second) {
        const auto [name, index] = split_payload(*symbol, 200603314);
        // No table was made for such a parent, so this test has to come before the lookup, which
        // treats an unknown name as an internal error.
        if (library_tables.contains(name))
            continue;
        const auto table = tables.find(name);
        if (table == tables.end())
            report_internal_error(200603315);
        table->second.enable_vtable_entry(parse_index(index, 200603317), revived);
    }
    return revived;
}
