// Number literals. The scanner hands over their text.
#include "nodes/expression_nodes.h"
#include "nodes/operators/target_arithmetic.h"
#include "parser/expression/factor.h"
#include "parser/parser_base.h"
#include "scanner/number_text.h"
#include "scanner/scanner.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace {

// The whole text must be the number.
template <class Number>
std::optional<Number> read_number(std::string_view text)
{
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() ? std::optional(number) : std::nullopt;
}

// An Int64 if possible, so $FFFFFFFFFFFFFFFF is -1; only a decimal can be a QWord.
std::optional<tconstint> read_integer(std::string_view text)
{
    if (const std::optional<int64_t> value = parse_pascal_integer(text))
        return *value;
    return read_number<uint64_t>(text);
}

NodePtr make_integer_literal(std::string_view text)
{
    if (const std::optional<tconstint> value = read_integer(text))
        return tordconstnode::create(*value, get_integer_def_for_value(*value), range_check_off);
    if (const std::optional<double> value = read_number<double>(text))
        return trealconstnode::create(*value, widest_real_def);
    emit_message(msg::invalid_integer_expression);
    return make_native_int_constant(1);
}

tdef* real_literal_def(double value)
{
    const bool is_single = active_settings.min_fp_const_precision == fp_precision_single &&
                           std::abs(value) <= 0x1.fffffep127 && static_cast<float>(value) == value;
    return is_single ? s32real_def : s64real_def;
}

} // namespace

NodePtr parse_integer_literal()
{
    NodePtr literal = make_integer_literal(token_text);
    expect_token(tk_intconst);
    return literal;
}

NodePtr parse_negated_integer_literal()
{
    const std::string text = token_text;
    expect_token(tk_intconst);
    if (cur_token != tk_starstar)
        return make_integer_literal("-" + text);
    return tunaryminusnode::create(parse_power_operators(make_integer_literal(text)));
}

NodePtr parse_real_literal()
{
    // Currency has more digits than a Double, so it is taken from a wider reading of the text.
    const std::optional<long double> wide = read_number<long double>(token_text);
    std::optional<double> value = read_number<double>(token_text);
    if (!value && wide && *wide < 1)
        value = static_cast<double>(*wide);
    if (!value)
        emit_message(msg::illegal_float_constant);

    auto literal = trealconstnode::create(value.value_or(1.0), real_literal_def(value.value_or(1.0)));
    if (value && wide && *wide * currency_scale < 0x1p63L)
        literal->currency_value = static_cast<int64_t>(std::nearbyint(*wide * currency_scale));
    expect_token(tk_realnumber);
    return literal;
}
