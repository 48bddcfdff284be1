/*
 * Turns string additions into calls of run-time helpers, and prepares the add nodes that append to
 * a short string. build_concat and build_multi_concat strip the operands from their node and meet
 * in call_concat_helper, which lets the helper write straight into the target of the current
 * assignment if claim_destination allows it, and into a temporary otherwise. The append nodes work
 * out in their type check how long the left string can be. In the first pass an appended constant
 * string becomes a helper call, while an appended character leaves the node for the code
 * generator.
 */
#include "nodes/operators/concatenation.h"

#include "base/text/text.h"
#include "nodes/expression_nodes.h"
#include "symbols/procinfo.h"

#include <algorithm>

namespace {

std::string concat_helper_name(const taddnode& node, std::string_view suffix)
{
    return concat_text({"vlt_", as<tstringdef>(node.result_def)->get_string_kind_short_name(), suffix});
}

// For "s := ... + ...", the helper can build the result in s. Gives a copy of s then, and otherwise null.
NodePtr claim_destination(const taddnode& node)
{
    tassignmentnode* assignment = current_assignment_node;
    // The sum must be the whole right side, compared by address: s := a + b qualifies, s := f(a +
    // b) does not. Only the address and result_def of the node are read, so its operands may have
    // been moved out already.
    if (!assignment || assignment->right.get() != &node || assignment->left->result_def != node.result_def)
        return nullptr;
    NodePtr destination = get_tree_copy(*assignment->left);
    destination->flags.remove(na_property_access);
    // The check is silent because failure is no error here: the caller then uses a temporary.
    if (!check_var_place(destination, place_silent))
        return nullptr;
    // Set only once the destination is certain; with a temporary, the assignment still has to do
    // the store.
    assignment->flags.add(na_assigns_itself);
    return destination;
}

template <class... Values>
NodePtr call_concat_helper(const taddnode& node, std::string_view suffix, Values&&... values)
{
    const std::string name = concat_helper_name(node, suffix);
    if (NodePtr destination = claim_destination(node))
        return helper_call(name, std::move(destination), std::forward<Values>(values)...);

    return call_into_temp(node.result_def, name, std::forward<Values>(values)...);
}

// Short strings are listed by address, which spares copying each of them into the array.
NodePtr make_part(NodePtr operand, tdef* string_def)
{
    if (!is_shortstring_def(string_def))
        return converted(std::move(operand), string_def);
    // A short string of whatever declared length is passed as it is; only other operands, such as
    // a character, are converted first.
    if (!is_shortstring_def(operand->result_def))
        wrap_in_type_conversion(operand, string_def);
    return taddrnode::create_without_read_mark(std::move(operand));
}

bool is_concatenation(const tnode& node)
{
    // The type is tested too, since addn also adds numbers.
    return node.kind == addn && has_def_kind(node.result_def, dk_string);
}

} // namespace

bool is_multi_concat_chain(const tnode& node)
{
    // Only nesting on the left counts: (a + b) + c is a chain, while in a + (b + c) the right
    // operand stays a single part.
    return is_concatenation(node) && is_concatenation(*as<taddnode>(node).left);
}

NodePtr build_concat(taddnode& node)
{
    return call_concat_helper(node, "_concat", std::move(node.left), std::move(node.right));
}

NodePtr build_multi_concat(taddnode& chain)
{
    NodePtr parts;
    // Each new element takes the list so far as its tail, so the walk from right to left gives
    // source order. For (a + b) + c it prepends c, then b, and after the loop a.
    auto prepend = [&](NodePtr operand) {
        parts = tarrayconstructornode::create(make_part(std::move(operand), chain.result_def), std::move(parts));
    };
    prepend(std::move(chain.right));
    NodePtr rest = std::move(chain.left);
    while (is_concatenation(*rest)) {
        prepend(std::move(as<taddnode>(rest)->right));
        rest = std::move(as<taddnode>(rest)->left);
    }
    prepend(std::move(rest));
    return call_concat_helper(chain, "_concat_multi", std::move(parts));
}

void taddoptnode::copy_fields(const tnode& source)
{
    taddnode::copy_fields(source);
    opt_kind = as<taddoptnode>(source).opt_kind;
}

bool taddoptnode::compare_fields(const tnode& other) const
{
    // Without opt_kind, two nodes that append different kinds of operand could compare as equal.
    return opt_kind == as<taddoptnode>(other).opt_kind && taddnode::compare_fields(other);
}

// Bounds the left string before this node's own append. For 'abc' + char + 'de' + char, the three
// nodes get 3, 4 and 6. An unrecognised left operand counts as the longest short string, and the
// cap keeps the sum within uint8_t.
void taddsstringoptnode::compute_max_length()
{
    int length = max_shortstring_length;
    if (const auto* inner = dynamic_cast<const taddsstringoptnode*>(left.get()))
        length =
            inner->max_length + (inner->opt_kind == append_char ? 1 : as<tstringconstnode>(inner->right)->length());
    else if (left->kind == stringconstn)
        length = as<tstringconstnode>(left)->length();
    else if (is_char_def(left->result_def) ||
             (left->kind == typeconvn && as<ttypeconvnode>(left)->conversion_kind == tc_char_2_string))
        length = 1;
    max_length = static_cast<uint8_t>(std::min(length, max_shortstring_length));
}

NodePtr taddsstringoptnode::typecheck()
{
    typecheck_present(left, right);
    if (codegen_error_flag)
        return nullptr;
    // Done before the conversions, while the kind and type of left still show how long it can be.
    compute_max_length();
    if (!is_shortstring_def(left->result_def))
        wrap_in_type_conversion(left, shortstring_def);
    if (opt_kind == append_constant_string)
        wrap_in_type_conversion(right, shortstring_def);
    result_def = left->result_def;
    return nullptr;
}

NodePtr taddsstringoptnode::first_pass()
{
    first_pass_present(left, right);
    expected_location = LOC_REF;
    // This node stays in the tree instead of becoming a helper call, so the routine is marked here
    // as making calls.
    add_routine_flag(rf_makes_calls);
    return nullptr;
}

void taddsstringoptnode::copy_fields(const tnode& source)
{
    taddoptnode::copy_fields(source);
    max_length = as<taddsstringoptnode>(source).max_length;
}

bool taddsstringoptnode::compare_fields(const tnode& other) const
{
    return max_length == as<taddsstringoptnode>(other).max_length && taddoptnode::compare_fields(other);
}

Owned<taddsstringcharoptnode> taddsstringcharoptnode::create(NodePtr string, NodePtr character)
{
    return new_node<taddsstringcharoptnode>(addn, std::move(string), std::move(character));
}

Owned<taddsstringcsstringoptnode> taddsstringcsstringoptnode::create(NodePtr string, NodePtr constant)
{
    auto node = new_node<taddsstringcsstringoptnode>(addn, std::move(string), std::move(constant));
    // The default is append_char, which would make the type check skip the conversion of right and
    // the next node in the chain count one character.
    node->opt_kind = append_constant_string;
    return node;
}

NodePtr taddsstringcsstringoptnode::first_pass()
{
    // The helper takes the appended constant first and the string second.
    return helper_call("vlt_shortstr_append_shortstr", std::move(right), std::move(left));
}
