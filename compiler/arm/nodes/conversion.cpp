// Integers as reals and as booleans, and real constants.
#include "codegen/nodes/conversion.h"

#include "arm/literal_pools.h"
#include "arm/nodes/node_classes.h"
#include "arm/nodes/operands.h"
#include "base/messages.h"
#include "codegen/flow_control.h"
#include "codegen/nodes/constants.h"
#include "nodes/call/call_node.h"
#include "nodes/passes.h"

namespace {

// The section comes first, then the label, then the data, since a label names the address of what
// follows it. Each call places a new constant, even for a value that was placed before.
tmemoryref place_double_constant(double value)
{
    TAsmList& constants = active_asm_data->lists[al_typedconsts];
    TAsmLabel* label = active_asm_data->get_data_label();
    maybe_start_smartlink_piece(constants);
    new_section(constants, sk_rodata_norel, label->name, sord_normal, const_alignment_for_size(sizeof value));
    constants.concat(create_label_item(label));
    constants.concat(create_target_double(value));
    return symbol_reference(label);
}

class tarmtypeconvnode : public tcgtypeconvnode {
    NodePtr first_pass_int_2_real() override;
    void generate_int_2_real() override;
    void generate_int_2_bool() override;
};

NodePtr tarmtypeconvnode::first_pass_int_2_real()
{
    if (active_settings.has(ms_fp_emulation))
        return tcgtypeconvnode::first_pass_int_2_real();

    // By way of a Double, a Single would be rounded twice.
    if (is_64bit_integer_def(left->result_def)) {
        // Both the signedness of the source and the precision of the result select the helper,
        // which converts in one step.
        const bool is_qword = has_ord_kind(left->result_def, {ord_qword});
        const char* helper = is_single_def(result_def) ? (is_qword ? "vlt_qword_to_single" : "vlt_int64_to_single")
                                                       : (is_qword ? "vlt_qword_to_double" : "vlt_int64_to_double");
        return converted_internally(helper_call(helper, std::move(left)), result_def);
    }
    // Narrower integers are brought to 32 bits. A dword stays unsigned, and everything else
    // becomes a signed longint; generate_int_2_real later tells the two apart by that type.
    convert_internally(left, has_ord_kind(left->result_def, {ord_dword}) ? ulong_def : longint_def);
    first_pass_node(left);
    expected_location = LOC_FPUREG;
    return nullptr;
}

void tarmtypeconvnode::generate_int_2_real()
{
    require_fpa();
    const tregcode integer = int_operand(*left);
    if (is_signed_def(left->result_def))
        return emit_fpa_result(*this, arm_flt, integer);
    // The correction below is computed in double precision, so a wider result is not supported on
    // this path.
    if (result_def->get_size() > value_size_bytes(sz_f64))
        report_internal_error(200410031);

    // The FPA takes the integer as signed, so the upper half of the range comes out 2^32 too low.
    TAsmList& list = code_list();
    // A Double has 53 bits of precision and holds every unsigned 32-bit value exactly. The work is
    // therefore done in Double even for a Single, which is rounded once, at the end.
    move_to_new_register(list, location, LOC_FPUREG, sz_f64);
    const tregcode exact = location.reg;
    const tregcode correction = code_generator->get_fpu_register(list, sz_f64);
    TAsmLabel* done = new_jump_label();
    // For 0xFFFFFFFE, flt reads -2, and adding 2^32 gives 4294967294.
    emit(list, {arm_flt, post_d}, exact, integer);
    // The comparison must be signed: values below 2^31 are right already and skip the addition.
    // The final move to Single comes after the label, so both paths reach it.
    code_generator->cmp_const_reg_jump(list, sz_s32, cmp_gte, 0, integer, done);
    code_generator->load_ref_into_fpu_reg(list, sz_f64, sz_f64, place_double_constant(0x1p32), correction);
    emit(list, {arm_adf, post_d}, exact, correction, exact);
    code_generator->emit_label(list, done);
    if (is_single_def(result_def))
        emit_fpa_result(*this, arm_mvf, exact);
}

void tarmtypeconvnode::generate_int_2_bool()
{
    const BooleanLabels labels;
    generate_node_code(left);
    if (codegen_error_flag)
        return;

    // Such a cast may be assigned to, so it must stay the variable.
    const tvaluesize size = get_def_value_size(result_def);
    // If the sizes match, the result shares the operand's location and no code is generated for
    // the conversion. The stored bits stay as they are, so a byte holding 5 is not reduced to a
    // plain true.
    if (flags.has(na_explicit) && left->result_def->get_size() == result_def->get_size() &&
        (in_memory(left->location) || left->location.loc == LOC_CREG)) {
        location = left->location;
        location.size = size;
        return;
    }
    // Otherwise the value is tested against zero, and the flags are turned into a value in a
    // register, since later instructions may overwrite them.
    location = flags_location(test_for_nonzero(*left));
    force_location_into_register(code_list(), location, size, register_writable);
}

// The constant goes with the routine's literals, where a load can reach it without its address.
class tarmrealconstnode : public tcgrealconstnode {
public:
    void generate_code() override
    {
        // The reference is relative to pc and not final yet: place_literal_pools later redirects
        // it to the pool that receives the item, within the 1020 bytes that a floating-point load
        // can reach.
        location = memory_location(get_def_value_size(result_def), add_literal(make_data_item()), LOC_CREF);
    }
};

} // namespace

void register_arm_conversion_nodes()
{
    register_node_class<ttypeconvnode, tarmtypeconvnode>();
    register_node_class<trealconstnode, tarmrealconstnode>();
}
