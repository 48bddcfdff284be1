// Set elements, ranges, membership tests and the labels of a case statement.
#include "nodes/set_nodes.h"

#include "base/messages.h"
#include "nodes/constant_nodes.h"
#include "nodes/convert/conversion.h"
#include "nodes/node_archive.h"
#include "nodes/operators/add.h"
#include "nodes/passes.h"
#include "nodes/temp_nodes.h"
#include "nodes/variable_access.h"
#include "symbols/base_types.h"
#include "symbols/def_utils.h"

#include <algorithm>

namespace {

// Every value of the element type.
SetBytes full_set(const tsetdef& def)
{
    // An element type that is neither ordinal nor an enumeration leaves these bytes at zero, so
    // the result is then the empty set.
    SetBytes bytes{};
    // Maps a value to its bit: 10 goes to byte 1, bit 2. The value is unsigned and taken modulo
    // 256, so a low bound of -1 lands on 255, that is byte 31, bit 7, and no index leaves the
    // array.
    const auto include = [&](uint64_t value) { bytes[value % 256 / 8] |= 1 << (value % 8); };
    if (has_def_kind(def.element_def, dk_ord)) {
        const ConstantRange range = get_def_range(def.element_def);
        // Stops after 256 steps because by then each bit has been set once; a wider range would
        // only repeat them. For 10..12 it runs three times.
        for (uint64_t i = 0; i < 256 && range.low + i <= range.high; ++i)
            include(range.low.value + i);
    } else if (has_def_kind(def.element_def, dk_enum)) {
        // A subrange shares the chain of elements with its base type.
        const auto* enumeration = as<tenumdef>(def.element_def);
        // The chain may reach beyond the subrange, hence the test of both bounds: with elements 0
        // to 4 and a subrange 1..3, only bits 1, 2 and 3 are set.
        for (const tenumsym* element = enumeration->first_enum; element; element = element->next_enum)
            if (element->value >= enumeration->min_value && element->value <= enumeration->max_value)
                include(element->value);
    }
    return bytes;
}

// Tells whether a type can hold values a set cannot. An enumeration is judged by its highest
// value, an ordinal by its kind. Types that are neither answer false, so convert_element does not
// report them through this test.
bool is_wider_than_byte(const tdef* def)
{
    if (def->def_kind == dk_enum)
        return as<tenumdef>(def)->max_value > max_set_element;
    return def->def_kind == dk_ord && !has_ord_kind(def, {ord_byte, ord_shortint, ord_boolean, ord_char});
}

// A value outside the set's element type is simply not in the set, which neither a run-time range check nor the
// range test of a constant may refuse. A constant is left to the fold.
void adopt_element_type(NodePtr& element, tdef* element_def)
{
    if (element->kind != ordconstn)
        convert_internally(element, element_def);
}

} // namespace

// The right side is null for a single element and set for a range. The node takes the type of its
// left side; the two types are not compared here.
NodePtr tsetelementnode::typecheck()
{
    typecheck_present(left, right);
    mark_read(left);
    if (right)
        mark_read(right);
    // After an error left may have no usable type, so the node's own type is left alone.
    if (!codegen_error_flag)
        result_def = left->result_def;
    return nullptr;
}

NodePtr tsetelementnode::first_pass()
{
    first_pass_present(left, right);
    expected_location = left->expected_location;
    return nullptr;
}

NodePtr trangenode::typecheck()
{
    typecheck_present(left, right);
    mark_read(left);
    mark_read(right);
    if (codegen_error_flag)
        return nullptr;

    // An incompatible pair is reported, yet checking goes on and the range still gets the type of
    // its lower bound.
    if (get_def_equality_level(left->result_def, right->result_def, left->kind) == eql_incompatible)
        report_incompatible_types(left->result_def, right->result_def);
    // The order of the bounds can be judged only when both are constants. 5..3 and -1..-3 are
    // reported, while 0..-1 passes because its low bound is not negative and its high bound is.
    if (left->kind == ordconstn && right->kind == ordconstn) {
        const tconstint& low = ordinal_value(left);
        const tconstint& high = ordinal_value(right);
        // 0..-1 is how an empty range is written.
        if (low > high && (low.is_negative() || !high.is_negative()))
            emit_codegen_message(msg::high_below_low);
    }
    result_def = left->result_def;
    return nullptr;
}

NodePtr trangenode::first_pass()
{
    first_pass_present(left, right);
    expected_location = left->expected_location;
    return nullptr;
}

// Returns null when the node stays as it is and a replacement when the test could be folded or had
// to be expanded. The set is checked before the element because the conversion of the element
// depends on the set's element type.
NodePtr tinnode::typecheck()
{
    // Set before anything can fail, so that even the early returns leave a node with a type.
    result_def = boolean_def;
    if (!typecheck_set())
        return nullptr;
    typecheck_node(left);
    mark_read(left);
    if (codegen_error_flag)
        return nullptr;
    if (!left->result_def)
        report_internal_error(20021126);
    // With df_tp a 64-bit element skips the expansion; convert_element reports it as too wide
    // instead.
    if (!active_settings.has(df_tp) && has_ord_kind(left->result_def, {ord_int64, ord_qword}))
        return test_wide_element();
    // Must precede the fold, which tests the element as converted here.
    convert_element();
    return fold_membership();
}

// The test runs in 32 bits, so a 64-bit element is first held against the bounds of the set: cut
// to LongInt, 4294967299 would be found in [3].
NodePtr tinnode::test_wide_element()
{
    const auto* set = as<tsetdef>(right->result_def);
    // Kept aside because left is moved into the assignment below, while the bounds still need its
    // 64-bit type.
    tdef* const wide = left->result_def;
    // No temporary is needed if the set has no element type, as the answer is then false, or if
    // the element is a constant, whose value can be compared with the bounds right here.
    const bool folds = !set->element_def || left->kind == ordconstn;
    // Has to come before the conversion to 32 bits, which could turn an outside value into one
    // that seems to fit.
    if (left->kind == ordconstn && (ordinal_value(left) < set->set_base || ordinal_value(left) > set->set_max)) {
        emit_codegen_message(msg::in_operand_not_byte_sized);
        return make_bool_constant(false);
    }
    if (folds) {
        convert_element();
        return fold_membership();
    }

    // The element expression is evaluated once into the temporary, so a function call in it does
    // not run again for each comparison.
    BlockBuilder block;
    const Temp element = block.add_temp(wide, temp_in_memory); // read three times
    block.assign(element, std::move(left));
    left = temp_ref(element);
    // Works on the new reference in left: the assignment above has already stored the full value,
    // and only this operand of the inner test is cut to 32 bits.
    convert_element();
    // The constant gets the wide type, so the comparison sees all 64 bits of the element.
    const auto bound = [&](tnodekind comparison, int32_t value) {
        return taddnode::create(comparison, temp_ref(element), tordconstnode::create(value, wide, range_check_off));
    };
    // With bounds 0..255, 4294967299 passes the first comparison and fails the second. The whole
    // test is false although the inner one sees only 3.
    NodePtr inside = taddnode::create(andn, bound(gten, set->set_base), bound(lten, set->set_max));
    // The inner node has an element of 32 bits, so its own typecheck does not come back to this
    // expansion.
    NodePtr test = taddnode::create(andn, std::move(inside), tinnode::create(std::move(left), std::move(right)));
    block.add(ttempdeletenode::create_release_to_normal(element));
    block.add(std::move(test));
    return typechecked(block.finish());
}

// Returns false once an error is known; the caller then stops. On true, right has a set type,
// which the casts in the other methods rely on.
bool tinnode::typecheck_set()
{
    typecheck_node(right);
    mark_read(right);
    // As part of an argument the constructor has kept its array form.
    if (!codegen_error_flag && is_array_constructor(right->result_def)) {
        convert_array_constructor_to_set(right);
        // The conversion has put a new node in right, which needs a type before it is examined
        // below.
        typecheck_node(right);
    }
    if (codegen_error_flag)
        return false;
    if (right->result_def->def_kind != dk_set) {
        emit_codegen_message(msg::set_type_expected);
        return false;
    }
    // A type name as the right operand stands for the set of all its values, so it is replaced by
    // a constant that the fold can read.
    if (right->kind == typen)
        right = typechecked(tsetconstnode::create(full_set(*as<tsetdef>(right->result_def)), right->result_def));
    return true;
}

// Needs both operands typechecked and right to be a set. It changes only left, and a message does
// not stop the conversion.
void tinnode::convert_element()
{
    tdef* const given = left->result_def;
    tdef* const element_def = as<tsetdef>(right->result_def)->element_def;
    if (active_settings.has(df_tp)) {
        if (is_wider_than_byte(given))
            emit_codegen_message(msg::in_operand_not_byte_sized);
        if (element_def)
            adopt_element_type(left, element_def);
    } else if (!is_ordinal_def(given) || given->get_size() > ulong_def->get_size()) {
        emit_codegen_message(msg::in_operand_not_byte_sized);
        // The signedness is kept: a signed element becomes longint, another one ulong, so a small
        // negative value stays negative.
        wrap_in_type_conversion(left, is_signed_def(given) ? longint_def : ulong_def);
    } else if (element_def && !(is_integer_def(given) && is_integer_def(element_def))) {
        // An integer keeps its width: cut to a byte, 257 would be found in [1].
        adopt_element_type(left, element_def);
    }
}

// Returns a boolean constant if the answer is already known, and null if it has to be computed at
// run time.
NodePtr tinnode::fold_membership() const
{
    const auto* set = as<tsetdef>(right->result_def);
    if (!set->element_def || is_empty_set_constant(right))
        return make_bool_constant(false);
    if (left->kind != ordconstn)
        return nullptr;
    const tconstint& element = ordinal_value(left);
    if (right->kind == setconstn)
        return make_bool_constant(as<tsetconstnode>(right)->contains(static_cast<uint32_t>(element.value)));
    // The contents of the set are unknown here, but its bounds are not: with bounds 0..255 the
    // constant 300 cannot be in it.
    if (element < set->set_base || element > set->set_max)
        return make_bool_constant(false);
    return nullptr;
}

// Inlining can make the element a constant.
NodePtr tinnode::fold_to_simpler()
{
    // The type of right is tested again because typecheck sets result_def before it knows that
    // right is a set, and fold_membership casts without asking.
    return result_def && left->kind == ordconstn && right->result_def->def_kind == dk_set ? fold_membership() : nullptr;
}

NodePtr tinnode::first_pass()
{
    expected_location = LOC_REG;
    first_pass_present(right, left);
    return nullptr;
}

// Expects low <= high. The list stays sorted and disjoint after every call, so the labels may
// arrive in source order.
void tcasenode::add_case_label(uint32_t block, tconstint low, tconstint high)
{
    // Binary search for the first label that ends at or after low. It works because in a sorted,
    // disjoint list the upper bounds ascend too.
    const auto above =
        std::partition_point(labels.begin(), labels.end(), [&](const CaseLabel& label) { return label.high < low; });
    // Only this label needs testing, since those before it end below low and those after it start
    // higher still. With 1..3 and 10..12 present, 3..5 finds 1..3 and is refused; 5..7 finds
    // 10..12 and passes.
    if (above != labels.end() && above->low <= high) {
        emit_message(msg::duplicate_case_label);
        return;
    }

    const bool joins_above = above != labels.end() && above->block == block && high + 1 == above->low;
    // The comparison with begin() comes first because above[-1] does not exist for the first
    // label.
    const bool joins_below = above != labels.begin() && above[-1].block == block && above[-1].high + 1 == low;
    // The new label closes a gap: with 1..3 and 5..9 of one block, adding 4 gives the single label
    // 1..9. If 4 belonged to another block, three labels would remain.
    if (joins_below && joins_above) {
        above[-1].high = above->high;
        labels.erase(above);
    } else if (joins_below) {
        above[-1].high = high;
    } else if (joins_above) {
        above->low = low;
    } else {
        // Inserting in front of the first higher label keeps the order.
        labels.insert(above, {low, high, block});
    }
}

// Blocks may be added in any order; skipped indexes hold a null statement until they are filled.
// Adding an index again replaces its statement.
void tcasenode::add_block(uint32_t index, NodePtr statement)
{
    if (index >= blocks.size())
        blocks.resize(index + 1);
    blocks[index].statement = std::move(statement);
}

// The parser has checked the selector and the labels.
NodePtr tcasenode::typecheck()
{
    result_def = void_def;
    return nullptr;
}

NodePtr tcasenode::first_pass()
{
    expected_location = LOC_VOID;
    first_pass_node(left);
    mark_read(left);
    if (codegen_error_flag)
        return nullptr;
    for (CaseBlock& block : blocks)
        first_pass_present(block.statement);
    first_pass_present(else_block);
    return nullptr;
}

// The blocks are appended in their old order, so the indexes in the copied labels stay valid. The
// assembler label is not taken over; the copy starts with a null one.
void tcasenode::copy_fields(const tnode& source)
{
    tunarynode::copy_fields(source);
    const auto& original = as<tcasenode>(source);
    else_block = duplicate_or_null(original.else_block);
    labels = original.labels;
    for (const CaseBlock& block : original.blocks)
        blocks.push_back({duplicate_or_null(block.statement)});
}

bool tcasenode::compare_fields(const tnode& other) const
{
    // The assembler labels take no part in the comparison, as they belong to code generation and
    // not to the meaning of the statement.
    const auto& choice = as<tcasenode>(other);
    const auto same_statement = [](const CaseBlock& a, const CaseBlock& b) {
        return nodes_equal(a.statement, b.statement);
    };
    return tunarynode::compare_fields(other) && labels == choice.labels &&
           std::equal(blocks.begin(), blocks.end(), choice.blocks.begin(), choice.blocks.end(), same_statement) &&
           nodes_equal(else_block, choice.else_block);
}

void tcasenode::transfer(NodeArchive& archive)
{
    tunarynode::transfer(archive);
    archive.node(else_block);
    archive.count(blocks);
    for (CaseBlock& block : blocks)
        archive.node(block.statement);

    // Labels follow the blocks because each index is checked against the number of blocks: with
    // three blocks, index 3 is refused.
    archive.count(labels);
    for (CaseLabel& label : labels) {
        archive.constant(label.low);
        archive.constant(label.high);
        archive.dword(label.block);
        if (label.block >= blocks.size())
            report_damaged_unit_file();
    }
    // The check reads the type of the selector, so it waits for the pass that resolves references.
    if (archive.action == NodeArchive::resolving_unitrefs)
        expect_labels_in_order(archive);
}

// The parser brings every label into the range of the selector and keeps the labels ascending and apart; the code
// that subtracts one from the next, or jumps through a table, counts on both.
void tcasenode::expect_labels_in_order(NodeArchive& archive) const
{
    archive.expect(left && is_ordinal_def(left->result_def));
    const tconstint lowest = get_ordinal_low(left->result_def);
    const tconstint highest = get_ordinal_high(left->result_def);
    // Only the first label is held against the lowest value; the others follow from the ascending
    // order. 1..3 followed by 3..5 fails, as 3 < 3 is false. An empty list passes.
    for (size_t i = 0; i < labels.size(); ++i)
        archive.expect(labels[i].low <= labels[i].high &&
                       (i == 0 ? lowest <= labels[i].low : labels[i - 1].high < labels[i].low) &&
                       labels[i].high <= highest);
}
