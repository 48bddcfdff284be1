// div, mod, shl and shr. ARM has no divide instruction, so most divisions become helper calls.
#include "base/text/text.h"
#include "nodes/call/operator_overloads.h"
#include "nodes/expression_nodes.h"
#include "nodes/operators/target_arithmetic.h"

namespace {

bool typecheck_operands(tbinarynode& node)
{
    if (!typecheck_as_read(node.left, node.right))
        return false;
    call_procvar_if_needed(node.left, call_procvar_in_tp_dialect);
    call_procvar_if_needed(node.right, call_procvar_in_tp_dialect);
    return !codegen_error_flag;
}

tconstint divide(tnodekind kind, const tconstint& dividend, const tconstint& divisor)
{
    return kind == divn ? divide_constints(dividend, divisor) : modulo_constints(dividend, divisor);
}

NodePtr fold_source_division(tmoddivnode& node)
{
    if (!is_constant_int_node(node.right))
        return nullptr;
    tconstint& divisor = as<tordconstnode>(node.right)->value;
    if (divisor == 0) {
        emit_message(msg::division_by_zero);
        divisor = 1;
    }
    if (divisor == 1 && node.kind == divn && is_integer_def(node.left->result_def))
        return std::move(node.left);
    // x mod 1 is 0 of the operation's type, which the type check has yet to choose; it becomes that when folded late.
    if (!is_constant_int_node(node.left))
        return nullptr;

    return make_int_constant(checked_for_overflow(divide(node.kind, ordinal_value(node.left), divisor)));
}

// Whether `wide` is a LongWord or a QWord and its type also holds the other operand.
bool absorbs(const tnode& wide, const tnode& other)
{
    if (!has_ord_kind(wide.result_def, {ord_dword, ord_qword}))
        return false;
    if (is_constant_int_node(other))
        return get_def_range(standard_def_of_kind(wide.result_def)).contains(ordinal_value(other));
    return !is_signed_def(other.result_def) && other.result_def->get_size() <= wide.result_def->get_size();
}

tdef* division_def(const tmoddivnode& node)
{
    tdef* left = node.left->result_def;
    tdef* right = node.right->result_def;
    if (absorbs(*node.right, *node.left))
        return standard_def_of_kind(right);
    if (absorbs(*node.left, *node.right))
        return standard_def_of_kind(left);
    if (is_64bit_integer_def(left) || is_64bit_integer_def(right))
        return is_signed_def(left) || is_signed_def(right) ? int64_def : qword_def;
    if (has_ord_kind(left, {ord_dword}) || has_ord_kind(right, {ord_dword})) {
        emit_codegen_message(msg::mixed_signs_give_64bit);
        return int64_def;
    }
    return native_int_def;
}

// Currency is divided on its Int64 image, where the quotient loses the scale and the remainder keeps it.
NodePtr lower_currency_division(tmoddivnode& node)
{
    wrap_in_type_conversion(node.left, s64currency_def);
    wrap_in_type_conversion(node.right, s64currency_def);
    if (codegen_error_flag)
        return nullptr;
    NodePtr image = tmoddivnode::create(node.kind, reinterpreted(std::move(node.left), int64_def),
                                        reinterpreted(std::move(node.right), int64_def));
    if (node.kind == divn)
        image =
            taddnode::create(muln, std::move(image), tordconstnode::create(currency_scale, int64_def, range_check_off));
    return with_result_def(std::move(image), s64currency_def);
}

NodePtr call_division_helper(tmoddivnode& node, std::string_view signed_name, std::string_view unsigned_name)
{
    // Checked, the one quotient that leaves its type, the lowest value over -1, is an overflow.
    const bool is_signed = is_signed_def(node.left->result_def);
    const bool checked = node.kind == divn && is_signed && node.local_switches.has(ls_overflow_checks);
    const std::string name = concat_text({node.kind == divn ? "vlt_div_" : "vlt_mod_",
                                          is_signed ? signed_name : unsigned_name, checked ? "_checked" : ""});
    // The helpers take the divisor first.
    return with_result_def(helper_call(name, std::move(node.right), std::move(node.left)), node.result_def);
}

tconstint shift(tnodekind kind, const tconstint& value, const tconstint& count)
{
    return kind == shln ? shift_left_constint(value, count) : shift_right_constint(value, count);
}

tdef* shifted_def(tdef* def)
{
    if (is_64bit_ordinal_def(def))
        return standard_def_of_kind(def);
    return is_signed_def(def) ? longint_def : ulong_def;
}

// A shift left by 0..63 is exact arithmetic on constants: 1 shl 32 is 2^32, 1 shl 63 is 2^63. Beyond 64 bits it keeps
// the low 64, so that masks such as not 0 shl 4 stay what they always were. Any other shift is what the generated code
// does: it shifts a value of up to 32 bits in 32 bits, logically, by the count modulo the width.
tconstint fold_source_shift(tnodekind kind, const tnode& value_node, const tconstint& count)
{
    tconstint value = ordinal_value(value_node);
    // A cast keeps a small value's signed representation, yet QWord(1) shl 63 is not negative.
    if (value_node.result_def == qword_def)
        value.is_signed = false;
    if (kind == shln && count >= 0 && count < 64) {
        const tconstint exact = value * tconstint(uint64_t{1} << count.value);
        return exact.overflow ? shift(kind, value, count) : exact;
    }
    tdef* def = shifted_def(value_node.result_def);
    const int width = 8 * def->get_size();
    const uint64_t bits = wrap_to_type(value, width == 64 ? qword_def : ulong_def).value;
    const auto places = static_cast<unsigned>(count.value & (width - 1));
    return wrap_to_type(kind == shln ? bits << places : bits >> places, def);
}

} // namespace

NodePtr tmoddivnode::typecheck()
{
    if (!typecheck_operands(*this))
        return nullptr;
    if (NodePtr constant = fold_source_division(*this))
        return constant;
    if (NodePtr call = try_binary_operator_overload(*this))
        return call;

    for (NodePtr* operand : {&left, &right})
        if ((*operand)->result_def->def_kind != dk_ord)
            wrap_in_type_conversion(*operand, native_int_def);
    if (codegen_error_flag)
        return nullptr;
    if (is_currency_def(left->result_def) || is_currency_def(right->result_def))
        return lower_currency_division(*this);

    result_def = division_def(*this);
    wrap_in_type_conversion(right, result_def);
    wrap_in_type_conversion(left, result_def);
    return nullptr;
}

NodePtr tmoddivnode::fold_to_simpler()
{
    const std::optional<tconstint> divisor = stored_value(right);
    if (!result_def || !divisor)
        return nullptr;
    if (const std::optional<tconstint> dividend = stored_value(left)) {
        // A zero divisor counts as overflow, and is left to the program: the code may well be dead.
        const tconstint result = divide(kind, *dividend, *divisor);
        const bool fits = !result.overflow && wrap_to_type(result, result_def) == result;
        return fits ? make_stored_constant(result, result_def) : nullptr;
    }
    if (*divisor != 1 || !is_integer_def(result_def))
        return nullptr;
    return kind == divn ? with_result_def(std::move(left), result_def) : make_stored_constant(0, result_def);
}

NodePtr tmoddivnode::simplify_unsigned_power_of_two()
{
    const std::optional<int> exponent = power_of_two_exponent(right);
    if (!exponent || !active_settings.has(opt_peephole) || is_signed_def(left->result_def))
        return nullptr;
    if (kind == divn)
        return with_result_def(tshlshrnode::create(shrn, std::move(left), make_int_constant(*exponent)), result_def);
    NodePtr mask = make_stored_constant(ordinal_value(right) - 1, right->result_def);
    return with_result_def(taddnode::create(andn, std::move(left), std::move(mask)), result_def);
}

NodePtr tmoddivnode::lower_int64_divmod()
{
    return call_division_helper(*this, "int64", "qword");
}

NodePtr tmoddivnode::lower_divmod()
{
    return call_division_helper(*this, "longint", "dword");
}

NodePtr tmoddivnode::first_pass()
{
    first_pass_present(left, right);
    if (codegen_error_flag)
        return nullptr;
    if (NodePtr folded = fold_to_simpler())
        return folded;
    if (NodePtr cheaper = simplify_unsigned_power_of_two())
        return cheaper;
    expected_location = LOC_REG;
    return is_64bit_ordinal_def(left->result_def) ? lower_int64_divmod() : lower_divmod();
}

NodePtr tshlshrnode::typecheck()
{
    if (!typecheck_operands(*this))
        return nullptr;
    if (is_constant_int_node(left) && is_constant_int_node(right)) {
        // The generated code takes the count as a LongInt, which the range check tests.
        tconstint count = ordinal_value(right);
        test_constant_range(native_int_def, count, cast_implicit);
        return make_int_constant(fold_source_shift(kind, *left, ordinal_value(right)));
    }
    if (NodePtr call = try_binary_operator_overload(*this))
        return call;

    result_def = shifted_def(left->result_def);
    wrap_in_type_conversion(left, result_def);
    wrap_in_type_conversion(right, native_int_def);
    return nullptr;
}

NodePtr tshlshrnode::fold_to_simpler()
{
    const std::optional<tconstint> value = stored_value(left);
    const std::optional<tconstint> count = stored_value(right);
    if (!result_def || !value || !count)
        return nullptr;
    const int width = 8 * result_def->get_size();
    if (*count < 0 || *count >= width)
        return nullptr;
    const tconstint bits = wrap_to_type(*value, width == 64 ? qword_def : ulong_def);
    return make_stored_constant(shift(kind, bits, *count), result_def);
}

NodePtr tshlshrnode::lower_int64_shift()
{
    NodePtr call = helper_call(kind == shln ? "vlt_shl_int64" : "vlt_shr_int64",
                               reinterpreted(std::move(left), int64_def), std::move(right));
    return with_result_def(std::move(call), result_def);
}

NodePtr tshlshrnode::first_pass()
{
    first_pass_present(left, right);
    if (codegen_error_flag)
        return nullptr;
    if (NodePtr folded = fold_to_simpler())
        return folded;
    expected_location = LOC_REG;
    return is_64bit_ordinal_def(left->result_def) ? lower_int64_shift() : nullptr;
}
