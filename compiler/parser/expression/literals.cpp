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

namespace {

// Currency has more digits than a Double, so its image is taken from the digits themselves: the decimal value times
// the scale, rounded to nearest, ties to even. Nothing when it leaves Int64.
std::optional<int64_t> currency_image_of_text(std::string_view text, bool negative)
{
    std::string digits;
    int exponent = 0;
    bool after_point = false;
    size_t place = 0;
    for (; place < text.size() && text[place] != 'e' && text[place] != 'E'; ++place) {
        if (text[place] == '.') {
            after_point = true;
            continue;
        }
        digits += text[place];
        exponent -= after_point;
    }
    if (place + 1 < text.size()) {
        const std::optional<int> written = read_number<int>(text.substr(place + 1 + (text[place + 1] == '+')));
        if (!written || *written > 100 || *written < -100)
            return std::nullopt;
        exponent += *written;
    }
    exponent += 4; // the scale's ten-thousandths
    if (exponent > 0)
        digits.append(static_cast<size_t>(exponent), '0');
    const size_t dropped = exponent < 0 ? std::min(digits.size(), static_cast<size_t>(-exponent)) : 0;
    const std::string_view kept = std::string_view(digits).substr(0, digits.size() - dropped);
    const std::string_view rest = std::string_view(digits).substr(digits.size() - dropped);
    const size_t first = kept.find_first_not_of('0');
    if (first != std::string_view::npos && kept.size() - first > 19)
        return std::nullopt;
    uint64_t image = first == std::string_view::npos ? 0 : read_number<uint64_t>(kept.substr(first)).value_or(0);
    // A dropped digit is a tenth of the last kept place only when nothing precedes it in the text.
    const bool dropped_all = exponent < 0 && digits.size() < static_cast<size_t>(-exponent);
    if (!dropped_all && !rest.empty()) {
        const bool beyond_half = rest.find_first_not_of('0', 1) != std::string_view::npos;
        if (rest[0] > '5' || (rest[0] == '5' && (beyond_half || image % 2 != 0)))
            ++image;
    }
    const uint64_t limit = uint64_t{INT64_MAX} + (negative ? 1 : 0);
    if (image > limit)
        return std::nullopt;
    return static_cast<int64_t>(negative ? 0 - image : image);
}

NodePtr make_real_literal(const std::string& text, bool negative)
{
    std::optional<double> value = read_number<double>(text);
    if (!value) {
        // Too small for a Double, or too large.
        const std::optional<long double> wide = read_number<long double>(text);
        if (wide && *wide < 1)
            value = static_cast<double>(*wide);
    }
    if (!value)
        emit_message(msg::illegal_float_constant);
    const double signed_value = negative ? -value.value_or(1.0) : value.value_or(1.0);

    auto literal = trealconstnode::create(signed_value, real_literal_def(signed_value));
    if (value)
        literal->currency_value = currency_image_of_text(text, negative).value_or(0);
    return literal;
}

} // namespace

NodePtr parse_real_literal()
{
    NodePtr literal = make_real_literal(token_text, false);
    expect_token(tk_realnumber);
    return literal;
}

// Low(Currency) is written so, and its magnitude is no Currency.
NodePtr parse_negated_real_literal()
{
    const std::string text = token_text;
    NodePtr literal = make_real_literal(text, true);
    expect_token(tk_realnumber);
    if (cur_token != tk_starstar)
        return literal;
    return tunaryminusnode::create(parse_power_operators(make_real_literal(text, false)));
}
