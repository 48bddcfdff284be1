// Conversions to and from strings. Constants are converted here; nearly all else calls a helper that is named after
// both sides, such as vlt_pchar_to_ansistr.
#include "base/text/text.h"
#include "base/text/wide_string.h"
#include "nodes/convert/conversion_kinds.h"
#include "nodes/expression_nodes.h"

namespace {

std::string string_kind_name(const tdef* def)
{
    return as<tstringdef>(def)->get_string_kind_short_name();
}

std::string_view array_kind_name(const tdef* def)
{
    return is_widechar_def(as<tarraydef>(def)->element_def) ? "widechararray" : "chararray";
}

std::string helper_name(std::string_view source, std::string_view target)
{
    return concat_text({"vlt_", source, "_to_", target});
}

template <class... Values>
NodePtr call_string_helper(ttypeconvnode& node, std::string_view source_name, Values&&... more)
{
    tdef* target = node.result_def;
    const std::string name = helper_name(source_name, string_kind_name(target));
    if (is_shortstring_def(target))
        return call_into_temp(is_open_shortstring(target) ? shortstring_def : target, name, std::move(node.left),
                              std::forward<Values>(more)...);
    return create_helper_call_with_result(name, make_parameters(std::move(node.left), std::forward<Values>(more)...),
                                          target);
}

NodePtr make_character_string(const tnode& character, tdef* target)
{
    const uint64_t code = ordinal_value(character).value;
    auto constant = is_widechar_def(character.result_def)
                        ? tstringconstnode::create_wide(std::u16string(1, static_cast<char16_t>(code)))
                        : tstringconstnode::create(std::string(1, static_cast<char>(code)));
    constant->set_string_constant_type(target);
    return constant;
}

// A short string of one character is two bytes in memory, the length and the character, so it fits a Word.
NodePtr make_one_character_image(NodePtr character)
{
    NodePtr image = converted_internally(std::move(character), byte_def);
    if (target_is_big_endian()) {
        image = taddnode::create(orn, std::move(image), make_native_int_constant(0x100));
    } else {
        image = tshlshrnode::create(shln, std::move(image), make_native_int_constant(8));
        image = taddnode::create(orn, std::move(image), make_native_int_constant(1));
    }
    return converted_internally(std::move(image), word_def);
}

} // namespace

NodePtr lower_string_to_string(ttypeconvnode& node)
{
    if (node.left->kind == stringconstn) {
        auto& constant = as<tstringconstnode>(*node.left);
        // What becomes of other than ASCII characters is up to the program that runs.
        if (!constant.is_wide() || is_any_wide_string(node.result_def) || !has_non_ascii_chars(constant.wide_text)) {
            constant.set_string_constant_type(node.result_def);
            return std::move(node.left);
        }
    }
    return call_string_helper(node, string_kind_name(node.left->result_def));
}

NodePtr lower_char_to_string(ttypeconvnode& node)
{
    const bool from_wide = is_widechar_def(node.left->result_def);
    if (node.left->kind == ordconstn &&
        (!from_wide || is_any_wide_string(node.result_def) || ordinal_value(node.left) < 128))
        return make_character_string(*node.left, node.result_def);
    if (from_wide || !is_shortstring_def(node.result_def))
        return call_string_helper(node, from_wide ? "wchar" : "char");
    node.left = make_one_character_image(std::move(node.left));
    return nullptr;
}

NodePtr lower_chararray_to_string(ttypeconvnode& node)
{
    const auto* array = as<tarraydef>(node.left->result_def);
    return call_string_helper(node, array_kind_name(array), make_bool_constant(array->low_range == 0));
}

NodePtr lower_pchar_to_string(ttypeconvnode& node)
{
    return call_string_helper(node, node.conversion_kind == tc_pwchar_2_string ? "pwidechar" : "pchar");
}

NodePtr lower_string_to_chararray(ttypeconvnode& node)
{
    auto* array = as<tarraydef>(node.result_def);
    const int64_t length = int64_t{array->high_range} - array->low_range + 1;
    if (length <= 0)
        report_internal_error(200501051);

    if (node.left->kind == stringconstn && as<tstringconstnode>(node.left)->string_kind == sck_plain) {
        std::string text = as<tstringconstnode>(node.left)->text;
        if (is_widechar_def(array->element_def)) {
            wrap_in_type_conversion(node.left, widestring_def);
        } else if (std::ssize(text) > length) {
            convert_literal_to_string(node.left);
        } else {
            text.resize(length, '\0');
            node.left = typechecked(tstringconstnode::create(std::move(text)));
            return nullptr;
        }
    }
    const std::string name = helper_name(string_kind_name(node.left->result_def), array_kind_name(array));
    return call_into_temp(array, name, std::move(node.left));
}

NodePtr lower_char_to_chararray(ttypeconvnode& node)
{
    if (node.result_def->get_size() == 1)
        return nullptr;
    return converted(converted(std::move(node.left), shortstring_def), node.result_def);
}

NodePtr lower_string_constant_to_pchar(ttypeconvnode& node)
{
    if (is_pwidechar_def(node.result_def))
        wrap_in_type_conversion(node.left, widestring_def);
    else if (is_any_wide_string(node.left->result_def))
        wrap_in_type_conversion(node.left, ansistring_def);
    if (node.left->kind != stringconstn)
        node.conversion_kind = tc_ansistring_2_pchar;
    return nullptr;
}

// The Macintosh dialect reads 'TEXT' as a number, first character in the top byte.
NodePtr fold_four_character_code(ttypeconvnode& node)
{
    if (node.left->kind != stringconstn)
        report_internal_error(200510012);
    const std::string& text = as<tstringconstnode>(node.left)->text;
    if (text.size() != 4) {
        emit_codegen_message(msg::illegal_type_conversion, node.left->result_def->get_type_display_name(),
                             node.result_def->get_type_display_name());
        return nullptr;
    }
    uint32_t code = 0;
    for (const char character : text)
        code = code << 8 | static_cast<uint8_t>(character);
    NodePtr constant = tordconstnode::create(code, ulong_def, range_check_off);
    // The characters are a bit pattern: they fit a signed type of their size even with the top bit set.
    if (node.result_def->get_size() == 4)
        return converted_internally(std::move(constant), node.result_def);
    return conversion_step(node, std::move(constant), node.result_def);
}

NodePtr fold_character_width(ttypeconvnode& node)
{
    if (node.left->kind != ordconstn)
        return nullptr;
    const uint64_t code = ordinal_value(node.left).value;
    if (is_widechar_def(node.result_def))
        return tordconstnode::create(ansi_char_to_wide(static_cast<char>(code)), node.result_def, range_check_on);
    return code < 128 ? tordconstnode::create(code, node.result_def, range_check_on) : nullptr;
}
