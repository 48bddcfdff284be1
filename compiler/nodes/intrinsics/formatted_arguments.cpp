/*
 * Turns the parameter chain of a formatted intrinsic into a list of values, each with its optional
 * width and decimals, and answers the type questions that decide which formats and helpers fit.
 * Taking the chain apart uses it up, so the list then owns the argument nodes. Filling in missing
 * formats comes after checking, since a filled-in format looks like a written one.
 */
#include "nodes/intrinsics/formatted_arguments.h"

#include "nodes/expression_nodes.h"

bool FormattedArgument::takes_decimals() const
{
    return value->result_def->def_kind == dk_float || is_currency_def(value->result_def);
}

bool FormattedArgument::check_decimals() const
{
    if (!decimals || takes_decimals())
        return true;
    emit_codegen_message_at(decimals->position, msg::illegal_colon);
    return false;
}

void FormattedArgument::complete_format(int32_t missing_width)
{
    constexpr int32_t missing_real_width = -32767;
    constexpr int32_t missing_decimals = -1;
    // The caller's missing_width serves only types without decimals; a real or Currency gets
    // -32767 instead.
    if (!width)
        width = make_native_int_constant(takes_decimals() ? missing_real_width : missing_width);
    if (!decimals && takes_decimals())
        decimals = make_native_int_constant(missing_decimals);
}

NodePtr FormattedArgument::make_float_kind() const
{
    return make_native_int_constant(as<tfloatdef>(value->result_def)->float_kind);
}

std::vector<FormattedArgument> take_formatted_arguments(NodePtr chain)
{
    std::vector<FormattedArgument> arguments;
    // Reversing the chain puts each value before its formats. For x:8:2, x opens an entry, 8 fills
    // its width, and 2 finds the width taken and becomes the decimals. A format must therefore
    // never come first, as back() needs an entry.
    for (chain = reverse_parameter_chain(std::move(chain)); chain; chain = std::move(as<tcallparanode>(chain)->right)) {
        auto& parameter = as<tcallparanode>(*chain);
        if (!parameter.parameter_flags.has(cpf_format))
            arguments.emplace_back().value = std::move(parameter.left);
        else if (!arguments.back().width)
            arguments.back().width = std::move(parameter.left);
        else
            arguments.back().decimals = std::move(parameter.left);
    }
    return arguments;
}

std::string_view integer_helper_suffix(const tdef* def)
{
    if (!is_integer_def(def))
        return {};
    switch (as<torddef>(def)->ord_kind) {
    case ord_qword: return "qword";
    case ord_int64: return "int64";
    case ord_byte:
    case ord_word:
    case ord_dword: return "uint";
    default: return "sint";
    }
}

bool is_any_char_array(const tdef* def)
{
    return is_char_array(def) || is_open_char_array(def);
}
