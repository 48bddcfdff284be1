// Unary minus and "not".
#include "base/text/text.h"
#include "nodes/call/operator_overloads.h"
#include "nodes/expression_nodes.h"
#include "nodes/operators/target_arithmetic.h"

namespace {

// On a null result the mismatch has been reported, and the node stays without a result_def.
NodePtr overload_or_reject(tunarynode& node)
{
    NodePtr call = try_unary_operator_overload(node);
    if (!call)
        emit_codegen_message(msg::type_mismatch);
    return call;
}

// A real constant holds its value twice, as a float and as a Currency image, and both must change
// sign: 1.5 with the image 15000 becomes -1.5 with -15000.
NodePtr negate_real_constant(const tnode& operand)
{
    const auto& real = as<trealconstnode>(operand);
    auto result = trealconstnode::create(-real.value, real.result_def);
    // The magnitude of Low(Currency) is no Currency.
    result->currency_value = real.currency_value == INT64_MIN ? 0 : -real.currency_value;
    return result;
}

NodePtr negate_source_constant(const tnode& operand)
{
    // A Currency constant keeps its type and is range-checked as an image, while an integer gets a
    // type that suits its new value. Overflow is reported and gives 0 in both cases.
    const tconstint value = negate_constint(ordinal_value(operand));
    return is_currency_def(operand.result_def) ? make_stored_constant(checked_currency_image(value), operand.result_def)
                                               : make_int_constant(checked_for_overflow(value));
}

// A LongWord needs Int64, since -3000000000 does not fit in 32 signed bits. 64-bit types keep
// their kind, so a QWord stays a QWord, and everything narrower becomes the native integer.
tdef* negated_def(tdef* def)
{
    if (is_64bit_ordinal_def(def))
        return standard_def_of_kind(def);
    return has_ord_kind(def, {ord_dword}) ? int64_def : native_int_def;
}

NodePtr lower_soft_negation(tunaryminusnode& node)
{
    tdef* def = node.result_def;
    if (uses_wince_float_helpers())
        return retyped(helper_call(is_single_def(def) ? "NEGS" : "NEGD", std::move(node.left)), def);
    // 0 - x would turn -(+0) into +0.
    NodePtr value = as_soft_float_record(std::move(node.left));
    // The name is float32_neg or float64_neg, and the result is given back the real type.
    return retyped(helper_call(concat_text({soft_float_name(def), "_neg"}), std::move(value)), def);
}

// Sets and reals are only partly ordered: there "not (a < b)" does not mean "a >= b".
bool is_negatable_comparison(const tnode& node)
{
    // Equality can be negated for all operand types. Order cannot: with a NaN, a < b and a >= b
    // are both false, and of the sets [1] and [2] neither includes the other.
    if (!node.is(ltn, lten, gtn, gten))
        return node.is(equaln, unequaln);
    const tdefkind operands = as<taddnode>(node).left->result_def->def_kind;
    return operands != dk_set && operands != dk_float;
}

// Turns not not x into x, and not (a < b) into a >= b by changing the kind of the comparison in
// place. On success the operand has been moved out, so the caller must replace the node with the
// result.
NodePtr cancel_not(tnotnode& node)
{
    if (node.left->kind == notn)
        return std::move(as<tnotnode>(node.left)->left);
    if (!is_negatable_comparison(*node.left))
        return nullptr;
    node.left->kind = negated_comparison(node.left->kind);
    return std::move(node.left);
}

NodePtr complement_source_constant(const tnode& operand)
{
    const tconstint& value = ordinal_value(operand);
    // A Boolean flips between 0 and 1. An integer is complemented on 64 bits, so not 5 is -6.
    if (is_boolean_def(operand.result_def))
        return tordconstnode::create(value == 0, operand.result_def, range_check_on);
    return make_int_constant(~value.signed_value());
}

} // namespace

NodePtr tunaryminusnode::typecheck()
{
    if (!typecheck_as_read(left))
        return nullptr;
    if (left->kind == realconstn)
        return negate_real_constant(*left);
    if (is_constant_int_node(left) || (left->kind == ordconstn && is_currency_def(left->result_def)))
        return negate_source_constant(*left);

    switch (left->result_def->def_kind) {
    case dk_float: result_def = left->result_def; return nullptr;
    case dk_ord:
        result_def = negated_def(left->result_def);
        wrap_in_type_conversion(left, result_def);
        return nullptr;
    // An undefined operand passes its type on without another message.
    case dk_undefined: result_def = left->result_def; return nullptr;
    default: return overload_or_reject(*this);
    }
}

NodePtr tunaryminusnode::fold_to_simpler()
{
    // Before the type check there is no type that the folded constant could be wrapped to.
    if (!result_def)
        return nullptr;
    if (left->kind == realconstn)
        return negate_real_constant(*left);
    const std::optional<tconstint> value = stored_value(left);
    // The subtraction is unsigned and wraps: for 5 it gives 2^64 - 5, which make_stored_constant
    // cuts to -5 in a LongInt.
    return value ? make_stored_constant(0 - value->value, result_def) : nullptr;
}

NodePtr tunaryminusnode::first_pass()
{
    // The operand goes first, since its own pass may turn it into a constant that the fold below
    // can use.
    first_pass_node(left);
    if (codegen_error_flag)
        return nullptr;
    if (NodePtr folded = fold_to_simpler())
        return folded;
    const bool is_real = result_def->def_kind == dk_float;
    expected_location = is_real ? LOC_FPUREG : LOC_REG;
    // Null keeps the node for the code generator; only emulated reals need a helper.
    return is_real && emulates_floats() ? lower_soft_negation(*this) : nullptr;
}

NodePtr tnotnode::typecheck()
{
    if (!typecheck_as_read(left))
        return nullptr;
    call_procvar_if_needed(left, call_procvar_in_tp_dialect);
    // Comes before the operand is converted, while a comparison or an inner "not" is still
    // directly below this node.
    if (NodePtr simpler = cancel_not(*this))
        return simpler;
    if (!is_boolean_def(left->result_def) && !is_integer_def(left->result_def) &&
        left->result_def->def_kind != dk_undefined)
        return overload_or_reject(*this);
    if (left->kind == ordconstn)
        return complement_source_constant(*left);

    // The complement can leave a subrange: not 5 for a 1..31 stored in one byte is 250, so the
    // result takes the full Byte.
    result_def = full_range_def(left->result_def);
    convert_internally(left, result_def);
    return nullptr;
}

NodePtr tnotnode::fold_to_simpler()
{
    if (!result_def)
        return nullptr;
    // A Boolean is tested against 0 because the complement of 1 is not 0 and would still read as
    // true.
    if (const std::optional<tconstint> value = stored_value(left))
        return make_stored_constant(is_boolean_def(result_def) ? uint64_t{*value == 0} : ~value->value, result_def);
    NodePtr simpler = cancel_not(*this);
    // The simpler node may have another type than this one, and the parent already relies on this
    // one.
    return simpler ? with_result_def(std::move(simpler), result_def) : nullptr;
}

NodePtr tnotnode::first_pass()
{
    first_pass_node(left);
    if (!is_boolean_def(result_def))
        expected_location = LOC_REG;
    else
        expected_location = left->expected_location == LOC_JUMP ? LOC_JUMP : LOC_FLAGS;
    return nullptr;
}
