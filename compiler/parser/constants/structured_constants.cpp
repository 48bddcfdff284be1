// Typed constants of array, record and object types. Data can only be appended, which is why fields must be named in
// the order in which they lie in memory.
#include "base/messages.h"
#include "nodes/constant_nodes.h"
#include "nodes/convert/conversion.h"
#include "parser/constants/layout_writer.h"
#include "parser/constants/typed_constant.h"
#include "parser/constants/value_readers.h"
#include "parser/declarations/declaring.h"
#include "parser/expression/expression.h"
#include "parser/parser_base.h"
#include "scanner/scanner.h"
#include "symbols/def_utils.h"
#include "symbols/lookup.h"

#include <algorithm>

namespace {

// Writes array, record and object constants as an unbroken run of bytes while their values are
// parsed. Single values come from read_typed_constant_value, which may lead back here for nested
// types, or from read_bitpacked_element when they do not fill whole bytes. RecordReader and
// ObjectReader append to the list both directly and through a LayoutWriter, so the writer has to
// be told of each directly written field, or its position no longer matches the data. read_fields
// leaves the closing parenthesis to them, and they consume it after filling the tail.
void read_bitpacked_element(LayoutWriter& out, const tdef& type, int64_t bit_count)
{
    const NodePtr node = parse_comparison_expression();
    tconstint value;
    if (node->kind != ordconstn ||
        (!are_defs_equal(node->result_def, &type) && !share_ordinal_base_type(node->result_def, &type)))
        report_incompatible_types(node->result_def, &type);
    else if (value = ordinal_value(node); value < 0 || value > UINT32_MAX)
        emit_message(msg::constant_range_error);
    else
        test_constant_range(&type, value, cast_implicit);
    // The bits are written after an error too, so that the position moves on by the full width and
    // later fields are not reported as out of order.
    out.add_bits(value.value, static_cast<int>(bit_count));
}

// Expects exactly one value for each index, so bounds 1 and 3 need three values with two commas.
// `read_element` must consume its value and leave the comma or parenthesis behind it.
template <class ReadElement>
void read_elements(const tarraydef& type, ReadElement read_element)
{
    expect_token(tk_lparen);
    for (int64_t index = type.low_range; index <= type.high_range; ++index) {
        if (index != type.low_range)
            expect_token(tk_comma);
        read_element();
    }
    expect_token(tk_rparen);
}

// Elements that fill their bytes need no packing, even in a bit-packed array. An element of 3 bits
// stored in a 1-byte type gives 3 against 8 and is packed; one of 8 bits takes the ordinary path.
bool has_narrowed_elements(const tarraydef& type)
{
    return is_bitpacked_array(&type) && is_ordinal_def(type.element_def) &&
           type.get_element_packed_bit_size() != int64_t{type.element_def->get_size()} * 8;
}

// A shorter text is padded with zeros and a longer one is reported and cut, so 'ab' in an array of
// four becomes 'ab' and two zeros. A text that fills the array has no closing zero.
void read_char_array_text(TAsmList& list, const tarraydef& type)
{
    std::optional<std::string> text = constant_text_of(*parse_comparison_expression());
    if (!text) {
        emit_message(msg::illegal_expression);
        return;
    }
    if (active_settings.has(df_tp) && text->size() > max_token_length)
        text->resize(max_token_length);
    if (std::ssize(*text) > type.get_element_count())
        emit_message(msg::string_too_long_for_array);
    // A type that is too large has been reported, and has a negative size.
    text->resize(std::max(type.get_size(), 0), '\0');
    list.concat(create_tai_string(*text));
}

void read_guid_text(TAsmList& list)
{
    NodePtr value = parse_comparison_expression();
    wrap_in_type_conversion(value, shortstring_def);
    tguid guid;
    if (const std::optional<std::string> text = constant_text_of(*value); !text)
        emit_message(msg::illegal_expression);
    else if (!string_to_guid(*text, guid))
        emit_message(msg::improper_guid);

    // The first three parts are written as numbers, so they get the target's byte order; the last
    // eight bytes keep their order on any target.
    list.concat(create_const_32bit(guid.D1));
    list.concat(create_const_16bit(guid.D2));
    list.concat(create_const_16bit(guid.D3));
    for (const uint8_t byte : guid.D4)
        list.concat(create_const_8bit(byte));
}

// Reads "(name: value; ...)" and leaves each value to `read_field`.
template <class ReadField>
void read_fields(ReadField read_field)
{
    expect_token(tk_lparen);
    // The test after each semicolon allows one before the closing parenthesis, and also allows an
    // empty list.
    while (cur_token != tk_rparen) {
        const DeclaredIdentifier name = read_declared_identifier();
        expect_token(tk_colon);
        read_field(name);
        if (!accept_token(tk_semicolon))
            break;
    }
}

// The value goes straight to the list, so `out` must stand at a byte boundary: bits still held in
// its open byte would come out behind the field.
void read_whole_field(TAsmList& list, LayoutWriter& out, const tfieldvarsym& field)
{
    read_typed_constant_value(list, *field.var_type);
    out.advance_by_bytes(field.get_var_size());
}

// Follows the fields in the order of the symbol list. Variants stand there one after another with
// overlapping offsets, so the next field in the list need not be the next one in memory.
class RecordReader {
public:
    RecordReader(TAsmList& list, const trecorddef& type) : list(list), type(type), out(list) {}

    void read()
    {
        read_fields([this](const DeclaredIdentifier& name) { read_field(name); });
        const tfieldvarsym* missing = expected_field();
        // A remaining field counts as skipped if it lies behind the last one written. If that one
        // was at offset 0 and the next in the list is another variant at offset 0, there is
        // nothing to report.
        if (missing && (!last_field || last_field->field_offset < missing->field_offset))
            emit_message(msg::later_fields_skipped, last_name);
        out.finish(type.get_size());
        expect_token(tk_rparen);
    }

private:
    const SymbolList& fields() const { return type.member_table->sym_list; }

    const tfieldvarsym* expected_field() const
    {
        return next_index < fields().size() ? as<tfieldvarsym>(fields()[next_index]) : nullptr;
    }

    // In a bit-packed record the offset is already in bits, otherwise in bytes: an offset of 3
    // means bit 3 or bit 24.
    int64_t bit_offset_of(const tfieldvarsym& field) const
    {
        return int64_t{field.field_offset} * (type.is_bitpacked() ? 1 : 8);
    }

    // A field of another variant may take the place of the expected one.
    bool check_order(const tfieldvarsym& field, const DeclaredIdentifier& name) const
    {
        // Data that has been appended cannot be changed, so a field behind the current position is
        // refused.
        if (bit_offset_of(field) < out.position()) {
            emit_message(msg::illegal_field_order);
            return false;
        }
        const tfieldvarsym* expected = expected_field();
        // The first test accepts the expected field across an alignment gap: after a 2-byte field
        // at offset 0, one at offset 4 starts at bit 32 while the position is 16. The second
        // accepts a field that leaves no gap, whatever was expected.
        if ((expected && expected->field_offset == field.field_offset) || bit_offset_of(field) == out.position())
            return true;
        const bool may_skip = active_settings.has(df_delphi);
        emit_message(may_skip ? msg::earlier_fields_skipped : msg::earlier_fields_missing, name.spelled);
        return may_skip;
    }

    void read_field(const DeclaredIdentifier& name)
    {
        last_name = name.spelled;
        const tfieldvarsym* field = as<tfieldvarsym>(type.member_table->find_by_key(name.key));
        if (!field)
            emit_message(msg::unknown_record_field, name.spelled);
        // The value of a refused field must still be consumed, or read_fields would not find the
        // semicolon or parenthesis it looks for next.
        if (!field || !check_order(*field, name)) {
            skip_constant_value();
            return;
        }

        out.fill_to(bit_offset_of(*field));
        if (type.is_bitpacked() && is_ordinal_def(field->var_type))
            read_bitpacked_element(out, *field->var_type, field->get_var_bit_size());
        else
            read_whole_field(list, out, *field);

        last_field = field;
        // A field taken in place of the expected one may stand earlier in the list, so the search
        // starts again from the front. It has no end test and relies on the field being in the
        // list of the table it was found in. A field at index 4 leaves next_index at 5.
        if (field != expected_field())
            next_index = 0;
        while (fields()[next_index] != field)
            ++next_index;
        ++next_index;
    }

    TAsmList& list;
    const trecorddef& type;
    LayoutWriter out;
    // Equals the number of fields once the last one has been passed; expected_field then returns
    // null.
    size_t next_index = 0;
    const tfieldvarsym* last_field = nullptr;
    std::string last_name;
};

// Keeps no track of an expected field, unlike RecordReader: a gap is filled with zeros without a
// message.
class ObjectReader {
public:
    ObjectReader(TAsmList& list, const tobjectdef& type) : list(list), type(type), out(list) {}

    void read()
    {
        read_fields([this](const DeclaredIdentifier& name) { read_field(name); });
        // Needed when no named field lies behind the pointer to the VMT; otherwise finish would
        // fill its place with zeros.
        write_vmt_pointer_before(type.get_size());
        out.finish(type.get_size());
        expect_token(tk_rparen);
    }

private:
    // The constant is ready for use without a constructor call.
    void write_vmt_pointer_before(int32_t offset)
    {
        const int64_t vmt_position = int64_t{type.vmt_pointer_offset} * 8;
        // The position test keeps the pointer from being written twice. With the pointer at offset
        // 4 and 4 bytes wide, a field at offset 8 brings it out and moves the position to bit 64;
        // later calls find 64 above 32 and return.
        if (!type.object_options.has(oo_vmt_pointer) || type.vmt_pointer_offset >= offset ||
            out.position() > vmt_position)
            return;
        out.fill_to(vmt_position);
        list.concat(create_const_symbol_by_name(type.get_vmt_mangled_name()));
        out.advance_by_bytes(target_pointer_size);
    }

    void read_field(const DeclaredIdentifier& name)
    {
        const tsym* member = find_class_member(&type, name.key);
        if (!member || member->sym_kind != symkind_fieldvar || member->sym_options.has(sp_static)) {
            emit_message(msg::identifier_not_found, name.spelled);
            skip_constant_value();
            return;
        }
        const tfieldvarsym& field = *as<tfieldvarsym>(member);
        const int64_t position = int64_t{field.field_offset} * 8;
        if (position < out.position())
            emit_message(msg::illegal_field_order);
        // This must come before fill_to, which would put zeros where the pointer belongs.
        write_vmt_pointer_before(field.field_offset);
        out.fill_to(position);
        read_whole_field(list, out, field);
    }

    TAsmList& list;
    const tobjectdef& type;
    LayoutWriter out;
};

} // namespace

void read_array_constant(TAsmList& list, tarraydef& type)
{
    if (is_dynamic_array(&type)) {
        expect_token(tk_nil);
        list.concat(create_const_pointer_sized(0));
    } else if (has_narrowed_elements(type)) {
        LayoutWriter out(list);
        read_elements(type,
                      [&] { read_bitpacked_element(out, *type.element_def, type.get_element_packed_bit_size()); });
        // Brings out the last, partly filled byte: five elements of 3 bits take 15 bits, and one
        // zero bit completes the second byte.
        out.finish(type.get_size());
    } else if (cur_token != tk_lparen && is_char_def(type.element_def)) {
        // An opening parenthesis selects the form with one value per element, so a text cannot
        // begin with one.
        read_char_array_text(list, type);
    } else {
        read_elements(type, [&] { read_typed_constant_value(list, *type.element_def); });
    }
}

void read_record_constant(TAsmList& list, trecorddef& type)
{
    if (&type == guid_record_def && (cur_token == tk_cstring || cur_token == tk_cchar || cur_token == tk_id))
        read_guid_text(list);
    else
        RecordReader(list, type).read();
}

void read_object_constant(TAsmList& list, tobjectdef& type)
{
    // A type held by reference can only be nil here; any other value for it is refused and skipped
    // below.
    if (type.is_held_by_reference() && accept_token(tk_nil)) {
        list.concat(create_const_pointer_sized(0));
        return;
    }
    if (type.is_bitpacked()) {
        emit_message(msg::packed_record_constant);
    } else if (type.is_held_by_reference()) {
        emit_message(msg::typed_constant_of_class);
    } else if (type.object_options.has(oo_vmt_pointer) && active_settings.has(df_vlt)) {
        emit_message(msg::object_constant_with_vmt);
    } else {
        ObjectReader(list, type).read();
        return;
    }
    skip_constant_value();
}
