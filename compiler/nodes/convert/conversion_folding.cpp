// Conversions of constants. target_arithmetic.h explains why there are two sets of rules.
#include "nodes/convert/conversion_kinds.h"
#include "nodes/expression_nodes.h"
#include "nodes/operators/target_arithmetic.h"

#include <cmath>

namespace {

// As the generated code has it: a boolean keeps the bits of an operand of its own size (of a smaller boolean too), and
// of any other operand takes only the truth, so that Boolean(256) is not False and Boolean(300) is 1, not 44.
tconstint as_truth_value(const ttypeconvnode& node, const tconstint& value)
{
    const int32_t size = node.left->result_def->get_size();
    const int32_t target_size = node.result_def->get_size();
    // Narrowing a four-byte boolean of 256 to one byte would drop its set bit and give False, so
    // there the result is 1. Widening a boolean loses no bits and leaves the value alone.
    const bool keeps_bits = node.conversion_kind == tc_bool_2_bool ? size <= target_size : size == target_size;
    return keeps_bits ? wrap_to_type(value, node.result_def) : tconstint(value != 0);
}

// Hands over the operand itself, retyped, in place of the conversion. The node has no operand
// afterwards, so a caller adjusts the value first and must not touch node.left again.
NodePtr take_constant(ttypeconvnode& node)
{
    node.left->result_def = node.result_def;
    return std::move(node.left);
}

NodePtr fold_ordinal(ttypeconvnode& node)
{
    tconstint& value = as<tordconstnode>(node.left)->value;
    tdef* target = node.result_def;
    // A Currency constant holds its image, 15000 for 1.5; retyping it alone would yield the
    // integer 15000.
    if (node.conversion_kind == tc_int_2_int && is_currency_def(node.left->result_def))
        return nullptr; // it is scaled first
    // For tc_cchar_2_pchar the character has to become a string that can be pointed to, which
    // typecheck_by_kind sees to; here its code would be taken for an address.
    if (target->def_kind == dk_pointer && node.conversion_kind != tc_cchar_2_pchar)
        return make_stored_constant(value, target);
    if (!is_ordinal_def(target) || node.conversion_kind == tc_char_2_char)
        return nullptr;

    if (is_boolean_def(target))
        value = as_truth_value(node, value);
    else
        test_constant_range(target, value, node.flags.has(na_explicit) ? cast_explicit : cast_implicit);
    return take_constant(node);
}

NodePtr fold_real(ttypeconvnode& node)
{
    const auto& real = as<trealconstnode>(*node.left);
    if (node.conversion_kind == tc_real_2_real) {
        // 0.5 survives the rounding to Single and keeps its currency value; 0.1 does not compare
        // equal afterwards and loses it.
        auto result = trealconstnode::create(real.value, node.result_def);
        // A Single holds less than the exact value that a currency constant may keep.
        if (result->value == real.value)
            result->currency_value = real.currency_value;
        return result;
    }
    if (node.conversion_kind != tc_real_2_currency)
        return nullptr;
    const std::optional<int64_t> image = real.currency_image();
    if (!image)
        emit_codegen_message(msg::constant_range_error);
    // The constant stores the scaled image, so 1.5 becomes 15000. After the error a zero of the
    // right type lets the type check carry on.
    return tordconstnode::create(image.value_or(0), node.result_def, range_check_off);
}

NodePtr fold_pointer(ttypeconvnode& node)
{
    if (node.result_def->def_kind == dk_pointer)
        return take_constant(node);
    // An ordinal target needs a new node, because the operand is of another node kind; a pointer
    // target above just retypes it.
    if (!is_ordinal_def(node.result_def))
        return nullptr;
    tconstint address = as<tpointerconstnode>(node.left)->value;
    test_constant_range(node.result_def, address, node.flags.has(na_explicit) ? cast_explicit : cast_implicit);
    return tordconstnode::create(address, node.result_def, range_check_off);
}

NodePtr fold_nil(ttypeconvnode& node)
{
    tdef* target = node.result_def;
    if (target->def_kind == dk_ord)
        return tordconstnode::create(0, target, range_check_on);
    // A method pointer has a code and a data part, which one nil cannot fill;
    // tc_nil_2_methodprocvar is left to the first pass.
    if (target->def_kind == dk_procvar && as<tprocvardef>(target)->is_method_pointer())
        return nullptr;
    return take_constant(node);
}

NodePtr fold_by_operand(ttypeconvnode& node)
{
    switch (node.left->kind) {
    case ordconstn: return fold_ordinal(node);
    case realconstn: return fold_real(node);
    case pointerconstn: return fold_pointer(node);
    case niln: return fold_nil(node);
    default: return nullptr;
    }
}

// Folds an operand whose value is known although it need not be a constant node. Null keeps the
// conversion in the tree, which is the answer whenever the result would depend on more than the
// value.
NodePtr fold_stored_value(const ttypeconvnode& node, const tconstint& value)
{
    tdef* target = node.result_def;
    const int32_t source_size = node.left->result_def->get_size();
    const bool holds_ordinal = is_ordinal_def(target) || is_currency_def(target);
    if (!holds_ordinal && target->def_kind != dk_pointer)
        return nullptr;

    switch (node.conversion_kind) {
    case tc_int_2_int:
        // With range checks on, an implicit conversion of 300 to Byte must stay, so that the check
        // still happens at run time.
        if (holds_ordinal && node.local_switches.has(ls_range_checks) && !node.flags.has(na_explicit) &&
            !get_def_range(target).contains(value))
            return nullptr;
        return make_stored_constant(value, target);
    case tc_equal: return source_size == target->get_size() ? make_stored_constant(value, target) : nullptr;
    case tc_bool_2_int: return make_stored_constant(value, target);
    // The same rule as in as_truth_value: a four-byte 256 turned into a one-byte boolean gives 1,
    // not its low byte 0.
    case tc_int_2_bool: return make_stored_constant(source_size == target->get_size() ? value : value != 0, target);
    case tc_bool_2_bool: return make_stored_constant(source_size <= target->get_size() ? value : value != 0, target);
    default: return nullptr;
    }
}

} // namespace

NodePtr fold_constant_conversion(ttypeconvnode& node)
{
    NodePtr constant = fold_by_operand(node);
    // The conversion node disappears, so the mark of an explicit cast has to move to the constant
    // that replaces it.
    if (constant && node.flags.has(na_explicit))
        constant->flags.add(na_explicit);
    return constant;
}

NodePtr ttypeconvnode::fold_to_simpler()
{
    // Before the type check there is no target type to fold to, and a variable cast stands for
    // storage, which a value cannot replace.
    if (!result_def || flags.has(na_variable_cast))
        return nullptr;
    if (left->kind == realconstn && conversion_kind == tc_real_2_real) {
        // The operand is rounded to its own type first, as it would be at run time. A result that
        // overflows, such as 1E300 as a Single, is not folded.
        const double value = round_to_type(as<trealconstnode>(left)->value, left->result_def);
        const double result = round_to_type(value, result_def);
        return std::isfinite(result) ? trealconstnode::create(result, result_def) : nullptr;
    }
    const std::optional<tconstint> value = stored_value(left);
    if (!value)
        return nullptr;
    // The stored value of a Currency is its image, so 1.5 would come out as 15000.0.
    if (conversion_kind == tc_int_2_real && !is_currency_def(left->result_def)) {
        const long double exact = convert_constint_to_float(*value);
        return trealconstnode::create(
            is_single_def(result_def) ? static_cast<float>(exact) : static_cast<double>(exact), result_def);
    }
    return fold_stored_value(*this, *value);
}
