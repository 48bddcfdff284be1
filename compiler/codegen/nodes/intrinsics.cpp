#include "codegen/nodes/intrinsics.h"

#include "base/messages.h"
#include "codegen/code_generator.h"
#include "codegen/code_generator64.h"
#include "codegen/flow_control.h"
#include "codegen/location_utils.h"
#include "codegen/node_codegen.h"
#include "codegen/runtime_call.h"
#include "codegen/tables/rtti_writer.h"
#include "codegen/temps.h"
#include "codegen/value_copy.h"
#include "nodes/constant_nodes.h"
#include "nodes/convert/conversion.h"
#include "nodes/passes.h"
#include "symbols/def_utils.h"
#include "symbols/module.h"
#include "symbols/procinfo.h"

namespace {

// From the frame pointer.
constexpr int32_t return_address_offset = -4;
constexpr int32_t caller_frame_offset = -12;

int32_t step_of(const tdef* def)
{
    if (def->def_kind == dk_ord || def->def_kind == dk_enum)
        return 1;
    if (def->def_kind != dk_pointer)
        report_internal_error(10081);
    const tdef* target = as<tpointerdef>(def)->pointed_def;
    return is_void_def(target) ? 1 : target->get_size();
}

// Adds or subtracts in place.
void step_location(TAsmList& list, tcgoperation op, const tvaluelocation& amount, const tvaluelocation& variable)
{
    if (needs_register_pair(variable.size) && amount.loc == LOC_CONST)
        code_generator64->op64_const_location(list, op, variable.size, amount.value, variable);
    else if (needs_register_pair(variable.size))
        code_generator64->op64_reg64_location(list, op, variable.size, register_pair_of(amount), variable);
    else if (amount.loc == LOC_CONST)
        code_generator->op_const_location(list, op, low_word(amount.value), variable);
    else
        code_generator->op_reg_location(list, op, amount.reg, variable);
}

} // namespace

void tcginlinenode::generate_code()
{
    location = make_location(LOC_VOID);
    switch (intrinsic_number) {
    case in_length: return generate_length();
    case in_assigned: return generate_assigned();
    case in_sizeof:
    case in_typeof: return generate_sizeof_typeof();
    case in_pred:
    case in_succ: return generate_pred_succ();
    case in_inc:
    case in_dec: return generate_inc_dec();
    case in_include:
    case in_exclude: return generate_include_exclude();
    case in_assert: return generate_assert();
    case in_typeinfo: return generate_typeinfo();
    case in_unaligned: return generate_unaligned();
    case in_get_frame: return generate_get_frame();
    case in_caller_address: return generate_frame_word(return_address_offset);
    case in_caller_frame: return generate_frame_word(caller_frame_offset);
    case in_prefetch: return generate_prefetch();
    case in_abs_real: return generate_abs_real();
    case in_sqr_real: return generate_sqr_real();
    case in_sqrt_real: return generate_sqrt_real();
    case in_abs_long: report_internal_error(200711251);
    default: report_internal_error(intrinsic_number >= in_trunc_real ? 20020718 : 9);
    }
}

void tcginlinenode::generate_unaligned()
{
    generate_value(argument());
    location = argument()->location;
    if (in_memory(location))
        location.reference.alignment = 1;
}

void tcginlinenode::generate_assert()
{
    if (!active_settings.has(ls_assertions))
        report_internal_error(7123458);
    TAsmList& list = code_list();
    TAsmLabel* holds = new_jump_label();
    TAsmLabel* fails = new_jump_label();
    generate_condition(argument(0), holds, fails);
    code_generator->emit_label(list, fails);

    ConditionalCode skipped;
    const std::string source_name = active_module->source_files.get_input_file_name(position.file_index);
    NodePtr file_name = converted(tstringconstnode::create(source_name), shortstring_def);
    first_pass_node(file_name);
    generate_node_code(file_name);
    generate_node_code(argument(1));
    if (codegen_error_flag)
        return;
    const tvaluelocation& message = argument(1)->location;
    call_runtime(
        list, "VLT_ASSERT",
        {address_of(message.reference), address_of(file_name->location.reference), position.line, reg_frame_pointer});
    temp_manager->free_location_temp(list, message);
    code_generator->emit_label(list, holds);
}

// Only what has a VMT gets here; its first word is the size of an instance.
void tcginlinenode::generate_sizeof_typeof()
{
    TAsmList& list = code_list();
    const NodePtr& operand = argument();
    tdef* def = operand->result_def;
    if (operand->kind == typen) {
        auto* class_def = as<tobjectdef>(def->def_kind == dk_classref ? as<tclassrefdef>(def)->pointed_def : def);
        location = register_location(
            sz_32, code_generator->address_in_new_reg(list, named_reference(class_def->get_vmt_mangled_name())));
    } else {
        generate_node_code(operand);
        if (codegen_error_flag)
            return;
        location = operand->location;
        if (def->def_kind == dk_object) {
            const bool by_pointer = as<tobjectdef>(def)->is_held_by_reference() || !in_memory(location);
            const tmemoryref instance =
                by_pointer ? base_reference(pointer_in_register(list, location)) : location.reference;
            if (by_pointer)
                code_generator->check_object_not_nil(list, instance.base);
            location = memory_location(sz_32, offset_by(instance, as<tobjectdef>(def)->vmt_pointer_offset), LOC_CREF);
        }
        force_location_into_register(list, location, sz_32, register_writable);
    }
    if (intrinsic_number == in_sizeof)
        location.reg = code_generator->ref_in_new_reg(list, sz_32, base_reference(location.reg));
    location.size = get_def_value_size(result_def);
}

void tcginlinenode::generate_length()
{
    TAsmList& list = code_list();
    const NodePtr& string = argument();
    generate_node_code(string);
    if (codegen_error_flag)
        return;
    location = string->location;
    if (is_shortstring_def(string->result_def)) {
        location.size = sz_8;
        if (const tvaluesize size = get_def_value_size(result_def); size != sz_8)
            force_location_into_register(list, location, size, register_writable);
        return;
    }

    // The nil pointer of an empty string is also its length.
    force_location_into_register(list, location, sz_32, register_writable);
    TAsmLabel* done = new_jump_label();
    code_generator->cmp_const_reg_jump(list, sz_32, cmp_eq, 0, location.reg, done);
    code_generator->load_ref_into_reg(list, sz_32, sz_32, base_reference(location.reg, string_length_offset),
                                      location.reg);
    if (is_any_wide_string(string->result_def)) // these count bytes
        code_generator->op_const_reg(list, op_shr, sz_32, 1, location.reg);
    code_generator->emit_label(list, done);
    location.size = get_def_value_size(result_def);
}

void tcginlinenode::generate_pred_succ()
{
    TAsmList& list = code_list();
    generate_value(argument());
    if (codegen_error_flag)
        return;
    location = argument()->location;
    force_location_into_register(list, location, get_def_value_size(result_def), register_writable);
    step_location(list, intrinsic_number == in_succ ? op_add : op_sub, const_location(sz_32, 1), location);
    code_generator->truncate_register(list, location.size, location.reg);
    code_generator->emit_range_check(list, location, result_def, result_def);
}

// With range or overflow checks the first pass has made this an assignment, except for a pointer.
void tcginlinenode::generate_inc_dec()
{
    TAsmList& list = code_list();
    tvaluelocation amount = const_location(sz_32, 1);
    if (argument_count() > 1) {
        generate_value(argument(1));
        amount = argument(1)->location;
    }
    generate_destination(argument(0));
    if (codegen_error_flag)
        return;

    const tvaluelocation& variable = argument(0)->location;
    const int32_t step = step_of(argument(0)->result_def);
    if (amount.loc == LOC_CONST) {
        amount.value = static_cast<int64_t>(static_cast<uint64_t>(amount.value) * step);
    } else {
        force_location_into_register(list, amount, needs_register_pair(variable.size) ? variable.size : sz_32,
                                     step == 1 ? register_read_only : register_writable);
        if (step != 1)
            code_generator->op_const_reg(list, op_signed_mul, sz_32, step, amount.reg);
    }
    step_location(list, intrinsic_number == in_inc ? op_add : op_sub, amount, variable);
    if (in_register(variable))
        code_generator->truncate_register(list, variable.size, variable.reg);
}

void tcginlinenode::generate_typeinfo()
{
    const tmemoryref table = symbol_reference(get_type_info_symbol(argument()->result_def, rtti_full));
    location = register_location(sz_32, code_generator->address_in_new_reg(code_list(), table));
}

void tcginlinenode::generate_include_exclude()
{
    TAsmList& list = code_list();
    generate_destination(argument(0));
    // The set's place has been taken down, so the element must not move the variable.
    ConditionalCode pinned;
    generate_value(argument(1));
    if (codegen_error_flag)
        return;

    const tvaluelocation& set = argument(0)->location;
    tvaluelocation& element = argument(1)->location;
    const auto& set_def = *as<tsetdef>(argument(0)->result_def);
    const bool include = intrinsic_number == in_include;
    if (element.loc != LOC_CONST) {
        force_location_into_register(list, element, sz_32, register_read_only);
        subtract_set_base(list, element, set_def.set_base);
        code_generator->set_or_clear_reg_bit_in_location(list, include, element.reg, set);
    } else if (const int64_t bit = element.value - set_def.set_base; bit >= 0 && bit < 8 * set_def.get_size()) {
        code_generator->set_or_clear_const_bit_in_location(list, include, static_cast<int32_t>(bit), set);
    }
}

// A method pointer is tested by its first word, the code address.
void tcginlinenode::generate_assigned()
{
    TAsmList& list = code_list();
    generate_node_code(argument());
    if (codegen_error_flag)
        return;
    const tregcode pointer = pointer_in_register(list, argument()->location);
    code_generator->cmp_const_reg_jump(list, sz_32, cmp_ne, 0, pointer, active_procedure_info->true_label);
    code_generator->jump_always(list, active_procedure_info->false_label);
    location.loc = LOC_JUMP;
}

void tcginlinenode::generate_get_frame()
{
    location = active_procedure_info->has_frame_pointer() ? register_location(sz_32, reg_frame_pointer, LOC_CREG)
                                                          : const_location(sz_32, 0);
}

// Of the frame that is given, or else of the routine itself, whose first pass has then asked for a frame.
void tcginlinenode::generate_frame_word(int32_t offset)
{
    TAsmList& list = code_list();
    tregcode frame = reg_frame_pointer;
    if (left) {
        generate_node_code(argument());
        if (codegen_error_flag)
            return;
        frame = pointer_in_register(list, argument()->location);
    }
    location = register_location(sz_32, code_generator->ref_in_new_reg(list, sz_32, base_reference(frame, offset)));
}
