// The tables with which Write and Str name a value of an enumeration, and Read and Val find the value of a name.
// They hold no text of their own, but point at the names inside the type's RTTI.
#include "codegen/tables/rtti_parts.h"
#include "codegen/tables/rtti_writer.h"

#include <algorithm>

namespace {

constexpr std::string_view value_to_name_suffix = "_o2s";
constexpr std::string_view name_to_value_suffix = "_s2o";

enum ValueTableMode : uint8_t { lookup_by_index, lookup_by_search };

struct Element {
    const tenumsym* symbol;
    int32_t name_offset; // from the start of the RTTI
};

std::string table_name(tdef* enumeration, RttiKind kind, std::string_view suffix)
{
    return enumeration->get_rtti_mangled_name(kind).append(suffix);
}

int32_t shortstring_size(std::string_view text)
{
    return 1 + static_cast<int32_t>(std::min(text.size(), TableWriter::max_name_length));
}

// In ascending order of value.
std::vector<Element> elements_of(const tenumdef& enumeration)
{
    // The kind, the type's name, the ordinal type; then the minimum, the maximum and the base type.
    const int padding = target_has(tf_requires_proper_alignment) ? target_pointer_size : 1;
    int32_t offset = align_up(1 + shortstring_size(rtti_type_name(enumeration)), padding);
    offset = align_up(offset + 1, padding) + 3 * target_pointer_size;

    std::vector<Element> elements;
    for (const tenumsym* symbol = enumeration.first_enum; symbol; symbol = symbol->next_enum) {
        elements.push_back({symbol, offset});
        offset += shortstring_size(symbol->get_declared_name());
    }
    return elements;
}

void write_pairs(TableWriter& out, const std::string& rtti, const std::vector<Element>& elements)
{
    out.word(std::ssize(elements));
    for (const Element& element : elements) {
        out.word(element.symbol->value);
        out.address(rtti, element.name_offset);
    }
}

void write_value_to_name(TableWriter& out, const std::string& rtti, const std::vector<Element>& elements)
{
    const int64_t count = std::ssize(elements);
    int64_t next_value = elements.empty() ? 0 : elements.front().symbol->value;
    if (elements.empty() || elements.back().symbol->value - next_value + 1 - count > count) {
        out.word(lookup_by_search);
        write_pairs(out, rtti, elements);
        return;
    }
    out.word(lookup_by_index);
    for (const Element& element : elements) {
        // Of two names for one value the first is shown.
        if (element.symbol->value < next_value)
            continue;
        for (; next_value < element.symbol->value; ++next_value)
            out.word(0);
        out.address(rtti, element.name_offset);
        ++next_value;
    }
}

} // namespace

void write_enumeration_tables(TableWriter& out, tenumdef& enumeration)
{
    const std::string rtti = enumeration.get_rtti_mangled_name(rtti_full);
    std::vector<Element> elements = elements_of(enumeration);

    const std::string value_table = table_name(&enumeration, rtti_full, value_to_name_suffix);
    out.start_symbol(value_table);
    write_value_to_name(out, rtti, elements);
    out.end_symbol(value_table);

    std::sort(elements.begin(), elements.end(),
              [](const Element& a, const Element& b) { return a.symbol->name < b.symbol->name; });
    const std::string name_table = table_name(&enumeration, rtti_full, name_to_value_suffix);
    out.start_symbol(name_table);
    write_pairs(out, rtti, elements);
    out.end_symbol(name_table);
}

TAsmSymbol* get_ord_to_str_label(tdef* def, RttiKind kind)
{
    return active_asm_data->reference_asm_symbol(table_name(def, kind, value_to_name_suffix));
}

TAsmSymbol* get_str_to_ord_label(tdef* def, RttiKind kind)
{
    return active_asm_data->reference_asm_symbol(table_name(def, kind, name_to_value_suffix));
}

std::vector<std::string> enumeration_table_names(tdef* def)
{
    return {table_name(def, rtti_full, value_to_name_suffix), table_name(def, rtti_full, name_to_value_suffix)};
}
