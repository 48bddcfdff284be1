// The type check of the add node: the common preparation, and the rules for ordinals, reals and sets.
#include "nodes/call/operator_overloads.h"
#include "nodes/expression_nodes.h"
#include "nodes/node_archive.h"
#include "nodes/operators/add_rules.h"
#include "nodes/operators/target_arithmetic.h"

#include <algorithm>

namespace {

bool either_is(const taddnode& node, bool (*predicate)(const tdef*))
{
    return predicate(node.left->result_def) || predicate(node.right->result_def);
}

bool both_are(const taddnode& node, bool (*predicate)(const tdef*))
{
    return predicate(node.left->result_def) && predicate(node.right->result_def);
}

// The ordinal kinds of the two operands, gathered once for the questions that the integer rules ask one by one.
enum_set<tordkind> operand_ord_kinds(const taddnode& node)
{
    enum_set<tordkind> kinds;
    for (const tdef* def : {node.left->result_def, node.right->result_def})
        if (has_def_kind(def, dk_ord))
            kinds.add(as<torddef>(def)->ord_kind);
    return kinds;
}

bool is_float_def(const tdef* def)
{
    return def->def_kind == dk_float;
}

void convert_both(taddnode& node, tdef* def)
{
    wrap_in_type_conversion(node.right, def);
    wrap_in_type_conversion(node.left, def);
}

// Preparation.

void interpret_operand(NodePtr& operand)
{
    call_procvar_if_needed(operand, call_procvar_in_tp_dialect);
    if (operand->kind == arrayconstructn)
        convert_array_constructor_to_set(operand);
}

// In a type declaration the Delphi dialect lets enumeration values mix with numbers.
void let_enum_mix_with_number(NodePtr& operand, const tnode& other)
{
    if (operand->result_def->def_kind == dk_enum && other.result_def->def_kind == dk_ord)
        convert_internally(operand, native_int_def);
}

// An order, -1, 0 or 1, compared with 0 as the operands were compared.
NodePtr compare_order(tnodekind kind, NodePtr order)
{
    return taddnode::create(kind, std::move(order), tordconstnode::create(0, longint_def, range_check_off));
}

// A real against a Currency: the real is read as the nearest Currency, and one beyond Currency's range is beyond every
// Currency. Converted first, it would stop the program or be refused as a constant, where the answer is plain.
// A real constant is read as the Currency that it gives when assigned, which a literal takes from its own digits:
// c = 922337203685477.5807 holds after c := 922337203685477.5807, although the Double nearest lies beyond the range.
NodePtr compare_real_with_currency(taddnode& node)
{
    if (!node.is_comparison() || !either_is(node, is_currency_def) || !either_is(node, is_float_def))
        return nullptr;
    const bool real_first = is_float_def(node.left->result_def);
    NodePtr& real = real_first ? node.left : node.right;
    NodePtr& currency = real_first ? node.right : node.left;
    const tnodekind kind = real_first ? node.kind : mirrored_comparison(node.kind);
    if (real->kind == realconstn) {
        if (const std::optional<int64_t> image = as<trealconstnode>(real)->currency_image()) {
            real = typechecked(tordconstnode::create(*image, s64currency_def, range_check_off));
            return nullptr;
        }
    }
    if (real->kind == realconstn && currency->kind == ordconstn) {
        const std::optional<int> order =
            real_currency_order(as<trealconstnode>(real)->value, ordinal_value(currency).signed_value());
        if (order)
            return compare_order(kind, make_int_constant(*order));
    }
    wrap_in_type_conversion(real, s64real_def);
    NodePtr image = reinterpreted(std::move(currency), int64_def);
    return compare_order(kind, helper_call("vlt_compare_real_currency", std::move(real), std::move(image)));
}

// If there is a real among the operands, converts both to the type of the operation. Gives the type of a quotient.
tdef* unify_real_operands(taddnode& node)
{
    if (!either_is(node, is_float_def))
        return widest_real_def;
    tdef* left = node.left->result_def;
    tdef* right = node.right->result_def;
    const bool right_decides = is_float_def(right) && (!is_float_def(left) || right->get_size() > left->get_size());
    tdef* def = right_decides ? right : left;
    if (either_is(node, is_currency_def) && node.kind != slashn)
        def = s64currency_def;
    convert_both(node, def);
    return def;
}

void unify_wide_constants(taddnode& node)
{
    if (is_constant_node(node.left) && is_constant_node(node.right) &&
        (either_is(node, is_widestring_def) || either_is(node, is_widechar_def)))
        convert_both(node, widestring_def);
}

void read_as_four_character_code(NodePtr& operand, const tnode& other)
{
    if (operand->kind == stringconstn && as<tstringconstnode>(operand)->length() == 4 &&
        other.result_def->def_kind == dk_ord)
        wrap_in_type_conversion(operand, ulong_def);
}

// Ordinals.

NodePtr multiply_by_shifting(taddnode& node)
{
    if (node.kind != muln || node.local_switches.has(ls_overflow_checks) || !both_are(node, is_integer_def))
        return nullptr;
    for (auto [factor, other] : {std::pair{&node.left, &node.right}, {&node.right, &node.left}}) {
        if (const std::optional<int> exponent = power_of_two_exponent(*factor)) {
            widen_if_64bit(node, *other);
            return tshlshrnode::create(shln, std::move(*other), make_int_constant(*exponent));
        }
    }
    return nullptr;
}

// b = True is b, and b = False is not b.
NodePtr drop_boolean_constant(taddnode& node)
{
    for (auto [constant, other] : {std::pair{&node.left, &node.right}, {&node.right, &node.left}}) {
        if ((*constant)->kind != ordconstn)
            continue;
        if ((ordinal_value(*constant) != 0) == (node.kind == equaln))
            return std::move(*other);
        return tnotnode::create(std::move(*other));
    }
    return nullptr;
}

// Every value of a boolean type other than 0 is True, so booleans are compared by their truth: True = ByteBool(255).
// A comparison yields 0 or 1 already.
void compare_truths(taddnode& node)
{
    for (NodePtr* operand : {&node.left, &node.right}) {
        NodePtr& value = *operand;
        if (value->kind == ordconstn) {
            value = typechecked(make_bool_constant(ordinal_value(value).value != 0));
        } else if (!value->is(equaln, unequaln, ltn, lten, gtn, gten)) {
            const int size = value->result_def->get_size();
            tdef* bits = size == 8 ? qword_def : size == 4 ? ulong_def : size == 2 ? word_def : byte_def;
            value =
                typechecked(taddnode::create(unequaln, reinterpreted(std::move(value), bits), make_int_constant(0)));
        }
    }
}

NodePtr check_booleans(taddnode& node)
{
    for (NodePtr* operand : {&node.left, &node.right})
        if (!is_boolean_def((*operand)->result_def))
            wrap_in_type_conversion(*operand, boolean_def);
    if (node.is_comparison())
        compare_truths(node);
    if (node.left->result_def->get_size() < node.right->result_def->get_size())
        convert_internally(node.left, node.right->result_def);
    else
        convert_internally(node.right, node.left->result_def);

    if (!node.is_comparison() && !node.is(orn, xorn, andn))
        return reject_operation(node);
    if (node.is(equaln, unequaln) && !node.local_switches.has(ls_complete_boolean_eval))
        return drop_boolean_constant(node);
    return nullptr;
}

NodePtr check_characters(taddnode& node)
{
    const bool is_wide = either_is(node, is_widechar_def);
    if (node.kind != addn && !node.is_comparison())
        return reject_operation(node);
    if (is_wide)
        wrap_in_type_conversion(node.right, widechar_def);
    if (node.kind == addn)
        wrap_in_type_conversion(node.left, is_wide ? widestring_def : shortstring_def);
    else if (is_wide)
        wrap_in_type_conversion(node.left, widechar_def);
    return nullptr;
}

// A product of images carries the scale twice. Dividing the 64-bit product by the scale would overflow from
// products of about 9.2e10 on and truncate; the exact product is rounded instead, as a constant or by the helper.
NodePtr lower_currency_product(taddnode& node)
{
    if (node.left->kind != ordconstn || node.right->kind != ordconstn) {
        const bool checked = node.local_switches.has(ls_overflow_checks);
        return with_result_def(helper_call("vlt_mul_currency", reinterpreted(std::move(node.left), int64_def),
                                           reinterpreted(std::move(node.right), int64_def),
                                           make_bool_constant(checked)),
                               s64currency_def);
    }
    const std::optional<int64_t> product =
        currency_product(ordinal_value(node.left).signed_value(), ordinal_value(node.right).signed_value());
    if (!product)
        emit_message(msg::arithmetic_overflow);
    return tordconstnode::create(product.value_or(0), s64currency_def, range_check_off);
}

// An Int64 or QWord times the scale may not fit 64 bits, so a Currency is compared with one by a helper that
// compares the numbers. A constant that converts exactly takes the common way.
NodePtr compare_currency_with_wide_integer(taddnode& node)
{
    if (!node.is_comparison() || both_are(node, is_currency_def) || !either_is(node, is_64bit_integer_def))
        return nullptr;
    const bool currency_first = is_currency_def(node.left->result_def);
    NodePtr& currency = currency_first ? node.left : node.right;
    NodePtr& integer = currency_first ? node.right : node.left;
    constexpr int64_t largest_units = INT64_MAX / currency_scale;
    if (is_constant_int_node(integer) && tconstint(-largest_units) <= ordinal_value(integer) &&
        ordinal_value(integer) <= tconstint(largest_units))
        return nullptr;
    const tnodekind kind = currency_first ? node.kind : mirrored_comparison(node.kind);
    if (currency->kind == ordconstn && is_constant_int_node(integer))
        return compare_order(kind, make_int_constant(currency_integer_order(ordinal_value(currency).signed_value(),
                                                                            ordinal_value(integer))));
    const bool is_qword = has_ord_kind(integer->result_def, {ord_qword});
    NodePtr image = reinterpreted(std::move(currency), int64_def);
    return compare_order(kind, helper_call(is_qword ? "vlt_compare_currency_qword" : "vlt_compare_currency_int64",
                                           std::move(image), std::move(integer)));
}

// Currency is computed on its Int64 image.
NodePtr lower_currency_operation(taddnode& node)
{
    if (NodePtr order = compare_currency_with_wide_integer(node))
        return order;
    convert_both(node, s64currency_def);
    if (codegen_error_flag)
        return nullptr;
    if (node.kind == muln)
        return lower_currency_product(node);
    if (node.is(addn, subn) && node.left->kind == ordconstn && node.right->kind == ordconstn) {
        const tconstint& left = ordinal_value(node.left);
        const tconstint& right = ordinal_value(node.right);
        return tordconstnode::create(checked_currency_image(node.kind == addn ? left + right : left - right),
                                     s64currency_def, range_check_off);
    }
    NodePtr image = taddnode::create(node.kind, reinterpreted(std::move(node.left), int64_def),
                                     reinterpreted(std::move(node.right), int64_def));
    if (node.is_comparison())
        return image;
    return with_result_def(std::move(image), s64currency_def);
}

// Bit operations, and comparisons of like signedness, need no more than the larger operand's size. The result is
// never a subrange: the bits can leave it, and comparisons are folded on the strength of a type's bounds.
tdef* larger_integer_def(const taddnode& node)
{
    tdef* left = full_range_def(node.left->result_def);
    tdef* right = full_range_def(node.right->result_def);
    if (left->get_size() != right->get_size())
        return left->get_size() > right->get_size() ? left : right;
    // A negative value on the left keeps its sign, whether it is a constant or not.
    if (left->get_size() < 4 && is_signed_def(left) && !is_signed_def(right))
        return longint_def;
    return left;
}

// A constant is an Int64 merely because it is large. Compared as one, the upper half of QWord would be negative.
void read_as_qword_if_compared_with_one(NodePtr& operand, const tnode& other)
{
    if (is_constant_int_node(operand) && !ordinal_value(operand).is_negative() &&
        has_ord_kind(other.result_def, {ord_qword}))
        convert_internally(operand, qword_def);
}

// Bit operations, and comparisons of operands of one signedness, need no wider type than the larger operand's.
bool keeps_larger_type(const taddnode& node)
{
    if (!both_are(node, is_integer_def))
        return false;
    return node.is(orn, xorn, andn) ||
           (node.is_comparison() && is_signed_def(node.left->result_def) == is_signed_def(node.right->result_def));
}

void read_compared_constant_as_qword(taddnode& node)
{
    if (!node.is_comparison())
        return;
    read_as_qword_if_compared_with_one(node.left, *node.right);
    read_as_qword_if_compared_with_one(node.right, *node.left);
}

void check_integers(taddnode& node)
{
    read_compared_constant_as_qword(node);
    if (keeps_larger_type(node)) {
        tdef* def = larger_integer_def(node);
        convert_internally(node.left, def);
        convert_internally(node.right, def);
        return;
    }
    tdef* def = common_integer_def(node);
    const bool folds = is_constant_int_node(node.left) && is_constant_int_node(node.right);
    if (def == int64_def && !operand_ord_kinds(node).has(ord_int64) && node.kind != subn && !folds)
        emit_codegen_message(msg::mixed_signs_give_64bit);
    convert_both(node, def);
}

// A signed value against a QWord: the answer comes from a helper that compares the numbers. A constant that QWord
// holds has been read as one already.
NodePtr compare_signed_with_qword(taddnode& node)
{
    const bool signed_first = is_signed_def(node.left->result_def);
    NodePtr& signed_operand = signed_first ? node.left : node.right;
    NodePtr& unsigned_operand = signed_first ? node.right : node.left;
    wrap_in_type_conversion(signed_operand, int64_def);
    NodePtr order = helper_call("vlt_compare_int64_qword", std::move(signed_operand), std::move(unsigned_operand));
    return compare_order(signed_first ? node.kind : mirrored_comparison(node.kind), std::move(order));
}

NodePtr check_ordinals(taddnode& node)
{
    if (NodePtr shift = multiply_by_shifting(node))
        return shift;
    if (both_are(node, is_boolean_def) || node.flags.has(na_short_circuit))
        return check_booleans(node);
    if (both_are(node, is_char_def) || either_is(node, is_widechar_def))
        return check_characters(node);
    if (node.kind == symdifn)
        return reject_operation(node);
    if (either_is(node, is_currency_def))
        return lower_currency_operation(node);
    read_compared_constant_as_qword(node);
    if (compares_signed_with_qword(node))
        return compare_signed_with_qword(node);
    check_integers(node);
    return nullptr;
}

// Reals and sets.

void check_quotient(taddnode& node, tdef* real_def)
{
    // The scales cancel out.
    if (both_are(node, is_currency_def)) {
        node.left = reinterpreted(std::move(node.left), int64_def);
        node.right = reinterpreted(std::move(node.right), int64_def);
    }
    convert_both(node, real_def);
}

void check_added_element(taddnode& node, tdef* element_def)
{
    if (node.right->kind != setelementn) {
        emit_codegen_message(msg::type_mismatch);
        return;
    }
    auto& element = as<tsetelementnode>(*node.right);
    wrap_in_type_conversion(element.left, element_def);
    if (element.right)
        wrap_in_type_conversion(element.right, element_def);
    element.result_def = element_def;
}

void check_sets(taddnode& node)
{
    auto* left = as<tsetdef>(node.left->result_def);
    tdef* right = node.right->result_def;
    if (node.kind == addn && right->def_kind != dk_set) {
        check_added_element(node, left->element_def);
        return;
    }
    if (!node.is(addn, subn, muln, symdifn, lten, gten, equaln, unequaln))
        emit_codegen_message(msg::illegal_set_operation);
    convert_both(node, right->def_kind == dk_set ? covering_set_def(left, as<tsetdef>(right)) : left);
}

NodePtr check_operand_types(taddnode& node, tdef* real_def)
{
    const tdefkind left = node.left->result_def->def_kind;
    if (node.kind == slashn && !either_is(node, is_float_vector_array)) {
        check_quotient(node, real_def);
    } else if (left == dk_ord && node.right->result_def->def_kind == dk_ord) {
        return check_ordinals(node);
    } else if (left == dk_float) {
        if (!node.is(addn, subn, muln) && !node.is_comparison())
            report_unsupported_operation(node);
    } else if (left == dk_set) {
        check_sets(node);
    } else {
        return check_reference_operands(node);
    }
    return nullptr;
}

tdef* default_result_def(const taddnode& node)
{
    if (node.is_comparison())
        return boolean_def;
    return is_shortstring_def(node.left->result_def) ? shortstring_def : node.left->result_def;
}

} // namespace

tnodekind mirrored_comparison(tnodekind kind)
{
    switch (kind) {
    case ltn: return gtn;
    case lten: return gten;
    case gtn: return ltn;
    case gten: return lten;
    default: return kind;
    }
}

tnodekind negated_comparison(tnodekind kind)
{
    switch (kind) {
    case ltn: return gten;
    case lten: return gtn;
    case gtn: return lten;
    case gten: return ltn;
    default: return kind == equaln ? unequaln : equaln;
    }
}

void report_unsupported_operation(const taddnode& node)
{
    emit_codegen_message(msg::operation_unsupported_for_types, operator_text_for_node(node.kind),
                         node.left->result_def->get_type_display_name(),
                         node.right->result_def->get_type_display_name());
}

NodePtr reject_operation(const taddnode& node)
{
    report_unsupported_operation(node);
    return tnothingnode::create();
}

tdef* prepare_integer_operation(taddnode& node)
{
    read_compared_constant_as_qword(node);
    return keeps_larger_type(node) ? larger_integer_def(node) : common_integer_def(node);
}

bool compares_signed_with_qword(const taddnode& node)
{
    if (!node.is_comparison() || !both_are(node, is_integer_def))
        return false;
    const tdef* left = node.left->result_def;
    const tdef* right = node.right->result_def;
    return (has_ord_kind(left, {ord_qword}) && is_signed_def(right)) ||
           (has_ord_kind(right, {ord_qword}) && is_signed_def(left));
}

tdef* common_integer_def(const taddnode& node)
{
    const enum_set<tordkind> kinds = operand_ord_kinds(node);
    if (kinds.has(ord_int64))
        return int64_def;
    if (kinds.has(ord_qword))
        return qword_def;
    if (!kinds.has(ord_dword))
        return node.kind == subn || either_is(node, is_signed_def) ? native_int_def : native_uint_def;

    auto may_be_negative = [](const NodePtr& operand) {
        return is_constant_int_node(operand) ? ordinal_value(operand).is_negative()
                                             : is_signed_def(operand->result_def);
    };
    return node.kind == subn || may_be_negative(node.left) || may_be_negative(node.right) ? int64_def : ulong_def;
}

void widen_if_64bit(const taddnode& node, NodePtr& operand)
{
    if (tdef* def = common_integer_def(node); is_64bit_integer_def(def))
        wrap_in_type_conversion(operand, def);
}

tsetdef* covering_set_def(tsetdef* a, tsetdef* b)
{
    if (!b->element_def || (a->element_def && are_defs_equal(a, b)))
        return a;
    if (!a->element_def || is_def_range_within(a, b))
        return b;
    if (is_def_range_within(b, a))
        return a;
    return tsetdef::create(a->element_def, std::min(a->set_base, b->set_base), std::max(a->set_max, b->set_max));
}

bool taddnode::evaluates_lazily() const
{
    return is(orn, andn) && is_boolean_def(result_def) &&
           (flags.has(na_short_circuit) || !local_switches.has(ls_complete_boolean_eval));
}

NodePtr taddnode::typecheck()
{
    if (!typecheck_as_read(left, right))
        return nullptr;

    interpret_operand(left);
    interpret_operand(right);
    if (NodePtr call = try_binary_operator_overload(*this))
        return call;
    if (codegen_error_flag)
        return terrornode::create();

    if (block_kind == blk_type && active_settings.has(df_delphi)) {
        let_enum_mix_with_number(left, *right);
        let_enum_mix_with_number(right, *left);
    }
    if (NodePtr order = compare_real_with_currency(*this))
        return order;
    tdef* real_def = unify_real_operands(*this);
    unify_wide_constants(*this);
    if (NodePtr constant = fold_source_constants(*this, real_def))
        return constant;
    if (is_comparison() && active_settings.has(df_mac)) {
        read_as_four_character_code(left, *right);
        read_as_four_character_code(right, *left);
    }

    // A quotient of Currency constants is a real constant only once its operands are made real, and must be folded
    // now: a conversion that takes it, as to Currency, is folded when it is type-checked, or else it is left to run.
    const bool currency_quotient = kind == slashn && either_is(*this, is_currency_def);
    if (NodePtr replacement = check_operand_types(*this, real_def))
        return replacement;
    if (currency_quotient && left->kind == realconstn && right->kind == realconstn)
        return fold_source_constants(*this, real_def);
    if (NodePtr constant = fold_converted_constants(*this))
        return constant;
    if (!result_def)
        result_def = default_result_def(*this);
    return nullptr;
}

// Which operations the type check leaves depends on the operands, which it has given one type: the first pass and the
// code generator know no others. A loaded tree has passed the type check, and its operands are known once resolved.
void taddnode::transfer(NodeArchive& archive)
{
    tbinopnode::transfer(archive);
    if (archive.action != NodeArchive::resolving_unitrefs)
        return;
    constexpr enum_set<tnodekind> comparisons{ltn, lten, gtn, gten, equaln, unequaln};
    constexpr enum_set<tnodekind> set_operations{addn, subn, muln, symdifn, lten, gten, equaln, unequaln};
    constexpr enum_set<tnodekind> real_operations = comparisons | enum_set<tnodekind>{addn, subn, muln, slashn};
    constexpr enum_set<tnodekind> string_operations = comparisons | enum_set<tnodekind>{addn};
    constexpr enum_set<tnodekind> ordinal_operations =
        comparisons | enum_set<tnodekind>{addn, subn, muln, andn, orn, xorn};
    archive.expect(left && right && left->result_def);
    switch (left->result_def->def_kind) {
    case dk_set: archive.expect(set_operations.has(kind)); break;
    case dk_float: archive.expect(real_operations.has(kind)); break;
    case dk_string: archive.expect(string_operations.has(kind)); break;
    default: archive.expect(ordinal_operations.has(kind)); break;
    }
}
