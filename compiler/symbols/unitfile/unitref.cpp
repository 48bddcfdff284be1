// Reference records. Each is a length byte and then commands, with big-endian operands:
//
//     01 00                        null
//     05 02 ii ii ii ii            symbol i of this module
//     08 01 uu uu 03 ii ii ii ii   definition i of the unit that the unitref map lists as u

#include "symbols/unitref.h"

#include <array>
#include <span>

#include "base/text/text.h"
#include "symbols/defs/base_def.h"
#include "symbols/module.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"
#include "symbols/unit_file.h"

namespace {

enum UnitRefCommand : uint8_t { urc_nil, urc_unit, urc_symbol, urc_def };

constexpr size_t unit_index_size = 2;
constexpr size_t id_size = 4;

/// Far more than any real module has; keeps a damaged id from becoming a huge allocation.
constexpr uint32_t max_id = 1 << 24;

// A record is put together in a buffer of its longest size and appended whole: one growth check in place of one for
// each byte.
class RecordBuilder {
public:
    void append_command(UnitRefCommand command, int32_t operand, size_t operand_size)
    {
        record[length++] = command;
        while (operand_size-- > 0)
            record[length++] = static_cast<uint8_t>(operand >> 8 * operand_size);
    }

    int32_t append_to(std::vector<uint8_t>& data)
    {
        const size_t start = data.size();
        record[0] = static_cast<uint8_t>(length - 1);
        data.insert(data.end(), record.begin(), record.begin() + static_cast<ptrdiff_t>(length));
        return static_cast<int32_t>(start);
    }

private:
    // The length, a unit and its index, then a definition or symbol and its id.
    std::array<uint8_t, 1 + 1 + unit_index_size + 1 + id_size> record;
    size_t length = 1;
};

void encode(tunitref& ref, UnitRefCommand command, TSymtable* owner, int32_t id)
{
    RecordBuilder record;
    if (command != urc_nil)
        if (const TSymtable* unit = find_unit_symtable(owner); !unit->belongs_to_current_module())
            record.append_command(urc_unit, active_module->map_unit_to_unitref_index(unit->module_index),
                                  unit_index_size);
    record.append_command(command, id, command == urc_nil ? 0 : id_size);
    ref.offset = record.append_to(active_module->unitref_data);
}

/// Cuts a number off the front of `data`.
uint32_t take(std::span<const uint8_t>& data, size_t size)
{
    if (data.size() < size)
        report_damaged_unit_file();
    uint32_t value = 0;
    for (const uint8_t byte : data.first(size))
        value = value << 8 | byte;
    data = data.subspan(size);
    return value;
}

constexpr int32_t this_unit = -1;

struct UnitRefRecord {
    uint32_t command = urc_nil;
    int32_t unit = this_unit; ///< in the unitref map
    uint32_t id = 0;
};

UnitRefRecord parse_record(tunitref ref)
{
    std::span<const uint8_t> record = active_module->unitref_data;
    if (ref.offset < 0 || static_cast<size_t>(ref.offset) >= record.size())
        report_damaged_unit_file();
    record = record.subspan(ref.offset);
    const size_t length = take(record, 1);
    if (length > record.size())
        report_damaged_unit_file();
    record = record.first(length);

    UnitRefRecord result{take(record, 1)};
    if (result.command == urc_nil && record.empty())
        return result;
    if (result.command == urc_unit) {
        const uint32_t index = take(record, unit_index_size);
        if (index >= active_module->unitref_map.size())
            report_damaged_unit_file();
        result.unit = static_cast<int32_t>(index);
        result.command = take(record, 1);
    }
    result.id = take(record, id_size);
    if ((result.command != urc_def && result.command != urc_symbol) || !record.empty())
        report_damaged_unit_file();
    return result;
}

// A record that names something names what was loaded under its id. The other unit is looked up only now: it may
// not have been loaded when the record was read.
template <typename T>
T* decode(tunitref ref, UnitRefCommand expected, std::vector<T*> ModuleContents::*id_list)
{
    const UnitRefRecord record = parse_record(ref);
    if (record.command == urc_nil)
        return nullptr;
    const tmodule* module = record.unit == this_unit ? active_module : active_module->resolve_unitref_unit(record.unit);
    const std::vector<T*>& list = module->*id_list;
    if (record.command != expected || record.id >= list.size() || !list[record.id])
        report_damaged_unit_file();
    return list[record.id];
}

template <typename T>
int32_t enter(std::vector<T*>& list, T* item, uint32_t id, uint32_t id_count)
{
    if (id >= id_count || id >= max_id)
        report_damaged_unit_file();
    if (id >= list.size())
        list.resize(id + 1);
    // Each entry has an id of its own; a second entry under one would take the references meant for the first.
    if (list[id])
        report_damaged_unit_file();
    list[id] = item;
    return static_cast<int32_t>(id);
}

} // namespace

void encode_unitref(tunitref& ref, const tdef* def)
{
    if (def)
        encode(ref, urc_def, def->owner, def->def_id);
    else
        encode(ref, urc_nil, nullptr, 0);
}

void encode_unitref(tunitref& ref, const tsym* sym)
{
    if (sym)
        encode(ref, urc_symbol, sym->owner, sym->sym_id);
    else
        encode(ref, urc_nil, nullptr, 0);
}

// The records follow each other from the start of the data, and a reference names one of them, never a place
// inside one.
UnitRefTarget unitref_target(tunitref ref)
{
    const std::vector<uint8_t>& data = active_module->unitref_data;
    std::vector<bool>& starts = active_module->unitref_record_starts;
    if (starts.size() != data.size()) {
        starts.assign(data.size(), false);
        for (size_t start = 0; start < data.size(); start += 1 + data[start])
            starts[start] = true;
    }
    if (ref.offset < 0 || static_cast<size_t>(ref.offset) >= data.size() || !starts[ref.offset])
        report_damaged_unit_file();
    switch (parse_record(ref).command) {
    case urc_def: return urt_def;
    case urc_symbol: return urt_symbol;
    default: return urt_nil;
    }
}

// Another unit's ids stay as long as that unit does, and when it changes, its users are compiled again anyway. The
// ids of this module's own entries shift with every entry that comes or goes before them, so these count by kind
// and name.
std::string stable_unitref_target(tunitref ref)
{
    const UnitRefRecord record = parse_record(ref);
    if (record.command == urc_nil)
        return "nil";
    if (record.unit != this_unit)
        return concat_text({active_module->resolve_unitref_unit(record.unit)->module_name, ":",
                            std::to_string(record.command), ":", std::to_string(record.id)});
    if (record.command == urc_symbol) {
        const tsym* sym = decode_symbol_unitref(ref);
        return concat_text({"symbol:", std::to_string(sym->sym_kind), ":", sym->name});
    }
    const tdef* def = decode_def_unitref(ref);
    return concat_text({"def:", std::to_string(def->def_kind), ":", def->type_sym ? def->type_sym->name : ""});
}

tdef* decode_def_unitref(tunitref ref)
{
    return decode(ref, urc_def, &ModuleContents::def_list);
}

tsym* decode_symbol_unitref(tunitref ref)
{
    return decode(ref, urc_symbol, &ModuleContents::sym_list);
}

void enter_loaded_def(tdef* def, uint32_t id, uint32_t id_count)
{
    def->def_id = enter(active_module->def_list, def, id, id_count);
}

void enter_loaded_symbol(tsym* sym, uint32_t id, uint32_t id_count)
{
    sym->sym_id = enter(active_module->sym_list, sym, id, id_count);
}
