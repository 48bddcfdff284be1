// Number literals. The scanner hands over their text.
#include "nodes/expression_nodes.h"
#include "nodes/operators/target_arithmetic.h"
#include "parser/expression/factor.h"
#include "parser/parser_base.h"
#include "scanner/scanner.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace {

// The whole text must be the number.
template <class Number, class... Format>
std::optional<Number> read_number(std::string_view text, Format... format)
{
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, format...);
    return error == std::errc() && end == text.data() + text.size() ? std::optional(number) : std::nullopt;
}

// A decimal is an Int64 or else a QWord. In the other bases all 64 bits are those of an Int64: $FFFFFFFFFFFFFFFF is -1.
std::optional<tconstint> read_integer(std::string_view text, bool negative)
{
    const int base = text.starts_with('$') ? 16 : text.starts_with('%') ? 2 : text.starts_with('&') ? 8 : 10;
    const std::optional<uint64_t> bits = read_number<uint64_t>(text.substr(base == 10 ? 0 : 1), base);
    if (!bits)
        return std::nullopt;
    const auto as_int64 = static_cast<int64_t>(negative ? 0 - *bits : *bits);
    if (base != 10 || *bits <= uint64_t{INT64_MAX} + negative)
        return as_int64;
    return negative ? std::nullopt : std::optional<tconstint>(*bits);
}

NodePtr make_integer_literal(std::string_view text, bool negative)
{
    if (const std::optional<tconstint> value = read_integer(text, negative))
        return tordconstnode::create(*value, get_integer_def_for_value(*value), false);
    if (const std::optional<double> value = read_number<double>(text))
        return trealconstnode::create(negative ? -*value : *value, widest_real_def);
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
    NodePtr literal = make_integer_literal(token_text, false);
    expect_token(tk_intconst);
    return literal;
}

NodePtr parse_negated_integer_literal()
{
    const std::string text = token_text;
    expect_token(tk_intconst);
    if (cur_token != tk_starstar)
        return make_integer_literal(text, true);
    return tunaryminusnode::create(parse_power_operators(make_integer_literal(text, false)));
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
