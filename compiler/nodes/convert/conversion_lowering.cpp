// The first pass of the conversions that survive the type check: it says where the value will be, or calls the
// run-time library for sets, wide characters and emulated floating point.
#include "base/text/text.h"
#include "nodes/expression_nodes.h"
#include "nodes/flow_nodes.h"
#include "nodes/operators/target_arithmetic.h"
#include "symbols/procinfo.h"
#include "symbols/symtable.h"

namespace {

bool is_in_memory(const tnode& node)
{
    return node.expected_location == LOC_REF || node.expected_location == LOC_CREF;
}

tlocationkind resized_integer_location(const ttypeconvnode& node)
{
    const tdef* source = node.left->result_def;
    const tlocationkind operand = node.left->expected_location;
    if (is_void_def(source))
        return operand;
    const int32_t growth = node.result_def->get_size() - source->get_size();
    return growth > 0 || (growth < 0 && operand == LOC_CREG) ? LOC_REG : operand;
}

// Such a cast between a boolean and an integer is the variable itself, so it can be assigned to.
bool is_variable_viewed_in_place(const ttypeconvnode& node)
{
    return node.flags.has(na_explicit) && node.result_def->get_size() == node.left->result_def->get_size() &&
           (is_in_memory(*node.left) || node.left->expected_location == LOC_CREG);
}

NodePtr first_pass_bool_2_int(ttypeconvnode& node)
{
    if (is_variable_viewed_in_place(node))
        return nullptr;
    // Flags and jumps can only be turned into a single register.
    if (node.result_def->get_size() > 4 && node.left->result_def->get_size() <= 4)
        return with_result_def(converted_internally(std::move(node.left), ulong_def), node.result_def);
    node.expected_location = LOC_REG;
    return nullptr;
}

void first_pass_proc_2_procvar(ttypeconvnode& node)
{
    if (as<tabstractprocdef>(node.left->result_def)->para_table->level > main_program_level)
        add_routine_flag(rf_frame_required);
    if (node.result_def->def_kind != dk_procvar || as<tprocvardef>(node.result_def)->is_address_only())
        node.expected_location = LOC_REG;
    else if (!is_in_memory(*node.left))
        emit_codegen_message(msg::illegal_expression);
}

NodePtr lower_set_conversion(ttypeconvnode& node)
{
    auto* source = as<tsetdef>(node.left->result_def);
    auto* target = as<tsetdef>(node.result_def);
    if (node.left->kind == setconstn)
        return tsetconstnode::create(as<tsetconstnode>(node.left)->value, target);
    if (source->get_size() == target->get_size() && source->set_base == target->set_base)
        return reinterpreted(std::move(node.left), target);

    BlockBuilder block;
    NodePtr value = std::move(node.left);
    Temp stored;
    if (!is_in_memory(*value) || !check_formal_const_place(value, place_silent)) {
        stored = block.add_temp(source, temp_in_memory);
        block.assign(stored, std::move(value));
        value = temp_ref(stored);
    }
    const Temp result = block.add_temp(target, temp_in_memory);
    block.add(helper_call("vlt_varset_load", std::move(value), make_native_int_constant(source->get_size()),
                          temp_ref(result), make_native_int_constant(target->get_size()),
                          make_native_int_constant(source->set_base / 8 - target->set_base / 8)));
    if (stored)
        block.delete_temp(stored);
    return block.finish_with_value(result);
}

NodePtr lower_soft_real_to_real(ttypeconvnode& node)
{
    const std::string_view source = soft_float_name(node.left->result_def);
    const std::string_view target = soft_float_name(node.result_def);
    if (source == target)
        return reinterpreted(std::move(node.left), node.result_def);
    NodePtr call = uses_wince_float_helpers()
                       ? helper_call(is_double_def(node.result_def) ? "STOD" : "DTOS", std::move(node.left))
                       : helper_call(concat_text({source, "_to_", target}), as_soft_float_record(std::move(node.left)));
    return retyped(std::move(call), node.result_def);
}

NodePtr call_signed_to_real(NodePtr value, tdef* integer_def, tdef* real_def)
{
    const std::string name =
        concat_text({integer_def == int64_def ? "int64_to_" : "int32_to_", soft_float_name(real_def)});
    return retyped(helper_call(name, converted_internally(std::move(value), integer_def)), real_def);
}

// The library converts signed numbers only. A QWord that looks negative is halved first and the result doubled; the
// bit that is shifted out is kept at the bottom, so that there is one rounding and it is the right one.
NodePtr lower_qword_to_real(NodePtr value, tdef* real_def)
{
    BlockBuilder block;
    const Temp bits = block.add_temp(int64_def);
    const Temp result = block.add_temp(real_def);
    block.assign(bits, converted_internally(std::move(value), int64_def));

    NodePtr half = taddnode::create(orn, tshlshrnode::create(shrn, temp_ref(bits), make_int_constant(1)),
                                    taddnode::create(andn, temp_ref(bits), make_int_constant(1)));
    NodePtr large = taddnode::create(muln, call_signed_to_real(std::move(half), int64_def, real_def),
                                     trealconstnode::create(2.0, real_def));
    NodePtr small = call_signed_to_real(temp_ref(bits), int64_def, real_def);
    block.add(tifnode::create(taddnode::create(ltn, temp_ref(bits), make_int_constant(0)),
                              tassignmentnode::create(temp_ref(result), std::move(large)),
                              tassignmentnode::create(temp_ref(result), std::move(small))));
    block.delete_temp(bits);
    return block.finish_with_value(result);
}

NodePtr call_wince_integer_to_real(NodePtr value, tdef* real_def)
{
    const bool is_signed = is_signed_def(value->result_def);
    const bool is_wide = is_64bit_integer_def(value->result_def);
    const std::string_view source = is_wide ? (is_signed ? "I64" : "UI64") : (is_signed ? "I" : "U");
    NodePtr call = helper_call(concat_text({source, "TO", is_double_def(real_def) ? "D" : "S"}), std::move(value));
    return retyped(std::move(call), real_def);
}

} // namespace

NodePtr ttypeconvnode::first_pass_int_2_real()
{
    const tdef* source = left->result_def;
    if (uses_wince_float_helpers())
        return call_wince_integer_to_real(std::move(left), result_def);
    if (has_ord_kind(source, {ord_qword}))
        return lower_qword_to_real(std::move(left), result_def);
    tdef* carrier = has_ord_kind(source, {ord_dword, ord_int64}) ? int64_def : longint_def;
    return call_signed_to_real(std::move(left), carrier, result_def);
}

NodePtr ttypeconvnode::first_pass_by_kind()
{
    switch (conversion_kind) {
    case tc_equal:
    case tc_not_possible:
    case tc_char_2_chararray:
    case tc_string_2_chararray:
    case tc_intf_2_string: break;

    case tc_cstring_2_pchar:
    case tc_array_2_pointer:
    case tc_ansistring_2_pchar:
    case tc_class_2_intf: expected_location = LOC_REG; break;

    case tc_char_2_string:
    case tc_pointer_2_array:
    case tc_nil_2_methodprocvar: expected_location = LOC_REF; break;

    case tc_int_2_int: expected_location = resized_integer_location(*this); break;
    case tc_bool_2_int: return first_pass_bool_2_int(*this);
    case tc_int_2_bool:
        if (!is_variable_viewed_in_place(*this))
            expected_location = LOC_REG;
        break;
    case tc_bool_2_bool:
        if (expected_location != LOC_JUMP && expected_location != LOC_FLAGS)
            expected_location = LOC_REG;
        break;

    case tc_int_2_real: return first_pass_int_2_real();
    case tc_real_2_real:
        if (emulates_floats())
            return lower_soft_real_to_real(*this);
        expected_location = LOC_FPUREG;
        break;

    case tc_char_2_char:
        return converted(
            helper_call(is_char_def(result_def) ? "vlt_wchar_to_char" : "vlt_char_to_wchar", std::move(left)),
            result_def);
    case tc_set_2_set: return lower_set_conversion(*this);
    case tc_proc_2_procvar: first_pass_proc_2_procvar(*this); break;

    default: report_internal_error(200312081); // the type check replaces all other kinds
    }
    return nullptr;
}
