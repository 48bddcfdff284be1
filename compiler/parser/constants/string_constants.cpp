// Typed constants of the string types, PChar and PWideChar. All but a short string are a pointer to characters that
// lie elsewhere. A reference count of -1 tells the run-time library never to free or change those.
#include "asm/asm_data.h"
#include "base/messages.h"
#include "base/text/wide_string.h"
#include "nodes/constant_nodes.h"
#include "nodes/load_nodes.h"
#include "parser/constants/value_readers.h"
#include "parser/declarations/declaring.h"
#include "parser/expression/expression.h"
#include "scanner/scanner.h"
#include "symbols/symbol.h"

#include <initializer_list>

namespace {

// Turns the value of a string or character pointer constant into data for the target. A short
// string lies in the constant itself; the other kinds leave a pointer in `list`, while
// start_characters opens a section in a list of active_asm_data and write_terminated puts the text
// and its closing zero there. narrow_text_of and wide_text_of get the text from the parsed node,
// or nothing, in which case the callers report an error and append nothing.
constexpr int32_t constant_reference_count = -1;

// Opens a section for characters, with the words that precede them, and points the constant in `list` at it.
TAsmList& start_characters(TAsmList& list, tasmlistkind place, int32_t alignment,
                           std::initializer_list<int64_t> header = {})
{
    TAsmLabel* label = active_asm_data->get_data_label();
    list.concat(create_const_symbol(label));

    // This has to be another list than `list`, or the new section would begin in the middle of the
    // constant that is still being built.
    TAsmList& data = active_asm_data->lists[place];
    maybe_start_smartlink_piece(data);
    new_section(data, sk_data, label->name, sord_normal, const_alignment_for_size(alignment));
    for (const int64_t word : header)
        data.concat(create_const_32bit(word));
    // The label follows the header, so the pointer leads to the first character and the header
    // lies at negative offsets. With the words -1 and 3, the length is 4 bytes before the label
    // and the reference count 8 bytes before it.
    data.concat(create_label_item(label));
    return data;
}

void write_terminated(TAsmList& data, const std::string& text)
{
    data.concat(create_tai_string(text + '\0'));
}

void write_terminated(TAsmList& data, const std::u16string& text)
{
    for (const char16_t unit : text)
        data.concat(create_const_16bit(unit));
    data.concat(create_const_16bit(0));
}

// One byte of the type's size is the length, the rest is capacity. In a type of 6 bytes, 'abc'
// becomes the byte 3 and then 'abc' with two blanks; a text of 7 characters is reported and cut to
// 5.
void write_short_string(TAsmList& list, const tstringdef& type, std::string text)
{
    const auto capacity = static_cast<size_t>(type.get_size() - 1);
    if (text.size() > capacity) {
        emit_message(msg::string_too_long_for_type, text, capacity);
        text.resize(capacity);
    }
    list.concat(create_const_8bit(static_cast<int64_t>(text.size())));
    text.resize(capacity, ' ');
    list.concat(create_tai_string(text));
}

void write_ansi_string(TAsmList& list, const std::string& text)
{
    const auto length = static_cast<int64_t>(text.size());
    if (text.empty())
        list.concat(create_const_pointer_sized(0));
    else
        write_terminated(start_characters(list, al_const, target_pointer_size, {constant_reference_count, length}),
                         text);
}

void write_wide_string(TAsmList& list, const tstringdef& type, const std::u16string& text)
{
    // The header holds the length in bytes, not in characters: three UTF-16 units give 6.
    const auto bytes = static_cast<int64_t>(text.size() * sizeof(char16_t));
    // An empty string is a null pointer and gets no section, label or header.
    if (text.empty())
        list.concat(create_const_pointer_sized(0));
    else if (type.string_kind == sk_wide && target_has(tf_winlike_widestring))
        write_terminated(start_characters(list, al_const, target_pointer_size, {bytes}), text);
    else
        write_terminated(start_characters(list, al_const, target_pointer_size, {constant_reference_count, bytes}),
                         text);
}

std::optional<std::string> narrow_text_of(const tnode& value)
{
    if (is_resourcestring_load(value))
        return as<tconstsym>(loaded_symbol(value))->string_value;
    return constant_text_of(value);
}

// Wide text is taken as it is, a wide character becomes a text of one unit, and whatever
// narrow_text_of accepts is converted.
std::optional<std::u16string> wide_text_of(const tnode& value)
{
    if (value.kind == stringconstn && as<tstringconstnode>(value).is_wide())
        return as<tstringconstnode>(value).wide_text;
    if (is_constant_widechar_node(value))
        return std::u16string(1, static_cast<char16_t>(ordinal_value(value).value));
    if (const std::optional<std::string> text = narrow_text_of(value))
        return ansi_to_wide_buffer(*text);
    return std::nullopt;
}

} // namespace

void read_string_constant(TAsmList& list, tstringdef& type)
{
    // The expression is parsed before the type is looked at, so the parser has moved past the
    // value even when the type is refused.
    const NodePtr value = parse_comparison_expression();
    if (type.string_kind == sk_long) {
        emit_message(msg::typed_constant_of_class);
    } else if (type.string_kind == sk_wide || type.string_kind == sk_unicode) {
        if (const std::optional<std::u16string> text = wide_text_of(*value))
            write_wide_string(list, type, *text);
        else
            emit_message(msg::illegal_expression);
    } else if (const std::optional<std::string> text = narrow_text_of(*value); !text) {
        emit_message(msg::illegal_expression);
    } else if (type.string_kind == sk_short) {
        write_short_string(list, type, *text);
    } else {
        write_ansi_string(list, *text);
    }
}

// An empty text gives a pointer to a lone zero here, not a null pointer as write_ansi_string does.
void write_pchar_constant(TAsmList& list, const tnode& value, const tdef& type)
{
    std::optional<std::string> text = constant_text_of(value);
    if (!text) {
        report_incompatible_types(value.result_def, &type);
        return;
    }
    if (active_settings.has(df_tp) && text->size() > max_token_length)
        text->resize(max_token_length);
    const auto length = static_cast<int64_t>(text->size());
    write_terminated(start_characters(list, al_const, alignment_for_size(length)), *text);
}

void write_pwidechar_constant(TAsmList& list, const tnode& value, const tdef& type)
{
    if (const std::optional<std::u16string> text = is_constant_node(value) ? wide_text_of(value) : std::nullopt)
        write_terminated(start_characters(list, al_typedconsts, target_pointer_size), *text);
    else
        report_incompatible_types(value.result_def, &type);
}
