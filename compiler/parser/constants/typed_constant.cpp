// The frame around a typed constant's value, the dispatch on its type, and the values that are plain numbers or sets.
#include "parser/constants/typed_constant.h"

#include "base/messages.h"
#include "base/numbers.h"
#include "base/scoped_value.h"
#include "base/text/text.h"
#include "nodes/constant_nodes.h"
#include "nodes/convert/conversion.h"
#include "parser/constants/value_readers.h"
#include "parser/declarations/variables.h"
#include "parser/expression/expression.h"
#include "parser/parser_base.h"
#include "scanner/scanner.h"
#include "symbols/def_utils.h"
#include "symbols/procinfo.h"
#include "symbols/symtable.h"

#include <cassert>
#include <cmath>

namespace {

// Reads the value of a typed constant and writes it to the assembler list behind the variable's
// section and symbol. parse_typed_constant collects the data in a list of its own, and
// read_typed_constant_value picks the reader for the type; array and record readers call it again
// for their parts. Each reader parses its own value and appends data of the type's size. After an
// error a reader may append less, which the size check in parse_typed_constant allows for once an
// error has been counted.
constexpr int currency_scale = 10000;

void write_integer(TAsmList& list, const tdef& type, int64_t value)
{
    switch (type.get_size()) {
    case 1: list.concat(create_const_8bit(value)); break;
    case 2: list.concat(create_const_16bit(value)); break;
    case 4: list.concat(create_const_32bit(value)); break;
    default: list.concat(create_const_64bit(value)); break;
    }
}

// Currency is a 64-bit integer in units of a ten-thousandth, so the integer 3 becomes 30000. A
// constant that already has a currency type holds the scaled number and must not be multiplied
// again, which is why it is tested before plain integers.
int64_t currency_value_of(const tnode& value, const tdef& type)
{
    if (is_constant_real_node(value)) {
        const std::optional<int64_t> image = as<trealconstnode>(value).currency_image();
        if (!image)
            emit_message(msg::constant_range_error);
        return image.value_or(0);
    }
    if (value.kind == ordconstn && is_currency_def(value.result_def))
        return ordinal_value(value).signed_value();
    if (!is_constant_int_node(value)) {
        report_incompatible_types(value.result_def, &type);
        return 0;
    }
    const tconstint scaled = ordinal_value(value) * currency_scale;
    // The product is checked before it is narrowed to 64 bits, because an integer that fits by
    // itself may no longer fit after scaling.
    if (scaled.overflow || scaled > INT64_MAX)
        emit_message(msg::constant_range_error);
    return scaled.signed_value();
}

bool suits_ordinal_type(const tnode& value, const tdef& type)
{
    if (is_integer_def(&type))
        return is_constant_int_node(value);
    if (is_boolean_def(&type))
        return is_constant_bool_node(value);
    if (is_widechar_def(&type))
        return is_constant_widechar_node(value);
    // In Delphi mode a wide character is accepted for a one-byte character if its code is at most
    // 255.
    return is_char_def(&type) &&
           (is_constant_char_node(value) ||
            (active_settings.has(df_delphi) && is_constant_widechar_node(value) && ordinal_value(value) <= UINT8_MAX));
}

void read_ordinal_constant(TAsmList& list, tdef& type)
{
    NodePtr value = parse_comparison_expression();
    // Currency is handled before the ordinal checks, since it also takes real constants, which
    // suits_ordinal_type would refuse.
    if (is_currency_def(&type)) {
        write_integer(list, type, currency_value_of(*value, type));
        return;
    }
    // A narrow character constant is widened first, because suits_ordinal_type accepts nothing but
    // a wide one for this type.
    if (is_widechar_def(&type) && is_constant_char_node(value))
        wrap_in_type_conversion(value, widechar_def);
    if (!suits_ordinal_type(*value, type)) {
        report_unsuitable_value(*value, type);
        return;
    }
    tconstint number = ordinal_value(value);
    if (is_integer_def(&type))
        test_constant_range(&type, number, cast_implicit);
    write_integer(list, type, number.signed_value());
}

void read_enum_constant(TAsmList& list, const tdef& type)
{
    const NodePtr value = parse_comparison_expression();
    if (value->kind != ordconstn)
        emit_message(msg::illegal_expression);
    else if (!are_defs_equal(value->result_def, &type) && !share_ordinal_base_type(value->result_def, &type))
        report_incompatible_types(value->result_def, &type);
    else
        write_integer(list, type, ordinal_value(value).signed_value());
}

// The upper bound is exclusive and the lower one inclusive: -2^63 fits, 2^63 does not. Both are
// powers of two and so exact in any long double format, which INT64_MAX need not be. A NaN fails
// both comparisons and is reported as out of range.
int64_t round_to_int64(long double value)
{
    constexpr long double limit = 0x1p63L;
    const long double rounded = std::nearbyint(value);
    if (rounded >= -limit && rounded < limit)
        return static_cast<int64_t>(rounded);
    emit_message(msg::constant_range_error);
    return 0;
}

void read_float_constant(TAsmList& list, const tfloatdef& type)
{
    const NodePtr node = parse_comparison_expression();
    // Stays zero if the value has the wrong type, so that the constant still gets its full size
    // after the message.
    long double value = 0;
    if (is_constant_real_node(node))
        value = as<trealconstnode>(*node).value;
    else if (is_constant_int_node(node))
        value = convert_constint_to_float(ordinal_value(node));
    else
        report_incompatible_types(node->result_def, &type);

    switch (type.float_kind) {
    case fk_single: list.concat(create_real_32bit(static_cast<float>(value))); break;
    case fk_double: list.concat(create_target_double(static_cast<double>(value))); break;
    case fk_extended: list.concat(create_real_80bit(value)); break;
    case fk_float128: list.concat(create_real_128bit(value)); break;
    // This type holds whole numbers, so 2.7 is stored as 3.
    case fk_comp: list.concat(create_comp_64bit(round_to_int64(value))); break;
    // Scaling comes before rounding, so that four decimals survive: 1.25 is stored as 12500.
    case fk_currency: list.concat(create_comp_64bit(round_to_int64(value * currency_scale))); break;
    }
}

void read_set_constant(TAsmList& list, tdef& type)
{
    NodePtr value = parse_comparison_expression();
    if (value->kind == setconstn)
        wrap_in_type_conversion(value, &type);
    // The kind is tested again because the conversion may have replaced the node. A set with a
    // `left` is refused too, since just the bytes in `value` are written.
    if (value->kind != setconstn || as<tsetconstnode>(*value).left) {
        emit_message(msg::illegal_expression);
        return;
    }
    tsetconstnode& set = as<tsetconstnode>(*value);
    // This has to come before the loop, which reads the bytes of the adjusted set.
    set.adjust_set_for_base();
    // A big-endian target counts the elements of a byte from its high end, so the byte 0x01 is
    // written as 0x80. The order of the bytes stays the same.
    for (int32_t i = 0; i < type.get_size(); ++i)
        list.concat(create_const_8bit(target_is_big_endian() ? reverse_byte_bits(set.value[i]) : set.value[i]));
}

// Used by the assertion in parse_typed_constant alone, hence the attribute for builds without
// assertions. An item that is neither a number nor a string is taken for a real, so a value list
// must not hold labels or sections.
[[maybe_unused]] int64_t size_of_data(TAsmList& data)
{
    int64_t size = 0;
    for (const tai& item : data) {
        if (const auto* number = item_if<tai_const>(&item))
            size += number->get_const_size();
        else if (const auto* string = item_if<tai_string>(&item))
            size += std::ssize(string->text);
        else
            size += std::ssize(real_item_bytes(item));
    }
    return size;
}

// An inline body may be expanded in another module, and a library or a smart-link piece is another object file.
bool needs_global_symbol(const tstaticvarsym& variable)
{
    // Null for a constant declared outside any routine.
    const tprocdef* routine = active_procedure_info ? active_procedure_info->procdef : nullptr;
    return variable.owner->table_kind == tabkind_global || variable.var_options.has(vo_public) ||
           smartlink_pieces_active() || main_is_library || (routine && routine->proc_options.has(po_inline));
}

void write_variable(TAsmList& list, tstaticvarsym& variable, TAsmList& value)
{
    const std::string name = variable.get_assembler_name();
    maybe_start_smartlink_piece(list);
    new_section(list, variable.param_kind == pmk_const ? sk_rodata : sk_data, lower_shortstring(name), sord_normal,
                const_alignment_for_size(variable.var_type->get_alignment()));
    list.concat(needs_global_symbol(variable) ? create_global_symbol_item_by_name(name, st_data)
                                              : create_symbol_item_by_name(name, st_data));
    list.concat_list(value);
    list.concat(create_symbol_end_by_name(name));
}

} // namespace

// Tells a constant of the wrong type from an expression that is not constant at all.
void report_unsuitable_value(const tnode& value, const tdef& type)
{
    if (is_constant_node(value))
        report_incompatible_types(value.result_def, &type);
    else
        emit_message(msg::illegal_expression);
}

// Stops in front of the comma, semicolon or parenthesis that ends the value, and leaves it to the
// caller. In "(1, 2); b" the comma is passed at depth 1, the closing parenthesis brings the depth
// back to 0, and the semicolon ends the loop. Expecting the current token is simply a way to move
// on by one.
void skip_constant_value()
{
    for (int depth = 0; cur_token != tk_eof; expect_token(cur_token)) {
        if (depth == 0 && (cur_token == tk_comma || cur_token == tk_semicolon || cur_token == tk_rparen))
            return;
        depth +=
            (cur_token == tk_lparen || cur_token == tk_lbracket) - (cur_token == tk_rparen || cur_token == tk_rbracket);
    }
}

void read_typed_constant_value(TAsmList& list, tdef& type)
{
    // The former block kind comes back on return, also from the nested calls for elements and
    // fields.
    scoped_value block(parser_block_kind, blk_const);
    switch (type.def_kind) {
    case dk_ord: read_ordinal_constant(list, type); break;
    case dk_enum: read_enum_constant(list, type); break;
    case dk_float: read_float_constant(list, as<tfloatdef>(type)); break;
    case dk_set: read_set_constant(list, type); break;
    case dk_pointer: read_pointer_constant(list, as<tpointerdef>(type)); break;
    case dk_classref: read_classref_constant(list, as<tclassrefdef>(type)); break;
    case dk_procvar: read_procvar_constant(list, as<tprocvardef>(type)); break;
    case dk_string: read_string_constant(list, as<tstringdef>(type)); break;
    case dk_array: read_array_constant(list, as<tarraydef>(type)); break;
    case dk_record: read_record_constant(list, as<trecorddef>(type)); break;
    case dk_object: read_object_constant(list, as<tobjectdef>(type)); break;
    default:
        // An erroneous type gets no message here, but its value still has to be skipped.
        if (type.def_kind != dk_error)
            emit_message(msg::typed_constant_of_class);
        skip_constant_value();
    }
}

void parse_typed_constant(TAsmList& list, tstaticvarsym& variable)
{
    variable.var_options.add(vo_typed_const);
    variable.var_state = vst_initialised;
    variable.reg_class = ra_none;
    scoped_value position(active_file_position, variable.decl_pos);

    // The value is set aside, because a directive behind it may still change the name that goes in front of it.
    TAsmList value;
    read_typed_constant_value(value, *variable.var_type);
    // A difference in size would shift whatever follows the constant in memory. After an error the
    // data may be incomplete, so the sizes are not compared then.
    assert(get_error_count() > 0 || size_of_data(value) == variable.get_var_size());
    // Hint directives stand before the semicolon, the other variable directives behind it.
    parse_hint_directives(variable.sym_options);
    expect_token(tk_semicolon);
    if (has_trailing_variable_directives())
        parse_variable_directives(variable);
    // The assembler name is fetched inside this call, so it must stay behind the directives.
    write_variable(list, variable, value);
}
