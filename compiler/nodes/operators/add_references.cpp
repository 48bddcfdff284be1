// The add node's type rules for pointers, strings, classes, procedure variables, dynamic arrays and enumerations.
// The rules overlap (a PChar is a pointer and a string; nil is anything), so their order matters.
#include "nodes/call/operator_overloads.h"
#include "nodes/expression_nodes.h"
#include "nodes/operators/add_rules.h"
#include "nodes/operators/target_arithmetic.h"

namespace {

bool has_kind(const NodePtr& operand, tdefkind kind)
{
    return operand->result_def->def_kind == kind;
}

void require(const taddnode& node, bool condition)
{
    if (!condition)
        report_unsupported_operation(node);
}

void require_equality(const taddnode& node)
{
    require(node, node.is(equaln, unequaln));
}

// Whether the test holds for the operands in one order or the other.
template <class Test>
bool in_either_order(const taddnode& node, Test test)
{
    return test(node.left, node.right) || test(node.right, node.left);
}

// Pointers.

void warn_if_untyped_address(const taddnode& node, const tnode& operand)
{
    if (is_untyped_address_of(operand))
        emit_codegen_message(msg::untyped_pointer_arithmetic, operator_text_for_node(node.kind));
}

int32_t target_size(const tdef* pointer)
{
    return as<tpointerdef>(pointer)->pointed_def->get_size();
}

// Besides two real pointers, this takes a PChar or nil with a character array. String constants
// are left out, so that they reach the string rules instead.
bool is_pointer_pair(const taddnode& node)
{
    if (has_kind(node.left, dk_pointer) && has_kind(node.right, dk_pointer))
        return true;
    return node.is(addn, subn, equaln, unequaln) && in_either_order(node, [](const NodePtr& a, const NodePtr& b) {
               return (is_pchar_def(a->result_def) || a->kind == niln) && is_char_array(b->result_def) &&
                      b->kind != stringconstn;
           });
}

// An untyped pointer takes the type of the other side. Two typed pointers must point to equal
// types, or an error is reported and neither is converted.
void unify_pointers(taddnode& node)
{
    if (is_untyped_pointer_def(node.right->result_def))
        wrap_in_type_conversion(node.right, node.left->result_def);
    else if (is_untyped_pointer_def(node.left->result_def))
        wrap_in_type_conversion(node.left, node.right->result_def);
    else if (!are_defs_equal(node.left->result_def, node.right->result_def))
        report_incompatible_types(node.left->result_def, node.right->result_def);
}

// The difference counts elements, not bytes.
NodePtr check_pointer_difference(taddnode& node)
{
    const int32_t element_size = target_size(node.right->result_def);
    warn_if_untyped_address(node, *node.right);
    unify_pointers(node);
    node.result_def = native_int_def;
    // For elements of at most one byte the byte difference is already the count, so the node stays
    // as it is.
    if (element_size <= 1 || codegen_error_flag)
        return nullptr;

    // The operands are still pointers, so the type is set by hand: a type check of this inner node
    // would lead back here and divide twice. Addresses 24 bytes apart with 8-byte elements give 24
    // div 8 = 3.
    auto bytes = taddnode::create(subn, std::move(node.left), std::move(node.right));
    bytes->result_def = native_int_def;
    return tmoddivnode::create(divn, std::move(bytes), make_native_int_constant(element_size));
}

NodePtr check_pointer_pair(taddnode& node)
{
    // Arrays have to become pointers first, because target_size and unify_pointers below expect
    // pointer types.
    for (NodePtr* operand : {&node.right, &node.left})
        if (is_char_array((*operand)->result_def))
            wrap_in_type_conversion(*operand, char_pointer_def);
    // Equality needs no switch, while differences and ordering comparisons need extended syntax.
    // Anything else, such as the sum of two pointers, is refused.
    require(node, node.is(equaln, unequaln) ||
                      ((node.kind == subn || node.is_comparison()) && active_settings.has(ms_extended_syntax)));
    if (codegen_error_flag)
        return nullptr;
    if (node.kind == subn)
        return check_pointer_difference(node);

    unify_pointers(node);
    // Once the types are known to agree, equality compares bare addresses. Doing this before
    // unify_pointers would hide a mismatch from it.
    if (node.is(equaln, unequaln)) {
        convert_internally(node.right, void_pointer_def);
        convert_internally(node.left, void_pointer_def);
    }
    return nullptr;
}

// Tells whether an operand can be the base address that check_pointer_offset adds to: a pointer,
// or a zero-based array other than a string constant.
bool can_be_offset(const NodePtr& operand)
{
    return has_kind(operand, dk_pointer) || (is_zero_based_array(operand->result_def) && operand->kind != stringconstn);
}

// Takes base and offset by role, not by side, so p + 3 and 3 + p share this code. The caller says
// through kind_allowed which operators suit that order.
void check_pointer_offset(taddnode& node, NodePtr& base, NodePtr& offset, bool kind_allowed)
{
    // Judged on the base as it came in, before an array is turned into a pointer.
    const bool type_allowed = is_pchar_def(base->result_def) || active_settings.has(df_pointer_arithmetic);
    if (has_kind(base, dk_array))
        wrap_in_type_conversion(base, tpointerdef::create(as<tarraydef>(base->result_def)->element_def));
    // Read after the conversion above, so that an array base gives the result its pointer type and
    // not the array type.
    node.result_def = base->result_def;
    wrap_in_type_conversion(offset, native_int_def);
    require(node, kind_allowed && type_allowed && active_settings.has(ms_extended_syntax));
    if (codegen_error_flag)
        return;

    warn_if_untyped_address(node, *base);
    // The offset is scaled from elements to bytes: with 4-byte elements, p + 3 adds 3 * 4 = 12.
    // The node itself then adds plain bytes.
    if (const int32_t size = target_size(base->result_def); size > 1)
        offset =
            with_result_def(taddnode::create(muln, std::move(offset), make_native_int_constant(size)), native_int_def);
}

// Strings.

bool holds_narrow_characters(const tdef* def)
{
    return is_pchar_def(def) || is_char_array(def) || is_char_def(def) || is_open_char_array(def);
}

bool holds_wide_characters(const tdef* def)
{
    return is_pwidechar_def(def) || is_widechar_array(def) || is_widechar_def(def) || is_open_widechar_array(def);
}

// Character data whose length is unknown at compile time, or is known to be over the shortstring
// limit. It matters only when long strings are switched on.
bool may_exceed_shortstring(const tdef* def)
{
    return is_pchar_def(def) || is_open_char_array(def) ||
           (is_char_array(def) && def->get_size() > max_shortstring_length);
}

// One string is enough, whatever the other side is; without one, both sides must hold characters.
// Narrow and wide may be mixed, as common_string_def settles that.
bool is_string_pair(const taddnode& node)
{
    auto is_string = [](const NodePtr& operand) {
        return has_kind(operand, dk_string) || operand->kind == stringconstn;
    };
    auto holds_characters = [](const NodePtr& operand) {
        return holds_narrow_characters(operand->result_def) || holds_wide_characters(operand->result_def);
    };
    return is_string(node.left) || is_string(node.right) ||
           (holds_characters(node.left) && holds_characters(node.right));
}

tdef* common_string_def(const taddnode& node)
{
    // The order of the tests is the order of precedence: wide beats ansi, ansi beats longstring,
    // and shortstring is what remains. A shortstring with a wide character thus gives a
    // widestring.
    auto either = [&](auto test) { return test(node.left->result_def) || test(node.right->result_def); };
    if (either(holds_wide_characters) || either(is_any_wide_string))
        return widestring_def;
    if (either(is_ansistring_def) || (node.local_switches.has(ls_long_strings) && either(may_exceed_shortstring)))
        return ansistring_def;
    return either(is_longstring_def) ? longstring_def : shortstring_def;
}

void check_strings(taddnode& node)
{
    require(node, node.kind == addn || node.is_comparison());
    tdef* def = common_string_def(node);
    const tstringkind kind = as<tstringdef>(def)->string_kind;
    // An operand already of the right kind is left alone. So is a character on the right of a
    // shortstring operation, which the first pass converts; a character on the left is converted
    // below.
    if (!has_string_kind(node.right->result_def, {kind}) && !(kind == sk_short && is_char_def(node.right->result_def)))
        wrap_in_type_conversion(node.right, def);
    if (!has_string_kind(node.left->result_def, {kind}))
        wrap_in_type_conversion(node.left, def);
}

// Classes, class references and procedure variables.

// Converts the operand of the more derived class, or the one that is not of the family at all.
void unify_related(taddnode& node, const tdef* left_class, const tdef* right_class)
{
    require_equality(node);
    // A null class means that the operand is not of the family, as with nil. In obj = nil the
    // right side is converted, and in nil = obj the left.
    if (left_class && (!right_class || right_class->is_related(left_class)))
        wrap_in_type_conversion(node.right, node.left->result_def);
    else
        wrap_in_type_conversion(node.left, node.right->result_def);
}

const tdef* instance_class(const NodePtr& operand)
{
    return is_implicit_pointer_object(operand->result_def) ? operand->result_def : nullptr;
}

const tdef* referenced_class(const NodePtr& operand)
{
    return has_kind(operand, dk_classref) ? as<tclassrefdef>(operand->result_def)->pointed_def : nullptr;
}

// Two procedure variables count only if their types are equal; otherwise the pair falls through to
// the later rules.
bool is_procvar_pair(const taddnode& node)
{
    return in_either_order(node, [](const NodePtr& a, const NodePtr& b) {
        return has_kind(a, dk_procvar) &&
               (b->kind == niln || (has_kind(b, dk_procvar) && are_defs_equal(a->result_def, b->result_def)));
    });
}

// Method pointers are compared by their code address alone.
void reduce_to_code_address(NodePtr& operand)
{
    if (!has_kind(operand, dk_procvar))
        return;
    // A variable that is only an address can be read as a plain pointer. One that carries more
    // must first have its code part taken out, and that new node needs a type check of its own.
    if (as<tprocvardef>(operand->result_def)->is_address_only())
        operand = reinterpreted(std::move(operand), void_pointer_def);
    else
        operand = typechecked(method_pointer_code(std::move(operand)));
}

bool is_dynamic_array_pair(const taddnode& node)
{
    return in_either_order(node, [](const NodePtr& a, const NodePtr& b) {
        return is_dynamic_array(a->result_def) && (b->kind == niln || is_dynamic_array(b->result_def));
    });
}

bool is_vector_pair(const taddnode& node)
{
    return active_settings.has(gs_vector_operations) && is_float_vector_array(node.left->result_def) &&
           is_float_vector_array(node.right->result_def) &&
           are_defs_equal(node.left->result_def, node.right->result_def);
}

} // namespace

NodePtr check_reference_operands(taddnode& node)
{
    NodePtr& left = node.left;
    NodePtr& right = node.right;
    // This has to come before the string rules, which would also claim a PChar with a character
    // array, and before the offset rules, which would take one of two pointers for an offset.
    if (is_pointer_pair(node))
        return check_pointer_pair(node);

    if (is_string_pair(node)) {
        check_strings(node);
    } else if (instance_class(left) || instance_class(right)) {
        unify_related(node, instance_class(left), instance_class(right));
    } else if (referenced_class(left) || referenced_class(right)) {
        unify_related(node, referenced_class(left), referenced_class(right));
    } else if (is_procvar_pair(node)) {
        require_equality(node);
        reduce_to_code_address(right);
        reduce_to_code_address(left);
    } else if (is_dynamic_array_pair(node)) {
        require_equality(node);
    } else if (is_vector_pair(node)) {
        require(node, node.is(addn, subn, muln, slashn, orn, xorn, andn));
    } else if (can_be_offset(right)) {
        // The right side is tried as the base first, and then only addition is allowed: 3 + p
        // passes but 3 - p is refused.
        check_pointer_offset(node, right, left, node.kind == addn);
    } else if (can_be_offset(left)) {
        check_pointer_offset(node, left, right, node.is(addn, subn));
    } else if (has_kind(left, dk_enum) && has_kind(right, dk_enum)) {
        require(node, is_comparison_kind(node.kind));
        // Whichever side is a subrange, the other one need not lie within it.
        if (share_ordinal_base_type(left->result_def, right->result_def) &&
            !is_def_range_within(right->result_def, left->result_def)) {
            // With left of type red..green and right of the full type red..blue, converting right
            // to the subrange could lose blue. Left is therefore brought to the full enumeration
            // first, and right then follows it.
            convert_internally(left, base_enum_def(left->result_def));
        }
        wrap_in_type_conversion(right, left->result_def);
    } else {
        // No rule above took the pair, so both sides are asked to convert to a native integer.
        wrap_in_type_conversion(right, native_int_def);
        wrap_in_type_conversion(left, native_int_def);
    }
    return nullptr;
}
