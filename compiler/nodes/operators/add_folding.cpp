// Binary operators on constants. target_arithmetic.h explains why there are two sets of rules.
#include "base/text/text.h"
#include "base/text/wide_string.h"
#include "nodes/call/operator_overloads.h"
#include "nodes/expression_nodes.h"
#include "nodes/operators/add_rules.h"
#include "nodes/operators/target_arithmetic.h"

#include <cmath>

namespace {

template <class T>
bool comparison_holds(tnodekind kind, const T& a, const T& b)
{
    switch (kind) {
    case ltn: return a < b;
    case lten: return a <= b;
    case gtn: return a > b;
    case gten: return a >= b;
    case equaln: return a == b;
    default: return a != b;
    }
}

std::optional<tconstint> integer_result(tnodekind kind, const tconstint& a, const tconstint& b)
{
    switch (kind) {
    case addn: return a + b;
    case subn: return a - b;
    case muln: return a * b;
    case orn: return or_constints(a, b);
    case xorn: return xor_constints(a, b);
    case andn: return and_constints(a, b);
    default: return std::nullopt;
    }
}

NodePtr fold_reals(const taddnode& node, double a, double b, tdef* def)
{
    if (node.is_comparison())
        return make_bool_constant(comparison_holds(node.kind, a, b));
    switch (node.kind) {
    case addn: return trealconstnode::create(a + b, def);
    case subn: return trealconstnode::create(a - b, def);
    case muln: return trealconstnode::create(a * b, def);
    case slashn: return trealconstnode::create(a / b, def);
    default: return reject_operation(node);
    }
}

bool is_narrow_text(const NodePtr& node)
{
    return node->kind == stringconstn ? !as<tstringconstnode>(node)->is_wide() : is_constant_char_node(node);
}

bool is_wide_text(const NodePtr& node)
{
    return node->kind == stringconstn && as<tstringconstnode>(node)->is_wide();
}

std::string narrow_text(const NodePtr& node)
{
    if (node->kind == stringconstn)
        return as<tstringconstnode>(node)->text;
    return std::string(1, static_cast<char>(ordinal_value(node).value));
}

NodePtr fold_texts(const taddnode& node)
{
    const bool wide = is_wide_text(node.left) && is_wide_text(node.right);
    if (!wide && !(is_narrow_text(node.left) && is_narrow_text(node.right)))
        return nullptr;
    if (node.kind != addn && !node.is_comparison())
        return reject_operation(node);

    if (wide) {
        const std::u16string& a = as<tstringconstnode>(node.left)->wide_text;
        const std::u16string& b = as<tstringconstnode>(node.right)->wide_text;
        if (node.kind == addn)
            return tstringconstnode::create_wide(a + b);
        return make_bool_constant(comparison_holds(node.kind, compare_wide_buffers(a, b), 0));
    }
    const std::string a = narrow_text(node.left);
    const std::string b = narrow_text(node.right);
    if (node.kind == addn)
        return tstringconstnode::create(a + b);
    return make_bool_constant(comparison_holds(node.kind, compare_byte_strings(a, b), 0));
}

SetBytes combine_sets(tnodekind kind, const SetBytes& a, const SetBytes& b)
{
    SetBytes result;
    for (size_t i = 0; i < result.size(); ++i)
        result[i] = kind == addn ? a[i] | b[i] : kind == muln ? a[i] & b[i] : kind == subn ? a[i] & ~b[i] : a[i] ^ b[i];
    return result;
}

// Both operands are set constants of one type.
NodePtr fold_sets(const taddnode& node)
{
    const SetBytes& a = as<tsetconstnode>(node.left)->value;
    const SetBytes& b = as<tsetconstnode>(node.right)->value;
    switch (node.kind) {
    case addn:
    case subn:
    case muln:
    case symdifn: return tsetconstnode::create(combine_sets(node.kind, a, b), node.left->result_def);
    case lten: return make_bool_constant(combine_sets(muln, a, b) == a);
    case gten: return make_bool_constant(combine_sets(muln, a, b) == b);
    case equaln: return make_bool_constant(a == b);
    case unequaln: return make_bool_constant(a != b);
    default: return reject_operation(node);
    }
}

// The constants of the source.

NodePtr unify_and_fold_sets(taddnode& node)
{
    tdef* def = covering_set_def(as<tsetdef>(node.left->result_def), as<tsetdef>(node.right->result_def));
    wrap_in_type_conversion(node.left, def);
    wrap_in_type_conversion(node.right, def);
    return codegen_error_flag ? std::move(node.left) : fold_sets(node);
}

bool is_zero(const NodePtr& node)
{
    return node->kind == ordconstn ? ordinal_value(node) == 0
                                   : node->kind == realconstn && as<trealconstnode>(node)->value == 0;
}

bool is_address_constant(const NodePtr& node)
{
    return node->is(pointerconstn, niln);
}

// Pointer arithmetic counts in elements; behind an untyped pointer these are bytes.
int32_t element_size(const tdef* pointer)
{
    return pointer->def_kind == dk_pointer ? std::max(1, as<tpointerdef>(pointer)->pointed_def->get_size()) : 1;
}

NodePtr fold_addresses(const taddnode& node)
{
    const tdef* left = node.left->result_def;
    const tdef* right = node.right->result_def;
    if (node.left->kind == pointerconstn && node.right->kind == pointerconstn) {
        const bool untyped_fits = node.kind != subn && (is_untyped_pointer_def(left) || is_untyped_pointer_def(right));
        if (!node.is(equaln, unequaln) && !active_settings.has(ms_extended_syntax))
            report_unsupported_operation(node);
        else if (!untyped_fits && !are_defs_equal(left, right))
            report_incompatible_types(left, right);
    }
    const tconstint a = stored_value(node.left).value_or(0);
    const tconstint b = stored_value(node.right).value_or(0);
    if (node.is_comparison())
        return make_bool_constant(comparison_holds(node.kind, a, b));
    return make_int_constant(divide_constints(a - b, element_size(left)));
}

NodePtr fold_address_offset(const taddnode& node)
{
    const uint64_t offset = ordinal_value(node.right).value * element_size(node.left->result_def);
    const uint64_t address = as<tpointerconstnode>(node.left)->value;
    return make_stored_constant(node.kind == addn ? address + offset : address - offset, node.left->result_def);
}

NodePtr fold_ordinals(const taddnode& node, tdef* real_def)
{
    const tconstint& a = ordinal_value(node.left);
    const tconstint& b = ordinal_value(node.right);
    // Booleans are compared by their truth, as at run time.
    if (node.is_comparison() && is_boolean_def(node.left->result_def))
        return make_bool_constant(comparison_holds(node.kind, tconstint(a.value != 0), tconstint(b.value != 0)));
    if (node.is_comparison())
        return make_bool_constant(comparison_holds(node.kind, a, b));
    if (node.kind == slashn)
        return fold_reals(node, static_cast<double>(convert_constint_to_float(a)),
                          static_cast<double>(convert_constint_to_float(b)), real_def);

    const std::optional<tconstint> result = integer_result(node.kind, a, b);
    if (!result)
        return reject_operation(node);
    // The operands of a bit operation have been brought to their common type, in which its result lies.
    if (is_integer_def(node.left->result_def) && node.is(orn, xorn, andn))
        return make_int_constant(wrap_to_type(*result, node.left->result_def));
    if (is_integer_def(node.left->result_def))
        return make_int_constant(checked_for_overflow(*result));
    return tordconstnode::create(*result, node.left->result_def, range_check_off);
}

bool is_ordinal_operation(const taddnode& node)
{
    auto both = [&](bool (*test)(NodeView)) { return test(node.left) && test(node.right); };
    return both(is_constant_int_node) || (both(is_constant_enum_node) && is_comparison_kind(node.kind)) ||
           (both(is_constant_bool_node) && (node.is_comparison() || node.is(orn, xorn, andn)));
}

// "value kind constant", where that is the same for every value of the range.
std::optional<bool> decided_by_range(tnodekind kind, const ConstantRange& range, const tconstint& constant)
{
    if (kind == equaln || kind == unequaln)
        return range.contains(constant) ? std::nullopt : std::optional(kind == unequaln);
    const bool at_low = comparison_holds(kind, range.low, constant);
    return at_low == comparison_holds(kind, range.high, constant) ? std::optional(at_low) : std::nullopt;
}

// The comparison is made in the type that both operands are brought to, so it is decided there: compared as an
// Int64, QWord(2^63) is -2^63. A negative constant against a QWord, whose type cannot hold it, is decided by the
// QWord's own range, with the warning that says so: q < -1 is False, as it always was, and compiles under {$R+}.
// Any other constant that the operation type cannot hold is left to its conversion and its messages.
// A signed number and a QWord are compared as numbers, so there the variable's own range decides.
NodePtr fold_by_range(taddnode& node, bool constant_first)
{
    tdef* operation_def = prepare_integer_operation(node);
    const NodePtr& constant = constant_first ? node.left : node.right;
    const tdef* def = (constant_first ? node.right : node.left)->result_def;
    const tconstint value = ordinal_value(constant);
    const bool below_unsigned = value.is_negative() && !is_signed_def(def);
    const bool as_numbers = below_unsigned || compares_signed_with_qword(node);
    if (!get_def_range(operation_def).contains(value) && !as_numbers)
        return nullptr;
    // Brought to a type that does not hold all of its values, the variable may take any value of that type.
    const tdef* range_def = is_def_range_within(def, operation_def) || as_numbers ? def : operation_def;
    const tnodekind kind = constant_first ? mirrored_comparison(node.kind) : node.kind;
    const std::optional<bool> outcome = decided_by_range(kind, get_def_range(range_def), value);
    if (!outcome)
        return nullptr;
    if (below_unsigned)
        emit_codegen_message(*outcome ? msg::comparison_always_true : msg::comparison_always_false);
    return make_bool_constant(*outcome);
}

// One integer operand is the constant. Where the other does not matter it is dropped, calls and all. A product with 0
// stays until it is folded late: as a constant of the source it would be typed by its value, and what it stands for
// must keep the type and arithmetic of the variables.
NodePtr fold_half_constant(taddnode& node, const NodePtr& constant, NodePtr& other)
{
    const bool constant_first = &constant == &node.left;
    const tconstint value = ordinal_value(constant);
    if (node.is_comparison())
        return fold_by_range(node, constant_first);

    // x * $FFFFFFFFFFFFFFFF is -x only where no overflow is checked: 1 times it is no overflow, -1 is one.
    const bool negates = node.kind == muln ? value == UINT64_MAX && !node.local_switches.has(ls_overflow_checks)
                                           : node.kind == subn && constant_first && value == 0;
    const bool is_neutral = node.kind == muln ? value == 1 : node.is(addn, subn) && value == 0;
    if (!negates && !is_neutral)
        return nullptr;

    widen_if_64bit(node, other);
    if (negates)
        return tunaryminusnode::create(std::move(other));
    return std::move(other);
}

// Late folds.

NodePtr fold_stored_values(const taddnode& node, const tconstint& a, const tconstint& b)
{
    tdef* def = node.result_def;
    if (node.is_comparison())
        return make_stored_constant(comparison_holds(node.kind, a, b), def);
    if (node.evaluates_lazily())
        return make_stored_constant(node.kind == andn ? a != 0 && b != 0 : a != 0 || b != 0, def);

    const std::optional<tconstint> exact = integer_result(node.kind, a, b);
    if (!exact)
        return nullptr;
    if (node.local_switches.has(ls_overflow_checks) && (exact->overflow || wrap_to_type(*exact, def) != *exact))
        return nullptr;
    switch (node.kind) {
    case addn: return make_stored_constant(a.value + b.value, def);
    case subn: return make_stored_constant(a.value - b.value, def);
    case muln: return make_stored_constant(a.value * b.value, def);
    default: return make_stored_constant(*exact, def);
    }
}

NodePtr fold_stored_reals(const taddnode& node)
{
    tdef* def = node.left->result_def;
    const double a = round_to_type(as<trealconstnode>(node.left)->value, def);
    const double b = round_to_type(as<trealconstnode>(node.right)->value, def);
    NodePtr result = fold_reals(node, a, b, node.result_def);
    if (result->kind != realconstn)
        return result;
    const double value = round_to_type(as<trealconstnode>(result)->value, def);
    return std::isfinite(value) ? trealconstnode::create(value, node.result_def) : nullptr;
}

NodePtr fold_stored_texts(const taddnode& node)
{
    NodePtr result = fold_texts(node);
    if (result && result->kind == stringconstn) {
        auto& constant = as<tstringconstnode>(*result);
        if (is_shortstring_def(node.result_def) && constant.length() > max_shortstring_length)
            constant.text.resize(max_shortstring_length);
        constant.set_string_constant_type(node.result_def);
    }
    return result;
}

NodePtr drop_neutral_operand(taddnode& node)
{
    if (!is_integer_def(node.left->result_def) || !is_integer_def(node.right->result_def))
        return nullptr;
    if (node.kind == muln && is_integer_def(node.result_def) &&
        (stored_value(node.left) == 0 || stored_value(node.right) == 0))
        return make_stored_constant(0, node.result_def);
    const int neutral = node.kind == muln ? 1 : 0;
    if (node.is(addn, subn, muln) && stored_value(node.right) == neutral)
        return with_result_def(std::move(node.left), node.result_def);
    if (node.is(addn, muln) && stored_value(node.left) == neutral)
        return with_result_def(std::move(node.right), node.result_def);
    return nullptr;
}

// Bits and order depend on the type that both operands are brought to, so these wait for the type check to choose it.
// A signed number and a QWord keep their values, and are compared as numbers.
bool takes_operand_type(const taddnode& node)
{
    return is_constant_int_node(node.left) && is_constant_int_node(node.right) &&
           (node.is(orn, xorn, andn) || (node.is_comparison() && !compares_signed_with_qword(node)));
}

} // namespace

NodePtr fold_converted_constants(const taddnode& node)
{
    if (!takes_operand_type(node))
        return nullptr;
    return fold_ordinals(node, nullptr);
}

NodePtr fold_source_constants(taddnode& node, tdef* real_def)
{
    NodePtr& left = node.left;
    NodePtr& right = node.right;
    if (node.kind == slashn && is_zero(right) && node.local_switches.has_any({ls_range_checks, ls_overflow_checks})) {
        emit_message(msg::division_by_zero);
        return trealconstnode::create(1.0, widest_real_def);
    }

    if (is_ordinal_operation(node)) {
        if (takes_operand_type(node))
            return nullptr;
        if (is_constant_enum_node(left) && !share_ordinal_base_type(left->result_def, right->result_def))
            wrap_in_type_conversion(right, left->result_def);
        return fold_ordinals(node, real_def);
    }
    if (left->kind == pointerconstn && is_constant_int_node(right) && node.is(addn, subn))
        return fold_address_offset(node);
    if (is_address_constant(left) && is_address_constant(right) && (node.kind == subn || node.is_comparison()))
        return fold_addresses(node);

    if (is_constant_int_node(left) && is_integer_def(right->result_def))
        return fold_half_constant(node, left, right);
    if (is_constant_int_node(right) && is_integer_def(left->result_def))
        return fold_half_constant(node, right, left);

    if (left->kind == realconstn && right->kind == realconstn)
        return fold_reals(node, as<trealconstnode>(left)->value, as<trealconstnode>(right)->value, real_def);
    if (left->kind == setconstn && right->kind == setconstn)
        return unify_and_fold_sets(node);
    return fold_texts(node);
}

NodePtr taddnode::fold_to_simpler()
{
    if (!result_def)
        return nullptr;
    const std::optional<tconstint> a = stored_value(left);
    const std::optional<tconstint> b = stored_value(right);
    if (a && b)
        return fold_stored_values(*this, *a, *b);
    if (left->kind == realconstn && right->kind == realconstn)
        return fold_stored_reals(*this);
    if (left->kind == setconstn && right->kind == setconstn)
        return fold_sets(*this);
    if (left->kind == stringconstn)
        return fold_stored_texts(*this);
    return drop_neutral_operand(*this);
}
