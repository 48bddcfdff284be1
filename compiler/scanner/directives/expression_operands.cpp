// Names in compile-time expressions. Macros come first; the constants of the program count only in the object and
// Delphi modes.
#include "scanner/directives/expression_operands.h"

#include "base/messages.h"
#include "base/text/text.h"
#include "scanner/number_text.h"
#include "scanner/scanner.h"
#include "symbols/def_utils.h"
#include "symbols/lookup.h"
#include "symbols/symbol.h"

namespace {

// Replaces the text by the value of the macro that it names, again and again. False when it names none.
bool substitute_macros(std::string& text)
{
    // With A defined as B and B as 3, the first round turns "A" into "B", the second gives "3",
    // and the third finds no macro of that name and returns true because depth is 2.
    for (int depth = 0;; ++depth) {
        tmacro* macro = find_macro(text);
        if (!macro || !macro->is_defined)
            return depth > 0;
        // Stops macros that name each other in a circle, such as A defined as B and B as A. The
        // text reached so far is kept.
        if (depth == max_macro_depth) {
            emit_message(msg::macro_too_deep);
            return true;
        }
        if (macro->value.empty()) {
            emit_message(msg::macro_has_no_value, text);
            return true;
        }
        if (macro->value.size() > max_token_length)
            emit_message(msg::macro_cut);
        // Upper case and trimmed, so that the result can serve as the next macro name and compare
        // equal to words from the scanner.
        text = upper_shortstring(trim_characters(macro->value.substr(0, max_token_length), " \t\n"));
        macro->is_used = true;
        // A value set by the compiler is final and is not looked up as a macro name again.
        if (macro->set_by_compiler)
            return true;
    }
}

PreprocessorValue get_macro_value(const std::string& name)
{
    // The substitution works on a copy, because the message below needs the original name.
    std::string text = name;
    const bool is_macro = substitute_macros(text);
    // Literal numbers come this way too: they name no macro and pass through unchanged. 0 and 1
    // also count as booleans, so they can be operands of AND, OR and NOT.
    if (const auto number = parse_pascal_integer(text))
        return {text, *number == 0 || *number == 1 ? tctetype{cte_integer, cte_boolean} : tctetype{cte_integer}};
    if (active_settings.has(df_mac)) {
        if (!is_macro)
            emit_message(msg::macro_not_defined, name);
        else if (text == "TRUE" || text == "FALSE")
            return {text == "TRUE" ? "1" : "0", {cte_boolean}};
    }
    // A name that is no macro, or whose value is no number, stands for its own text.
    return {text, {cte_string}};
}

// Enumeration constants become their ordinal number and so compare as integers; a character
// becomes a text of length one. For any other type there is no value, and the caller keeps the
// text it had.
std::optional<PreprocessorValue> value_of_ordinal(const tconstsym& constant)
{
    const tdef* type = constant.const_type;
    if (is_integer_def(type) || has_def_kind(type, dk_enum))
        return PreprocessorValue{format_constint(constant.ordinal_value), {cte_integer}};
    if (is_boolean_def(type))
        return PreprocessorValue{format_constint(constant.ordinal_value), {cte_boolean}};
    if (is_char_def(type))
        return PreprocessorValue{std::string(1, static_cast<char>(constant.ordinal_value.value)), {cte_string}};
    return std::nullopt;
}

// Accepts null, the result of a failed lookup, and gives no value for it or for any symbol other
// than a constant or an enumeration element.
std::optional<PreprocessorValue> value_of_symbol(const tsym* symbol)
{
    if (symbol && symbol->sym_kind == symkind_enumelement)
        return PreprocessorValue{std::to_string(as<tenumsym>(symbol)->value), {cte_integer}};
    if (!symbol || symbol->sym_kind != symkind_const)
        return std::nullopt;

    const tconstsym& constant = *as<tconstsym>(symbol);
    switch (constant.const_kind) {
    case ck_ordinal: return value_of_ordinal(constant);
    // In upper case, to match the macro values and words it is compared with.
    case ck_string: return PreprocessorValue{upper_shortstring(constant.string_value), {cte_string}};
    case ck_set: {
        // The same form that parse_set builds, so is_member can search both: the elements 1 and 3
        // give ",1,3,", and an empty set is just ",".
        std::string text = ",";
        for (const uint8_t element : constant.set_value)
            text += std::to_string(element) + ",";
        return PreprocessorValue{text, {cte_set}};
    }
    default: return std::nullopt;
    }
}

// Null after an error.
const tdef* type_named_by(const std::string& name)
{
    // A variable's name stands for the type of the variable, so SIZEOF and HIGH accept both; field
    // variables are refused.
    const tsym* symbol = lookup_symbol(name).sym;
    if (!symbol)
        emit_message(msg::identifier_not_found, name);
    else if (symbol->sym_kind == symkind_type)
        return as<ttypesym>(symbol)->type_def;
    else if (symbol->is_variable() && symbol->sym_kind != symkind_fieldvar)
        return as<tabstractvarsym>(symbol)->var_type;
    else
        emit_message(msg::conditional_evaluation_error);
    return nullptr;
}

} // namespace

PreprocessorValue evaluate_preproc_name(const std::string& name)
{
    // There are no real numbers here, and comparing one as a text would pick a branch at random.
    if (name.find('.') != std::string::npos) {
        emit_message(msg::conditional_evaluation_error);
        // Both types, so that the checks around this operand do not add a type error to the one
        // just reported.
        return {"0", {cte_integer, cte_boolean}};
    }
    PreprocessorValue value = get_macro_value(name);
    // Only a value that is still text is looked up, so numbers keep their meaning. The lookup uses
    // the name as written, not the substituted text, and falls back to that text when no usable
    // constant is found.
    if (value.type.has(cte_string) && active_settings.mode_switches.has_any({df_objvlt, df_delphi}))
        return value_of_symbol(lookup_symbol(name).sym).value_or(value);
    return value;
}

std::string preproc_size_of(const std::string& name)
{
    const tdef* type = type_named_by(name);
    if (!type)
        return {};
    // Open arrays and arrays of const have no size fixed by their type, so they are an error with
    // an empty result.
    if (!is_open_array(type) && !is_array_of_const(type))
        return std::to_string(type->get_size());
    emit_message(msg::type_mismatch);
    return {};
}

// The result depends on the kind of type: the highest value of an ordinal or enumeration, the
// upper bound of an array, the declared length of a short string. Anything else is reported and
// gives an empty text.
std::string preproc_high_of(const std::string& name)
{
    const tdef* type = type_named_by(name);
    if (!type)
        return {};
    // A set answers for its elements: over the range 0..31 the result is 31.
    if (type->def_kind == dk_set)
        type = as<tsetdef>(type)->element_def;

    if (has_def_kind(type, dk_ord) || has_def_kind(type, dk_enum))
        return format_constint(get_ordinal_high(type));
    // Special arrays and, below, open short strings are left out, so they end in the type error.
    if (has_def_kind(type, dk_array) && !is_special_array(type))
        return std::to_string(as<tarraydef>(type)->high_range);
    if (is_shortstring_def(type) && !is_open_shortstring(type))
        return std::to_string(as<tstringdef>(type)->string_length);
    emit_message(msg::type_mismatch);
    return {};
}
