// The first pass of the add node. It says where the result will be, or replaces the node by a call of the run-time
// library: for strings, sets larger than a register, 64-bit products and emulated floating point.
#include "base/text/text.h"
#include "nodes/expression_nodes.h"
#include "nodes/operators/add_rules.h"
#include "nodes/operators/concatenation.h"
#include "nodes/operators/target_arithmetic.h"

#include <algorithm>

namespace {

// Strings.

bool is_empty_string_constant(const NodePtr& node)
{
    return node->kind == stringconstn && as<tstringconstnode>(node)->length() == 0;
}

// An empty string has length 0, and on the heap it is nil.
NodePtr compare_with_empty(tnodekind kind, NodePtr string)
{
    // Length against 0 serves any comparison, so s >= '' becomes length(s) >= 0. Shortstrings go
    // this way for equality too, as they have no pointer that could be nil.
    if (is_shortstring_def(string->result_def) || (kind != equaln && kind != unequaln))
        return taddnode::create(kind, make_inline_node(in_length, std::move(string)), make_native_int_constant(0));
    return taddnode::create(kind, as_untyped_pointer(std::move(string)), make_untyped_pointer_constant(0));
}

NodePtr lower_string_comparison(taddnode& node)
{
    if (is_empty_string_constant(node.right))
        return compare_with_empty(node.kind, std::move(node.left));
    // The string has to end up on the left, so the comparison is turned round with it: '' < s
    // becomes s > ''.
    if (is_empty_string_constant(node.left))
        return compare_with_empty(mirrored_comparison(node.kind), std::move(node.right));

    // The name is taken from the left operand alone, before that operand is moved into the call.
    // This relies on the type check having brought both sides to one string kind.
    const std::string name = concat_text({"vlt_", as<tstringdef>(node.left->result_def)->get_string_kind_short_name(),
                                          node.is(equaln, unequaln) ? "_compare_equal" : "_compare"});
    // The helper's result stands in for the left side and 0 for the right, under the same
    // operator: a < b becomes compare(a, b) < 0.
    return taddnode::create(node.kind, helper_call(name, std::move(node.left), std::move(node.right)),
                            make_native_int_constant(0));
}

// Sets.

NodePtr set_size(const tdef* def)
{
    return make_native_int_constant(def->get_size());
}

// Bits are counted from the set's base: with set_base 8, element 10 is bit 2. The element is
// widened first, so the subtraction is not done in its own, perhaps narrower, type.
NodePtr bit_number(NodePtr element, const tsetdef* set)
{
    return taddnode::create(subn, converted_internally(std::move(element), native_int_def),
                            make_native_int_constant(set->set_base));
}

// Adds one element or a range to a set through a helper that writes to a temporary in memory.
// Large sets come here for both forms, but register-sized sets only for a range, as first_pass_set
// decides.
NodePtr lower_added_element(taddnode& node)
{
    auto* def = as<tsetdef>(node.result_def);
    auto& element = as<tsetelementnode>(*node.right);
    NodePtr first = bit_number(std::move(element.left), def);
    BlockBuilder block;
    const Temp result = block.add_temp(def, temp_in_memory);

    // A small set may be in a register, and the helper needs an address.
    if (!is_set_without_register_size(def)) {
        // The temporary then serves the helper as both source and destination.
        block.assign(result, std::move(node.left));
        node.left = temp_ref(result);
    }
    // The operands are moved into exactly one of three calls. A range passes both bounds as bit
    // numbers; a single element put into an empty set constant needs no source set, so that
    // operand is dropped.
    if (element.right)
        block.add(helper_call("vlt_varset_set_range", std::move(node.left), temp_ref(result), std::move(first),
                              bit_number(std::move(element.right), def), set_size(def)));
    else if (is_empty_set_constant(node.left))
        block.add(helper_call("vlt_varset_create_element", std::move(first), set_size(def), temp_ref(result)));
    else
        block.add(
            helper_call("vlt_varset_set", std::move(node.left), temp_ref(result), std::move(first), set_size(def)));
    return block.finish_with_value(result);
}

NodePtr combine_sets_into_temp(taddnode& node, std::string_view helper)
{
    BlockBuilder block;
    const Temp result = block.add_temp(node.result_def, temp_in_memory);
    block.add(
        helper_call(helper, std::move(node.left), std::move(node.right), temp_ref(result), set_size(node.result_def)));
    return block.finish_with_value(result);
}

NodePtr test_sets(std::string_view helper, NodePtr a, NodePtr b)
{
    // The size must be read before the call below: C++ leaves the order of argument evaluation
    // open, and a may already have been moved from.
    NodePtr size = set_size(a->result_def);
    return helper_call(helper, std::move(a), std::move(b), std::move(size));
}

// Products.

bool fits_32bit_constant(const tconstint& value)
{
    return value >= INT32_MIN && value <= UINT32_MAX;
}

// The operand as it was before it was widened to 64 bits, or null.
NodePtr* unwidened(const NodePtr& operand)
{
    if (operand->kind != typeconvn)
        return nullptr;
    // The result points at the slot inside the conversion node, so that the caller can move the
    // operand out. It is valid only as long as that conversion exists.
    NodePtr& original = as<ttypeconvnode>(operand)->left;
    return is_integer_def(original->result_def) && !is_64bit_integer_def(original->result_def) ? &original : nullptr;
}

// Reals.

struct SoftFloatOperation {
    tnodekind kind;
    std::string_view name;
    std::string_view wince_name;
    bool exchanged = false; // a > b is b < a, and not "not a <= b", which would hold for a NaN
    // Used for <>, which is "not a = b" and so holds for a NaN, as it should.
    bool negated = false;
};

// Looked up by kind; a kind that is not listed ends in an internal error. The two flags apply only
// to the name column, since the wince_name column has an entry of its own for GT, GE and NE.
constexpr SoftFloatOperation soft_float_operations[] = {
    {addn, "_add", "ADD"},    {subn, "_sub", "SUB"},
    {muln, "_mul", "MUL"},    {slashn, "_div", "DIV"},
    {ltn, "_lt", "LT"},       {lten, "_le", "LE"},
    {gtn, "_lt", "GT", true}, {gten, "_le", "GE", true},
    {equaln, "_eq", "EQ"},    {unequaln, "_eq", "NE", false, true},
};

NodePtr call_wince_float_helper(taddnode& node, std::string_view operation)
{
    const bool is_single = is_single_def(node.left->result_def);
    // The suffix gives the operand type: "ADD" becomes "ADDD" for doubles. For singles, arithmetic
    // names are put in lower case ("adds") but comparisons are not ("LTS").
    std::string name = concat_text({operation, is_single ? "S" : "D"});
    if (is_single && !node.is_comparison())
        name = lower_shortstring(name);
    return retyped(helper_call(name, std::move(node.left), std::move(node.right)), node.result_def);
}

} // namespace

NodePtr taddnode::lower_string_operation()
{
    if (is_comparison())
        return lower_string_comparison(*this);
    // Adding an empty constant leaves the other operand, which still has to take on the type of
    // the whole node. If both are empty, this test wins and the right one is kept.
    if (is_empty_string_constant(left))
        return reinterpreted(converted(std::move(right), result_def), result_def);
    if (is_empty_string_constant(right))
        return reinterpreted(converted(std::move(left), result_def), result_def);
    return build_concat(*this);
}

NodePtr taddnode::lower_set_operation()
{
    switch (kind) {
    case addn:
        return right->kind == setelementn ? lower_added_element(*this)
                                          : combine_sets_into_temp(*this, "vlt_varset_add_sets");
    case subn: return combine_sets_into_temp(*this, "vlt_varset_sub_sets");
    case muln: return combine_sets_into_temp(*this, "vlt_varset_mul_sets");
    case symdifn: return combine_sets_into_temp(*this, "vlt_varset_symdif_sets");
    case lten: return test_sets("vlt_varset_contains_sets", std::move(left), std::move(right));
    // a >= b is b <= a, so one helper serves both once the operands are exchanged.
    case gten: return test_sets("vlt_varset_contains_sets", std::move(right), std::move(left));
    case equaln: return test_sets("vlt_varset_comp_sets", std::move(left), std::move(right));
    case unequaln: return tnotnode::create(test_sets("vlt_varset_comp_sets", std::move(left), std::move(right)));
    default: report_internal_error(200609241);
    }
}

// Replaces two widened operands by narrower ones of a common type, while the node keeps its own
// result type. Whenever it gives false, both operands are still untouched, so the caller can go on
// to the helper call.
bool taddnode::try_narrow_int64_multiplication()
{
    NodePtr* a = unwidened(left);
    NodePtr* b = unwidened(right);
    if (!a)
        return false;
    // The left operand's signedness picks the type, and the right one must lie wholly within it.
    // With a signed left operand, the constant 3000000000 passes the 32-bit test but is outside
    // longint, so the product stays as it was.
    const bool is_signed = is_signed_def((*a)->result_def);
    tdef* def = is_signed ? longint_def : ulong_def;
    const bool right_fits = right->kind == ordconstn ? fits_32bit_constant(ordinal_value(right)) &&
                                                           get_def_range(def).contains(ordinal_value(right))
                                                     : b && is_def_range_within((*b)->result_def, def);
    if (!right_fits)
        return false;

    // The operand is moved out of the old conversion node before the assignment destroys that
    // node; a must not be used after this.
    left = converted_internally(std::move(*a), def);
    right = converted_internally(std::move(b ? *b : right), def);
    // The conversions just made have not been through the first pass yet, unlike the operands they
    // replace.
    first_pass_present(left, right);
    return true;
}

NodePtr taddnode::lower_int64_multiplication()
{
    // The tests below look for a constant on the right only; a product may be turned round freely.
    if (left->kind == ordconstn)
        std::swap(left, right);
    const bool checked = local_switches.has(ls_overflow_checks);
    // x * 8 becomes x shl 3. With overflow checks on, this is skipped, because a shift drops the
    // high bits without any report.
    if (const std::optional<int> exponent = power_of_two_exponent(right); exponent && !checked)
        return with_result_def(tshlshrnode::create(shln, std::move(left), make_int_constant(*exponent)), result_def);
    // Null tells the pass that this node stays as a multiplication, now with its narrowed
    // operands.
    if (!use_int64_mul_helper() && try_narrow_int64_multiplication())
        return nullptr;

    const char* name = is_signed_def(left->result_def) ? "vlt_mul_int64" : "vlt_mul_qword";
    return with_result_def(helper_call(name, std::move(left), std::move(right), make_bool_constant(checked)),
                           result_def);
}

NodePtr taddnode::lower_soft_float_operation()
{
    if (!emulates_floats())
        return nullptr;
    const auto* operation = std::ranges::find(soft_float_operations, kind, &SoftFloatOperation::kind);
    if (operation == std::end(soft_float_operations))
        report_internal_error(2005082602);
    if (uses_wince_float_helpers())
        return call_wince_float_helper(*this, operation->wince_name);

    const std::string name = concat_text({soft_float_name(left->result_def), operation->name});
    // Here a > b becomes a call of "_lt" with b first. The WinCE branch has already returned with
    // its operands in source order.
    if (operation->exchanged)
        std::swap(left, right);
    NodePtr a = as_soft_float_record(std::move(left));
    NodePtr b = as_soft_float_record(std::move(right));
    NodePtr result = retyped(helper_call(name, std::move(a), std::move(b)), result_def);
    if (operation->negated)
        return tnotnode::create(std::move(result));
    return result;
}

NodePtr taddnode::first_pass_ordinal()
{
    if (evaluates_lazily())
        expected_location = LOC_JUMP;
    if (!is_64bit_ordinal_def(left->result_def))
        return nullptr;
    if (is_comparison())
        expected_location = LOC_JUMP;
    return kind == muln ? lower_int64_multiplication() : nullptr;
}

NodePtr taddnode::first_pass_set()
{
    if (is_set_without_register_size(left->result_def))
        return lower_set_operation();
    // Other operations on register-sized sets, including adding a single element, keep their node.
    const bool adds_range = right->kind == setelementn && as<tsetelementnode>(right)->right;
    return adds_range ? lower_added_element(*this) : nullptr;
}

NodePtr taddnode::first_pass()
{
    // This comes before the operands' own pass, which would lower the inner additions of a + b + c
    // and so break up the chain.
    if (is_multi_concat_chain(*this))
        return build_multi_concat(*this);
    first_pass_present(left, right);
    if (codegen_error_flag)
        return nullptr;
    // Lowering replaces an operation by calls and temporaries that fold no more, so whatever folds is folded first.
    // An ordinal operation that fits a register is lowered no further, so only the pass driver folds it, as it tries
    // to with every node that has passed. Folding here as well would fold the most common operation twice.
    const bool may_be_lowered = left->result_def->def_kind != dk_ord || is_64bit_ordinal_def(left->result_def);
    if (NodePtr folded = may_be_lowered ? fold_to_simpler() : nullptr)
        return folded;

    // Only a default: the cases below overwrite it where the result ends up elsewhere, such as a
    // jump or a floating-point register.
    expected_location = is_comparison() ? LOC_FLAGS : LOC_REG;
    switch (left->result_def->def_kind) {
    case dk_ord: return first_pass_ordinal();
    case dk_set: return first_pass_set();
    case dk_string:
        // check_strings leaves a character on the right of a shortstring operation unconverted,
        // and it becomes a string only here.
        if (is_char_def(right->result_def))
            wrap_in_type_conversion(right, shortstring_def);
        return lower_string_operation();
    case dk_float:
        if (!is_comparison())
            expected_location = LOC_FPUREG;
        return lower_soft_float_operation();
    case dk_array:
        // The type check lets vectors pass, but this processor has no instructions for them.
        if (!is_dynamic_array(left->result_def))
            report_unsupported_operation(*this);
        return nullptr;
    default: return nullptr;
    }
}
