// The record of a published property: its type; a word each for reading, writing and asking whether it is stored;
// index and default; the number of its name; a byte that says what kind of thing each of the three words is; its name.
#include "codegen/tables/rtti_parts.h"
#include "codegen/tables/rtti_writer.h"
#include "codegen/tables/virtual_links.h"
#include "symbols/symtable.h"

#include <unordered_map>

namespace {

enum PropertyAccessCode : uint8_t { access_field, access_static_method, access_virtual_method, access_constant };
constexpr int write_code_shift = 2;
constexpr int stored_code_shift = 4;
constexpr int indexed_property_flag = 0x40;

using NameNumbers = std::unordered_map<std::string_view, int32_t>;

// A property that is published again keeps the number which it has in the ancestor.
NameNumbers number_published_names(const tobjectdef& object)
{
    NameNumbers numbers = object.parent ? number_published_names(*object.parent) : NameNumbers();
    for (const tpropertysym* property : published_properties(object))
        numbers.emplace(property->name, static_cast<int32_t>(numbers.size()));
    return numbers;
}

int64_t offset_in_instance(const tpropaccesslist& path)
{
    int64_t offset = 0;
    const tdef* type = nullptr;
    for (const PropertyAccessStep& step : path.steps) {
        if (step.step_kind == pas_index) {
            const auto& array = as<tarraydef>(*type);
            offset += (step.value.signed_value() - array.low_range) * array.get_element_size();
            type = array.element_def;
        } else if (step.names_symbol()) {
            const auto& field = as<tfieldvarsym>(*step.sym);
            offset += field.field_offset;
            type = field.var_type;
        }
    }
    return offset;
}

PropertyAccessCode write_access(TableWriter& out, const tpropertysym* property, PropertyAccessKind kind,
                                int32_t when_absent)
{
    while (property && property->access_paths[kind].is_empty())
        property = property->overridden_prop;
    if (!property) {
        out.word(when_absent);
        return access_constant;
    }
    const tpropaccesslist& path = property->access_paths[kind];
    tprocdef* method = path.access_procdef;
    if (!method) {
        out.word(offset_in_instance(path));
        return access_field;
    }
    if (!method->proc_options.has(po_virtual)) {
        out.address(method->get_mangled_name());
        return access_static_method;
    }
    const int32_t slot = method->owner_class->get_vmt_method_offset(method->index_number);
    write_vmt_slot_reference(out, *method->owner_class, slot);
    out.word(slot);
    return access_virtual_method;
}

void write_property(TableWriter& out, const tpropertysym& property, int32_t name_number)
{
    const bool is_stored = property.prop_options.has(pp_stored);
    out.address(get_type_info_symbol(property.prop_type, rtti_full));
    int flags = write_access(out, &property, pa_read, 0);
    flags |= write_access(out, &property, pa_write, 0) << write_code_shift;
    flags |= write_access(out, is_stored ? &property : nullptr, pa_stored, is_stored) << stored_code_shift;
    if (property.prop_options.has(pp_indexed))
        flags |= indexed_property_flag;
    out.word(property.prop_index);
    out.word(property.default_value);
    out.half(name_number);
    out.byte(flags);
    out.shortstring(property.get_declared_name());
    out.pad();
}

} // namespace

std::vector<const tpropertysym*> published_properties(const tobjectdef& object)
{
    std::vector<const tpropertysym*> properties;
    for (const tsym* symbol : object.member_table->sym_list)
        if (symbol->sym_kind == symkind_property && symbol->sym_options.has(sp_published))
            properties.push_back(as<tpropertysym>(symbol));
    return properties;
}

int32_t count_published_names(const tobjectdef& object)
{
    return static_cast<int32_t>(number_published_names(object).size());
}

void write_property_records(TableWriter& out, const tobjectdef& object)
{
    const NameNumbers numbers = number_published_names(object);
    for (const tpropertysym* property : published_properties(object))
        write_property(out, *property, numbers.at(property->name));
}
