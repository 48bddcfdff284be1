// Numbering the exports and writing the ".edata" section.
#include "link/pe/export_table.h"

#include "asm/asm_data.h"
#include "base/cast.h"
#include "base/messages.h"
#include "symbols/def.h"
#include "symbols/module.h"
#include "symbols/symbol.h"

#include <map>

namespace {

// Gathers the exports of a library, gives an index to those without one, and assembles the export
// section from them. export_procedure sorts items into two lists, and generate_export_table merges
// these into a map ordered by index, drops repeated names, emits the section and hands the items
// to the active module. It empties the lists as it goes, so it has to come after the last export.
// Errors reported before the section is written keep it from being written.
constexpr int32_t first_index = 1;
// The index table stores 16-bit numbers counted from first_index, so index 65535 is written as
// 65534.
constexpr int32_t last_index = 65535;

using ExportsByIndex = std::map<int32_t, texported_item>;
using IndexesByName = std::map<std::string, int32_t>;

/// The last of them gets the lowest free index.
void number_exports(std::vector<texported_item> unindexed, ExportsByIndex& exports)
{
    // If A, B and C come without an index and 2 is taken, C gets 1, B gets 3 and A gets 4. The
    // index only moves upward, as those below it are already in use.
    int32_t index = first_index;
    for (auto item = unindexed.rbegin(); item != unindexed.rend(); ++item) {
        while (exports.contains(index))
            ++index;
        // Set before the item is moved into the map, so that item and key agree.
        item->index = index;
        exports.emplace(index, std::move(*item));
    }
}

/// Of two exports with one name, the one with the higher index is dropped.
IndexesByName collect_names(ExportsByIndex& exports)
{
    // The map is walked from the lowest index up, so the first holder of a name keeps it. The
    // names come out sorted, which the loader's binary search relies on.
    IndexesByName names;
    std::erase_if(exports, [&](const auto& entry) {
        const bool is_duplicate = !names.emplace(entry.second.name, entry.first).second;
        if (is_duplicate)
            emit_message(msg::duplicate_export_name, entry.second.name);
        return is_duplicate;
    });
    return names;
}

TAsmSymbol* exported_symbol(const texported_item& item)
{
    // Without a symbol the item is exported by assembler name, and its own export name serves when
    // no other is given.
    if (!item.sym)
        return active_asm_data->reference_asm_symbol(item.symbol_name.empty() ? item.name : item.symbol_name);
    if (item.sym->sym_kind == symkind_staticvar)
        return active_asm_data->reference_asm_symbol(item.sym->get_assembler_name());
    if (item.sym->sym_kind != symkind_proc)
        report_internal_error(200709272);
    // Of several overloads under one name, the first in the list is exported.
    return active_asm_data->reference_asm_symbol(as<tprocsym>(item.sym)->procdef_list.front()->get_mangled_name());
}

/// Emits the address of a new label, and returns the label's item for later.
TaiPtr refer_ahead(TAsmList& list)
{
    // The caller must place the returned item just before the data it refers to; until then the
    // address emitted here has no target.
    TAsmLabel* label = active_asm_data->get_jump_label();
    list.concat(create_const_rva_symbol(label));
    return create_label_item(label);
}

void emit_export_section(TAsmList& list, const ExportsByIndex& exports, const IndexesByName& names)
{
    // The map must not be empty here; generate_export_table returns before the call if it is.
    const int32_t highest_index = exports.rbegin()->first;
    new_section(list, sk_edata, "", sord_normal, 0);
    list.concat(
        create_global_symbol_item_by_name(make_mangled_name("EDATA", active_module->local_symtable, ""), st_data));
    for (int field = 0; field < 3; ++field) // the characteristics, the time stamp and the version
        list.concat(create_const_32bit(0));
    TaiPtr dll_name = refer_ahead(list);
    list.concat(create_const_32bit(first_index));
    list.concat(create_const_32bit(highest_index));
    list.concat(create_const_32bit(static_cast<int64_t>(names.size())));
    TaiPtr address_table = refer_ahead(list);
    TaiPtr name_table = refer_ahead(list);
    TaiPtr index_table = refer_ahead(list);

    list.concat(std::move(dll_name));
    list.concat(create_tai_string(active_module->real_module_name + active_target_record.shared_lib_ext + '\0'));

    list.concat(create_align(4));
    list.concat(std::move(address_table));
    // The loader uses the index as a position in this table, so gaps are filled with zeros.
    // Exports 1 and 4 give four entries, the second and third being zero.
    for (int32_t index = first_index; index <= highest_index; ++index) {
        const auto found = exports.find(index);
        list.concat(found == exports.end() ? create_const_32bit(0)
                                           : create_const_rva_symbol(exported_symbol(found->second)));
    }

    // One pass fills three tables: the name addresses go straight into the section, while indexes
    // and texts wait in lists of their own. The nth name and the nth index therefore belong
    // together.
    TAsmList indexes;
    TAsmList texts;
    list.concat(std::move(name_table));
    for (const auto& [name, index] : names) {
        // Stored as a position in the address table: index 4 becomes 3.
        indexes.concat(create_const_16bit(index - first_index));
        texts.concat(create_align(2));
        texts.concat(refer_ahead(list));
        texts.concat(create_tai_string(name + '\0'));
    }
    list.concat(std::move(index_table));
    list.concat_list(indexes);
    // An odd number of 16-bit indexes would leave the position off a multiple of four.
    list.concat(create_align(4));
    list.concat_list(texts);
}

} // namespace

void TExportLibWin::export_procedure(texported_item item)
{
    if (!item.options.has(export_by_index))
        unindexed.push_back(std::move(item));
    else if (item.index < first_index || item.index > last_index)
        emit_message(msg::invalid_export_index);
    else
        indexed.push_back(std::move(item));
}

void TExportLibWin::generate_export_table()
{
    ExportsByIndex exports;
    // The first index used twice ends the work at once, before anything is emitted.
    for (const texported_item& item : std::exchange(indexed, {}))
        if (!exports.emplace(item.index, item).second)
            return emit_message(msg::duplicate_export_index, item.index);
    number_exports(std::exchange(unindexed, {}), exports);
    const IndexesByName names = collect_names(exports);
    // Counts errors from anywhere in the run, including an invalid index reported by
    // export_procedure.
    if (exports.empty() || get_error_count() > 0)
        return;

    emit_export_section(active_asm_data->lists[al_exports], exports, names);
    // Comes after the section is emitted, because the items are moved out of the map that it
    // reads.
    for (auto& [index, item] : exports)
        active_module->exports.push_back(std::move(item));
}
