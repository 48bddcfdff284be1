// The first pass of the built-in routines: a few stay for the code generator, the rest become ordinary nodes.
#include "nodes/expression_nodes.h"
#include "nodes/flow_nodes.h"
#include "nodes/intrinsics/intrinsic_rules.h"
#include "nodes/operators/target_arithmetic.h"
#include "symbols/procinfo.h"

#include <numbers>

namespace {

// Decides in the first pass what becomes of each intrinsic that the type check left.
// tinlinenode::first_pass handles the arguments first, then tries for a constant, and then either
// returns a tree that replaces the node or returns null, which keeps the node for the code
// generator with expected_location telling where its result will be. Checked Inc, Dec, Pred and
// Succ share stepped_value, which builds ordinary arithmetic so that its checks do the work. Pack
// and Unpack become a loop, and real functions become library calls. The lowering functions move
// the arguments out, so a lowered node must not be used again.
NodePtr lower_half(tinlinenode& node)
{
    NodePtr value = std::move(node.left);
    // A low half is at position 0 and needs nothing but the conversion at the end, which also cuts
    // off the bits above a high half.
    if (const int position = half_position(node.intrinsic_number)) {
        // A shift by 32 needs a 64-bit operand.
        if (position == 32)
            convert_internally(value, int64_def);
        value = tshlshrnode::create(shrn, std::move(value), make_int_constant(position));
    }
    return converted_internally(std::move(value), node.result_def);
}

// Arithmetic and range checks on enumerations, characters and booleans are done on their numbers.
NodePtr checked_ordinal(NodePtr number, const ConstantRange& range, tdef* def)
{
    // The temporary subrange carries the bounds for the range check: a Boolean gets 0..1, so the 2
    // that comes from Succ(True) falls outside it. The conversion back to the real type follows
    // only after that.
    wrap_in_type_conversion(number, torddef::create(ord_longint, range.low, range.high));
    return converted_internally(std::move(number), def);
}

// The mixtures of signedness that the operator would refuse or warn about.
void reconcile_step(NodePtr& value, NodePtr& step)
{
    // The QWord test comes first, so that such a variable gets a QWord step whatever the step's
    // type was. A LongInt and a Cardinal meet in Int64, which holds both ranges. A Cardinal
    // variable with a constant step is left as it is.
    auto is_dword = [](const NodePtr& node) { return has_ord_kind(node->result_def, {ord_dword}); };
    if (has_ord_kind(value->result_def, {ord_qword}))
        convert_internally(step, qword_def);
    else if (is_dword(step) && is_signed_def(value->result_def))
        convert_internally(step, int64_def);
    else if (is_dword(value) && is_signed_def(step->result_def) && step->kind != ordconstn)
        convert_internally(value, int64_def);
}

// Under overflow checks alone, a step that takes a Byte, ShortInt, Word or SmallInt out of its type overflows as one
// of a wider integer does. Moved to the top of a LongInt, and biased to be signed, the narrow value overflows there
// exactly where it would leave its type. The step must be a constant that fits there too.
NodePtr narrow_checked_step(NodePtr& value, tnodekind operation, const NodePtr& step)
{
    tdef* def = value->result_def;
    // In bits. The step's limit of half the range keeps its shifted form within a LongInt: for a
    // Byte, 127 * 2^24 fits but 128 * 2^24 is already 2^31. The step is not negative here, because
    // stepped_value has turned its sign. The null return leaves value unmoved, so the caller can
    // still use it.
    const int width = 8 * def->get_size();
    if (!is_integer_def(def) || width > 16 || step->kind != ordconstn ||
        ordinal_value(step) >= tconstint(int64_t{1} << (width - 1)))
        return nullptr;
    // Shifts an unsigned range to a signed one: a Byte loses 128, which turns 0..255 into
    // -128..127.
    const int64_t bias = is_signed_def(def) ? 0 : int64_t{1} << (width - 1);
    const int64_t place = int64_t{1} << (32 - width);
    NodePtr top = taddnode::create(subn, converted_internally(std::move(value), longint_def), make_int_constant(bias));
    top = tshlshrnode::create(shln, std::move(top), make_int_constant(32 - width));
    // For a Byte of 250, the biased value is 122. A step of 5 gives 127 * 2^24, which fits; a step
    // of 10 gives 132 * 2^24 = 2214592512, beyond 2147483647, so this addition overflows just as
    // 260 leaves Byte.
    top = taddnode::create(operation, std::move(top), make_int_constant(ordinal_value(step).signed_value() * place));
    // A division and not a shift right, since the value may be negative and shr would not keep its
    // sign. The low bits are zero, so it is exact: 127 * 2^24 gives 127, and adding the bias gives
    // 255.
    top = tmoddivnode::create(divn, std::move(top), make_int_constant(place));
    return taddnode::create(addn, std::move(top), make_int_constant(bias));
}

// Builds the new value without storing it. For numbers the result is the bare sum, and the
// caller's assignment or conversion brings it back to the variable's type; other ordinals pass
// through checked_ordinal here.
NodePtr stepped_value(NodePtr value, tnodekind operation, NodePtr step, bool overflow_checks_alone)
{
    tdef* def = value->result_def;
    // Inc(x, -3) becomes x - 3. The sign is turned before anything else, as narrow_checked_step
    // and unsigned types need a step that is not negative.
    if (step->kind == ordconstn && ordinal_value(step).is_negative()) {
        step = typechecked(make_int_constant(0 - ordinal_value(step).value));
        operation = operation == addn ? subn : addn;
    }
    if (overflow_checks_alone)
        if (NodePtr checked = narrow_checked_step(value, operation, step))
            return checked;
    const bool is_number = is_integer_def(def) || is_currency_def(def);
    // Characters, enumerations and booleans have no addition of their own, so they are counted as
    // native integers.
    if (!is_number)
        convert_internally(value, native_int_def);
    reconcile_step(value, step);
    NodePtr sum = taddnode::create(operation, std::move(value), std::move(step));
    return is_number ? std::move(sum) : checked_ordinal(std::move(sum), get_def_range(def), def);
}

bool has_overflow_checks_alone(const tinlinenode& node)
{
    // With range checks on, the way back to the narrow type already catches a value such as 256
    // for a Byte, and the detour through the top of a LongInt is not needed.
    return node.local_switches.has(ls_overflow_checks) && !node.local_switches.has(ls_range_checks);
}

NodePtr lower_checked_inc_dec(tinlinenode& node)
{
    // The variable is at the head of the chain and the step, if given, behind it. A missing step
    // is 1.
    NodePtr step = node.argument_count() > 1 ? std::move(node.argument(1)) : typechecked(make_int_constant(1));
    NodePtr variable = std::move(node.argument(0));
    BlockBuilder block;
    Temp address;
    // The variable is both read and written in the assignment. If it is costly to reach, as in
    // a[f(x)], its address is taken once into a temporary; otherwise f would run twice.
    if (estimate_node_complexity(variable) > 1) {
        address = block.add_temp(tpointerdef::create(variable->result_def));
        // Built while variable still holds the original tree. The next line then gives that tree
        // to the address node and puts the dereference in its place.
        NodePtr target = typechecked(tderefnode::create_for_place(temp_ref(address), *variable));
        block.assign(address, taddrnode::create_without_read_mark(std::exchange(variable, std::move(target))));
    }
    // A copy is read here because the original becomes the target of the assignment.
    NodePtr value = stepped_value(get_tree_copy(*variable), node.intrinsic_number == in_inc ? addn : subn,
                                  std::move(step), has_overflow_checks_alone(node));
    block.assign(std::move(variable), std::move(value));
    if (address)
        block.delete_temp(address);
    return block.finish();
}

// Checked, a neighbour is computed as Inc computes it, so that the same checks fire where it leaves its type.
NodePtr lower_checked_pred_succ(tinlinenode& node)
{
    tdef* def = node.result_def;
    NodePtr value = stepped_value(std::move(node.left), node.intrinsic_number == in_succ ? addn : subn,
                                  typechecked(make_int_constant(1)), has_overflow_checks_alone(node));
    // There is no assignment as for Inc, so this conversion to the result type takes its part in
    // checking the value.
    wrap_in_type_conversion(value, def);
    return value;
}

// A loop over the packed array; the unpacked one is indexed at a fixed distance.
NodePtr lower_pack_unpack(tinlinenode& node)
{
    const PackArguments arguments(node);
    // Both array types are fetched before the arguments are moved into the loop through the
    // references in PackArguments.
    const auto* packed = as<tarraydef>(arguments.packed->result_def);
    const auto* unpacked = as<tarraydef>(arguments.unpacked->result_def);
    auto as_number = [](NodePtr value) { return retyped(std::move(value), native_int_def); };

    BlockBuilder block;
    const Temp distance = block.add_temp(native_int_def);
    const Temp counter = block.add_temp(packed->range_def);
    // Computed once, ahead of the loop. When packing from index 5 into array[1..4], the distance
    // is 5 - 1 = 4, so counter 1 reads element 5 and counter 4 reads element 8.
    block.assign(distance, taddnode::create(subn, as_number(std::move(arguments.index)),
                                            make_native_int_constant(packed->low_range)));

    NodePtr index = taddnode::create(addn, temp_ref(distance), as_number(temp_ref(counter)));
    // An index of characters or an enumeration is added up as a number, checked against the bounds
    // of the unpacked array and then turned back into the index type.
    if (!is_integer_def(unpacked->range_def))
        index = checked_ordinal(std::move(index), get_def_range(unpacked), unpacked->range_def);
    NodePtr source = tvecnode::create(std::move(arguments.unpacked), std::move(index));
    NodePtr destination = tvecnode::create(std::move(arguments.packed), temp_ref(counter));
    // Unpack runs the same loop with the two sides exchanged.
    if (!arguments.packs)
        std::swap(source, destination);

    // The packed array sets the number of rounds; its bounds are both included.
    block.add(tfornode::create(temp_ref(counter), make_stored_constant(packed->low_range, packed->range_def),
                               make_stored_constant(packed->high_range, packed->range_def),
                               tassignmentnode::create(std::move(destination), std::move(source)), for_to));
    block.delete_temp(counter);
    block.delete_temp(distance);
    return block.finish();
}

} // namespace

NodePtr tinlinenode::call_real_helper(std::string_view name)
{
    // The argument moves into the call, and the helper's result is converted to the type that the
    // type check gave the node.
    return converted(helper_call(name, std::move(left)), result_def);
}

NodePtr tinlinenode::first_pass_abs_real()
{
    return call_real_helper("vlt_abs_real");
}

NodePtr tinlinenode::first_pass_sqr_real()
{
    return call_real_helper("vlt_sqr_real");
}

NodePtr tinlinenode::first_pass_sqrt_real()
{
    return call_real_helper("vlt_sqrt_real");
}

NodePtr tinlinenode::first_pass()
{
    if (left && left->kind == callparan)
        as<tcallparanode>(left)->first_pass_parameters();
    else
        first_pass_present(left);
    if (codegen_error_flag)
        return nullptr;
    // Tried again here because an argument may have become a constant in its own first pass. It
    // has to precede the switch, whose lowering takes the arguments away.
    if (NodePtr constant = fold_to_simpler())
        return constant;

    // The usual place of a result; the cases below that stay in the tree override it where it
    // differs.
    expected_location = is_void_def(result_def) ? LOC_VOID : LOC_REG;
    switch (intrinsic_number) {
    case in_low_byte:
    case in_high_byte:
    case in_low_word:
    case in_high_word:
    case in_low_dword:
    case in_high_dword: return lower_half(*this);
    case in_inc:
    // Without checks the code generator handles the node itself.
    case in_dec: return is_checked_inc_dec(*this) ? lower_checked_inc_dec(*this) : nullptr;
    case in_pred:
    case in_succ: return is_checked_pred_succ(*this) ? lower_checked_pred_succ(*this) : nullptr;
    case in_pack:
    case in_unpack: return lower_pack_unpack(*this);

    case in_length:
        // A ShortString keeps its length in its first byte, so the length can be found where the
        // string is.
        if (is_shortstring_def(left->result_def))
            expected_location = left->expected_location;
        break;
    case in_assigned: expected_location = LOC_JUMP; break;
    case in_prefetch: expected_location = LOC_VOID; break;
    case in_unaligned: expected_location = argument()->expected_location; break;
    case in_get_frame:
        add_routine_flag(rf_frame_required);
        expected_location = LOC_CREG;
        break;
    case in_caller_address:
    case in_caller_frame:
        // Without an argument the search starts from the routine's own frame, which must therefore
        // exist.
        if (!left)
            add_routine_flag(rf_frame_required);
        break;
    // A call takes the Slice out of an open-array argument; anywhere else it means nothing.
    case in_slice: emit_codegen_message(msg::illegal_expression); break;

    case in_sizeof:
    case in_typeof:
    case in_typeinfo:
    case in_include:
    case in_exclude:
    case in_assert:
    case in_abs_long: break;

    // Pi outside a constant declaration ends here, now with the type of the node.
    case in_pi: return trealconstnode::create(std::numbers::pi, result_def);
    case in_abs_real: return first_pass_abs_real();
    case in_sqr_real: return first_pass_sqr_real();
    case in_sqrt_real: return first_pass_sqrt_real();
    // Unlike the three functions above, these have no virtual method and go straight to the
    // library.
    case in_trunc_real: return call_real_helper("vlt_trunc_real");
    case in_round_real: return call_real_helper("vlt_round_real");
    case in_frac_real: return call_real_helper("vlt_frac_real");
    case in_int_real: return call_real_helper("vlt_int_real");
    case in_exp_real: return call_real_helper("vlt_exp_real");
    case in_ln_real: return call_real_helper("vlt_ln_real");
    case in_sin_real: return call_real_helper("vlt_sin_real");
    case in_cos_real: return call_real_helper("vlt_cos_real");
    case in_arctan_real: return call_real_helper("vlt_arctan_real");

    default: report_internal_error(89); // the type check replaces all others
    }
    return nullptr;
}
