// Enumerations, subranges and the indexes of arrays.
#include "parser/types/ordinal_types.h"

#include "base/messages.h"
#include "base/scoped_value.h"
#include "nodes/constant_nodes.h"
#include "nodes/convert/conversion.h"
#include "parser/declarations/declaring.h"
#include "parser/expression/expression.h"
#include "parser/parser_base.h"
#include "parser/types/generics.h"
#include "scanner/scanner.h"
#include "symbols/def_utils.h"

namespace {

bool accept_explicit_value_sign()
{
    return !active_settings.has(df_tp) &&
           (accept_token(tk_equal) || (active_settings.has(df_vlt) && accept_token(tk_assignment)));
}

// Nothing after an error.
std::optional<tconstint> parse_explicit_value(const tenumdef& enumeration)
{
    const bool was_allowed = active_settings.has(ls_enum_arithmetic);
    scope_exit restore([&] { active_settings.set(ls_enum_arithmetic, was_allowed); });
    active_settings.set(ls_enum_arithmetic);

    const NodePtr value = parse_comparison_expression();
    const tdef* type = value->result_def;
    if (value->kind != ordconstn)
        emit_message(msg::illegal_expression);
    else if (!is_integer_def(type) && !is_char_def(type) && !are_defs_equal(type, &enumeration))
        report_incompatible_types(type, longint_def);
    else
        return ordinal_value(value);
    return std::nullopt;
}

// Integer bounds keep their own types, either of which may be too small for the other's value.
void unify_bounds(NodePtr& low, const NodePtr& high)
{
    if (!is_integer_def(low->result_def) || !is_integer_def(high->result_def))
        wrap_in_type_conversion(low, high->result_def);
}

tdef* create_subrange(tdef* base, const tconstint& low, const tconstint& high)
{
    if (high < low)
        emit_message(msg::high_below_low);
    else if (low.is_negative() && high > INT64_MAX)
        emit_message(msg::cannot_evaluate_constant);
    else if (base->def_kind == dk_enum)
        return tenumdef::create_subrange(as<tenumdef>(base), static_cast<int32_t>(low.value),
                                         static_cast<int32_t>(high.value));
    else if (is_char_def(base))
        return torddef::create(ord_char, low, high);
    else if (is_boolean_def(base))
        return torddef::create(ord_boolean, low, high);
    else if (base->def_kind == dk_ord)
        return torddef::create(get_ordinal_kind_for_range(low, high), low, high);
    else
        emit_message(msg::type_definition_error);
    return error_def;
}

ArrayIndex make_index(tdef* type, const ConstantRange& range)
{
    return {type, static_cast<int32_t>(range.low.value), static_cast<int32_t>(range.high.value)};
}

ArrayIndex index_from_type(tdef* type)
{
    if (type->def_kind != dk_ord && type->def_kind != dk_enum) {
        emit_message(msg::type_definition_error);
        return {longint_def};
    }
    if (!is_ordinal_def(type) || has_ord_kind(type, {ord_dword, ord_qword, ord_int64})) {
        emit_message(msg::illegal_index_type, type->get_type_display_name());
        return {longint_def};
    }
    if (type->def_kind == dk_enum && as<tenumdef>(type)->has_gaps && active_settings.has(df_vlt))
        emit_message(msg::enum_with_gaps_as_index);
    return make_index(type, get_def_range(type));
}

ArrayIndex index_from_bounds(NodePtr& low, const NodePtr& high)
{
    if (low->kind == ordconstn && high->kind == ordconstn)
        unify_bounds(low, high);
    if (low->kind != ordconstn || high->kind != ordconstn) {
        emit_message(msg::cannot_evaluate_constant);
        return {longint_def};
    }

    ConstantRange range{ordinal_value(low), ordinal_value(high)};
    if (range.high < range.low) {
        emit_message(msg::range_reversed);
        range.high = range.low;
    }
    if (!fits_in_int32(range.low) || !fits_in_int32(range.high)) {
        emit_message(msg::array_range_too_large);
        range = {0, 0};
    }
    tdef* type = low->result_def;
    return make_index(is_integer_def(type) ? get_integer_def_for_range(range.low, range.high) : type, range);
}

} // namespace

tdef* parse_enumeration_type()
{
    expect_token(tk_lparen);
    tenumdef* enumeration = tenumdef::create();
    tconstint previous = -1;
    bool order_reported = false;
    do {
        const DeclaredIdentifier name = read_declared_identifier();
        tconstint value = previous + 1;
        if (accept_explicit_value_sign()) {
            value = parse_explicit_value(*enumeration).value_or(value);
            if (enumeration->first_enum && value <= previous && !std::exchange(order_reported, true))
                emit_message(msg::enum_values_not_ascending);
        }
        declare(current_table(), tenumsym::create(name.spelled, enumeration, static_cast<int32_t>(value.value)),
                name.position);
        previous = value;
    } while (accept_token(tk_comma));
    expect_token(tk_rparen);
    return enumeration;
}

tdef* parse_subrange_or_type_expression()
{
    NodePtr low = parse_comparison_expression(equal_ends_expression);
    if (accept_token(tk_pointpoint)) {
        const NodePtr high = parse_comparison_expression(equal_ends_expression);
        unify_bounds(low, high);
        if (low->kind == ordconstn && high->kind == ordconstn)
            return create_subrange(low->result_def, ordinal_value(low), ordinal_value(high));
    } else if (low->kind == typen) {
        return refuse_generic(low->result_def);
    }
    emit_message(msg::type_definition_error);
    return error_def;
}

ArrayIndex parse_array_index()
{
    if (cur_token == tk_lparen)
        return index_from_type(parse_enumeration_type());

    const NodePtr index = parse_expression();
    if (index->kind == typen)
        return index_from_type(index->result_def);
    if (index->kind == rangen) {
        tbinarynode& range = as<tbinarynode>(*index);
        return index_from_bounds(range.left, range.right);
    }
    emit_message(msg::type_definition_error);
    return {longint_def};
}
