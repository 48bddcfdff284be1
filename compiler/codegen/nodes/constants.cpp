// Literals. What fits a register is a constant location; the rest becomes read-only data, each item in a section of
// its own, and equal reals, strings and sets share one copy per module.
#include "codegen/nodes/constants.h"

#include "base/messages.h"
#include "base/numbers.h"
#include "codegen/location.h"
#include "codegen/node_codegen.h"
#include "codegen/nodes/registration.h"
#include "symbols/def_utils.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

// Stands in the header where a counted string keeps its reference count; being negative, it cannot
// be taken for a number of references.
constexpr int32_t constant_reference_count = -1;
TAsmList& data_list()
{
    // Items land in the order of the calls, so that order is the layout in memory.
    return active_asm_data->lists[al_typedconsts];
}

TAsmLabel* start_literal(tsectionkind section, int32_t alignment)
{
    // The label names the section and also marks its first byte, so its item follows new_section.
    // The caller appends the data right after this call, because it goes into whichever section
    // was opened last.
    TAsmLabel* label = active_asm_data->get_data_label();
    maybe_start_smartlink_piece(data_list());
    new_section(data_list(), section, label->name, sord_normal, const_alignment_for_size(alignment));
    data_list().concat(create_label_item(label));
    return label;
}

// `place` is called only for the first literal of the module with this layout and content.
template <class Place>
TAsmSymbol* shared_literal(char layout, std::string_view content, Place place)
{
    // The layout letter keeps equal texts apart whose data differs: "ab" is filed as "aab" for an
    // ansistring and as "cab" for bare characters. `label` refers to the map entry itself, so the
    // assignment below is what records the new literal.
    TAsmSymbol*& label = active_asm_data->shared_literals[std::string(1, layout).append(content)];
    if (!label)
        label = place();
    return label;
}

void append_bytes(std::span<const uint8_t> bytes)
{
    for (uint8_t byte : bytes)
        data_list().concat(create_const_8bit(byte));
}

tvaluelocation literal_location(tvaluesize size, TAsmSymbol* label)
{
    // The reference is a constant one, because a single copy may stand for many equal literals.
    return memory_location(size, symbol_reference(label), LOC_CREF);
}

// A string literal has the header of its string type: a length, and a reference count for all but WideStrings on
// targets whose WideString is the system's.
enum StringHeader : uint8_t { header_length_only, header_with_reference_count };

class tcgordconstnode : public tordconstnode {
    void generate_code() override { location = const_location(get_def_value_size(result_def), value.signed_value()); }
};

class tcgpointerconstnode : public tpointerconstnode {
    void generate_code() override { location = const_location(sz_32, value); }
};

class tcgnilnode : public tnilnode {
    void generate_code() override { location = const_location(sz_32, 0); }
};

class tcgdataconstnode : public tdataconstnode {
    void generate_code() override
    {
        // Each data constant gets a copy of its own; equal ones are not looked up.
        location = literal_location(sz_none, start_literal(sk_rodata, alignment));
        append_bytes(data);
    }
};

class tcgguidconstnode : public tguidconstnode {
    void generate_code() override
    {
        location = literal_location(sz_none, start_literal(sk_rodata_norel, 16));
        // The first three fields are numbers and go out as items of their width, while D4 is a row
        // of bytes that has no byte order.
        data_list().concat(create_const_32bit(value.D1));
        data_list().concat(create_const_16bit(value.D2));
        data_list().concat(create_const_16bit(value.D3));
        append_bytes(value.D4);
    }
};

class tcgstringconstnode : public tstringconstnode {
    void generate_code() override
    {
        // The test relies on the order of the string kinds: those from sck_ansi on are pointers
        // when used, and their empty value is nil. An empty short or plain string still needs
        // data, if only its length byte or closing zero.
        if (string_kind >= sck_ansi && length() == 0) {
            location = const_location(sz_32, 0);
            return;
        }
        // A wide string is placed anew for each literal; the other kinds go through
        // shared_literal.
        if (is_wide())
            data_label = place_wide_string();
        else if (string_kind == sck_ansi)
            data_label = shared_literal('a', text, [&] { return place_ansistring(); });
        else if (string_kind == sck_short)
            data_label = place_characters(shortstring_image());
        else
            data_label = place_characters(text);
        location = literal_location(get_def_value_size(result_def), data_label);
    }

    // The length byte counts the characters kept, not those of the text, so an overlong text is
    // cut consistently. "abc" becomes the bytes 3, 'a', 'b', 'c'.
    std::string shortstring_image() const
    {
        const size_t kept = std::min<size_t>(text.size(), max_shortstring_length);
        return std::string(1, static_cast<char>(kept)).append(text, 0, kept);
    }

    // The closing zero is not part of the key. It also follows a short string, which lets a pchar
    // point just behind the length byte. A short string and a plain text with the same bytes share
    // one copy.
    static TAsmSymbol* place_characters(const std::string& characters)
    {
        return shared_literal('c', characters, [&] {
            TAsmLabel* label = start_literal(sk_rodata_norel, 4);
            data_list().concat(create_tai_string(characters + '\0'));
            return label;
        });
    }

    // The literal is a variable of the string type, followed by the header and the characters that it points at.
    static TAsmLabel* start_counted_string(int32_t byte_count, StringHeader header)
    {
        // This literal holds an address, unlike the other strings, hence sk_rodata and not
        // sk_rodata_norel. For the ansistring "abc" the items are the pointer, -1, 3 and the label
        // of the characters; the caller must append the characters next, so that the header lies
        // directly in front of them.
        TAsmLabel* variable = start_literal(sk_rodata, 4);
        TAsmLabel* characters = active_asm_data->get_data_label();
        data_list().concat(create_const_symbol(characters));
        if (header == header_with_reference_count)
            data_list().concat(create_const_pointer_sized(constant_reference_count));
        data_list().concat(create_const_pointer_sized(byte_count));
        data_list().concat(create_label_item(characters));
        return variable;
    }

    TAsmLabel* place_ansistring() const
    {
        TAsmLabel* variable = start_counted_string(length(), header_with_reference_count);
        // The closing zero is not counted in the length: "abc" has length 3 and takes four bytes.
        data_list().concat(create_tai_string(text + '\0'));
        return variable;
    }

    TAsmLabel* place_wide_string() const
    {
        // The header holds the length in bytes, two for each character, so "abc" is stored with 6.
        TAsmLabel* variable = start_counted_string(
            2 * length(), target_has(tf_winlike_widestring) ? header_length_only : header_with_reference_count);
        for (char16_t character : wide_text)
            data_list().concat(create_const_16bit(character));
        data_list().concat(create_const_16bit(0));
        return variable;
    }
};

// On a big-endian target element 0 is the most significant bit of the first byte.
class tcgsetconstnode : public tsetconstnode {
    void generate_code() override
    {
        // This must come before the copy is taken, which then has the layout of the result type.
        // Only the copy is reversed below, so the node keeps its own value.
        adjust_set_for_base();
        SetBytes bytes = value;
        // Element 0 is bit 0 of its byte, so 0x01 becomes 0x80.
        if (target_is_big_endian())
            std::transform(bytes.begin(), bytes.end(), bytes.begin(), reverse_byte_bits);

        const int32_t size = result_def->get_size();
        if (size == 1 || size == 2 || size == 4) {
            uint32_t word = 0;
            // The word is built so that storing it gives the same bytes as the set in memory. With
            // the bytes 01 80 and size 2, a little-endian target takes 80 first and gets 0x8001; a
            // big-endian one gets 0x0180.
            for (int32_t i = 0; i < size; ++i)
                word = word << 8 | bytes[target_is_big_endian() ? i : size - 1 - i];
            location = const_location(value_size_for_bytes(size), word);
            return;
        }
        // Key and data are the whole byte array, whatever the size of the set type, so equal sets
        // of different sizes can share a copy.
        data_label = shared_literal('s', std::string(bytes.begin(), bytes.end()), [&] {
            TAsmLabel* label = start_literal(sk_rodata_norel, 4);
            append_bytes(bytes);
            return label;
        });
        location = literal_location(get_def_value_size(result_def), data_label);
    }
};

} // namespace

TaiPtr tcgrealconstnode::make_data_item() const
{
    // A value too large for the type overflows to an infinity of its sign; either is out of range.
    auto check_finite = [](auto stored) {
        // The test looks at the value after its conversion: 1e39 is finite as a double but
        // infinite as a single. With both checks off the infinity is stored silently.
        if (std::isinf(stored) && (active_settings.has(ls_range_checks) || active_settings.has(ls_overflow_checks)))
            emit_message(msg::constant_range_error);
        return stored;
    };

    switch (as<tfloatdef>(result_def)->float_kind) {
    case fk_single: return create_real_32bit(check_finite(static_cast<float>(value)));
    case fk_double: return create_target_double(check_finite(value));
    case fk_extended: return create_real_80bit(check_finite(value));
    case fk_comp:
    case fk_currency:
        // The upper bound is excluded because the largest signed 64-bit integer is 2^63 - 1. A NaN
        // fails both comparisons and is reported too. This error does not depend on the check
        // settings.
        if (value >= -0x1p63 && value < 0x1p63)
            return create_comp_64bit(std::llrint(value));
        emit_message(msg::constant_range_error);
        return create_comp_64bit(0);
    default: report_internal_error(10120);
    }
}

void tcgrealconstnode::generate_code()
{
    // The item is built before the lookup because its bytes are the key. Numbers that differ in
    // the source but round to the same single therefore share a copy, and the item is dropped if
    // there already is one.
    TaiPtr item = make_data_item();
    data_label = shared_literal('r', real_item_bytes(*item), [&] {
        TAsmLabel* label = start_literal(sk_rodata_norel, result_def->get_size());
        data_list().concat(std::move(item));
        return label;
    });
    location = literal_location(get_def_value_size(result_def), data_label);
}

void register_constant_nodes()
{
    register_node_class<tordconstnode, tcgordconstnode>();
    register_node_class<tpointerconstnode, tcgpointerconstnode>();
    register_node_class<tnilnode, tcgnilnode>();
    register_node_class<trealconstnode, tcgrealconstnode>();
    register_node_class<tdataconstnode, tcgdataconstnode>();
    register_node_class<tguidconstnode, tcgguidconstnode>();
    register_node_class<tstringconstnode, tcgstringconstnode>();
    register_node_class<tsetconstnode, tcgsetconstnode>();
}
