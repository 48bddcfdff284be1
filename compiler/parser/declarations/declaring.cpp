// Small steps that all declaration parsers take.
#include "parser/declarations/declaring.h"

#include "base/messages.h"
#include "base/text/wide_string.h"
#include "nodes/constant_nodes.h"
#include "parser/parser_base.h"
#include "scanner/scanner.h"
#include "symbols/def_utils.h"

DeclaredIdentifier read_declared_identifier()
{
    // Copied before expect_token, which moves the scanner on and so replaces the current token's
    // text and position.
    DeclaredIdentifier name{token_text, token_text_as_written, active_token_position};
    expect_token(tk_id);
    return name;
}

bool at_visibility_keyword()
{
    return cur_keyword == tk_public || cur_keyword == tk_private || cur_keyword == tk_protected ||
           cur_keyword == tk_published || cur_keyword == tk_strict;
}

tparamkind parse_parameter_kind()
{
    if (accept_token(tk_var))
        return pmk_var;
    if (accept_token(tk_const))
        return pmk_const;
    // OUT is tried only where the settings allow out parameters. Elsewhere it is left unread and
    // can be the name of a parameter.
    return active_settings.has(df_out_params) && accept_token(tk_out) ? pmk_out : pmk_value;
}

tdef* create_open_array(tdef* element)
{
    // The bounds 0 and -1 describe an array of no elements (-1 - 0 + 1 = 0), since the real length
    // comes with the argument.
    tarraydef* array = tarraydef::create(0, -1, longint_def);
    array->set_element_def(element);
    return array;
}

std::optional<std::string> constant_text_of(const tnode& node)
{
    // A Char constant is an ordinal node, so the value 65 becomes the text "A".
    if (is_constant_char_node(node))
        return std::string(1, static_cast<char>(ordinal_value(node).value));
    if (node.kind != stringconstn)
        return std::nullopt;
    const tstringconstnode& string = as<tstringconstnode>(node);
    return string.is_wide() ? wide_buffer_to_ansi(string.wide_text) : string.text;
}

bool fits_in_int32(const tconstint& value)
{
    return value >= INT32_MIN && value <= INT32_MAX;
}

std::optional<int32_t> checked_int32(const tconstint& value)
{
    // The test comes before the cast: 2147483648 is reported, where a bare cast would silently
    // turn it into -2147483648.
    if (fits_in_int32(value))
        return static_cast<int32_t>(value.signed_value());
    emit_message(msg::constant_range_error);
    return std::nullopt;
}
