// a[i], for arrays of every form and for strings.
//
// The low bound and whatever else is constant go into the offset of the reference, so the address that the offset
// alone gives may lie far outside the array; all of this wraps in 32 bits.
#include "base/messages.h"
#include "base/numbers.h"
#include "codegen/code_generator.h"
#include "codegen/location_utils.h"
#include "codegen/node_codegen.h"
#include "codegen/nodes/registration.h"
#include "codegen/runtime_call.h"
#include "nodes/constant_nodes.h"
#include "nodes/load_nodes.h"
#include "nodes/memory/memory.h"
#include "nodes/node_utils.h"
#include "nodes/passes.h"
#include "symbols/def_utils.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"

namespace {

bool is_counted_string(const tdef* def)
{
    return has_string_kind(def, {sk_ansi, sk_wide, sk_unicode});
}

std::string string_check_routine(const tdef* def, std::string_view suffix)
{
    return std::string(is_ansistring_def(def) ? "VLT_ANSISTR" : "VLT_WIDESTR").append(suffix);
}

tregcode computed(tregcode source, tcgoperation op, int32_t value)
{
    tcg::simplify_op_with_const(op, value);
    if (op == op_none)
        return source;
    if (op == op_move)
        return code_generator->const_in_new_reg(code_list(), sz_32, value);
    const tregcode result = code_generator->get_int_register(code_list());
    code_generator->op_const_reg_reg(code_list(), op, sz_32, value, source, result);
    return result;
}

class tcgvecnode : public tvecnode {
    void generate_code() override
    {
        generate_node_code(left);
        if (codegen_error_flag)
            return;
        locate_elements(code_list());

        int64_t constant_part = 0;
        const NodePtr& index = without_constant_term(constant_part);
        generate_value(index);
        if (codegen_error_flag)
            return;
        tvaluelocation position = index->location;
        if (position.loc != LOC_CONST)
            force_location_into_register(code_list(), position, sz_32, register_read_only);
        check_index(code_list(), position, index->result_def);

        if (position.loc == LOC_CONST)
            constant_part = static_cast<int32_t>(position.value);
        const tregcode variable_part = position.loc == LOC_CONST ? reg_none : position.reg;
        if (has_bit_field_elements())
            select_bit_field(variable_part, constant_part - first_index());
        else
            select_element(variable_part, constant_part - first_index());
    }

    tarraydef* array() const
    {
        return has_def_kind(left->result_def, dk_array) ? as<tarraydef>(left->result_def) : nullptr;
    }

    int32_t first_index() const
    {
        if (is_counted_string(left->result_def))
            return 1;
        return array() && !is_dynamic_array(array()) ? array()->low_range : 0;
    }

    bool has_bit_field_elements() const
    {
        return is_bitpacked_array(array()) && is_ordinal_def(result_def) &&
               array()->get_element_packed_bit_size() != int64_t{8} * result_def->get_size();
    }

    int32_t get_mul_size() const
    {
        if (flags.has(na_bracket_index))
            return 1;
        if (is_bitpacked_array(array()))
            return static_cast<int32_t>(array()->get_element_packed_bit_size() / 8);
        return array() ? array()->get_element_size() : result_def->get_size();
    }

    void locate_elements(TAsmList& list)
    {
        const tdef* def = left->result_def;
        if (!is_counted_string(def) && !is_dynamic_array(def)) {
            location = left->location;
            force_location_into_memory(list, location);
            return;
        }
        if (is_counted_string(def) && flags.has(na_unique_index))
            report_internal_error(200304236);
        const tregcode elements = pointer_in_register(list, left->location);
        location =
            memory_location(sz_none, base_reference(elements), left->location.loc == LOC_CREF ? LOC_CREF : LOC_REF);
        if (is_counted_string(def) && active_settings.has(ls_range_checks))
            call_runtime(list, string_check_routine(def, "_CHECKZERO"), {elements});
    }

    // In a[i + c] the constant costs nothing.
    const NodePtr& without_constant_term(int64_t& term) const
    {
        if (!active_settings.has(opt_level1) || active_settings.has(ls_range_checks) || !right->is(addn, subn) ||
            right->local_switches.has(ls_overflow_checks) || !is_integer_def(right->result_def) || !array() ||
            is_special_array(array()) || is_bitpacked_array(array()))
            return right;

        const auto& sum = *as<tbinarynode>(right);
        if (sum.right->kind == ordconstn) {
            term = static_cast<int32_t>(ordinal_value(sum.right).value);
            term = sum.kind == subn ? -term : term;
            return sum.left;
        }
        if (sum.left->kind == ordconstn && sum.kind == addn) {
            term = static_cast<int32_t>(ordinal_value(sum.left).value);
            return sum.right;
        }
        return right;
    }

    void check_index(TAsmList& list, const tvaluelocation& index, tdef* index_def)
    {
        tdef* def = left->result_def;
        const bool has_fixed_bounds = array() && !is_special_array(def) && !has_array_option(def, {ao_from_pointer});
        if (has_fixed_bounds && right->kind == ordconstn) {
            if (!get_def_range(def).contains(ordinal_value(right)))
                emit_codegen_message(active_settings.has(ls_range_checks) ? msg::constant_range_error
                                                                          : msg::constant_range_warning);
            return;
        }
        if (!active_settings.has(ls_range_checks))
            return;

        const tregcode elements = location.reference.base;
        if (is_counted_string(def))
            call_runtime(list, string_check_routine(def, "_RANGECHECK"),
                         {word_at(base_reference(elements, string_length_offset)), index});
        else if (is_dynamic_array(def))
            call_runtime(list, "VLT_DYNARRAY_RANGECHECK", {elements, index});
        else if (is_open_array(def) || is_array_of_const(def))
            check_against_high_parameter(list, index);
        else if (array())
            code_generator->emit_range_check(list, index, index_def, def);
    }

    // Signed, since the high bound of an empty array is -1. The C conventions pass no bound.
    void check_against_high_parameter(TAsmList& list, tvaluelocation index)
    {
        const tsym* parameter = loaded_symbol(left->actual_target());
        if (!parameter || parameter->sym_kind != symkind_paravar || !find_high_parameter(*as<tparavarsym>(parameter)))
            return;
        NodePtr high = load_high_value_node(*as<tparavarsym>(parameter));
        first_pass_node(high);
        generate_node_code(high);
        force_location_into_register(list, index, sz_s32, register_read_only);

        TAsmLabel* failed = new_jump_label();
        TAsmLabel* passed = new_jump_label();
        code_generator->cmp_const_reg_jump(list, sz_s32, cmp_lt, 0, index.reg, failed);
        code_generator->cmp_location_reg_jump(list, sz_s32, cmp_lte, high->location, index.reg, passed);
        code_generator->emit_label(list, failed);
        call_runtime_failure(list, "VLT_RANGEERROR");
        code_generator->emit_label(list, passed);
    }

    // The element's number, counted from 0, is the sum of the two parts.
    void select_element(tregcode variable_part, int64_t constant_part)
    {
        const int32_t stride = get_mul_size();
        location.size = get_def_value_size(result_def);
        location.reference = offset_by(location.reference, constant_part * stride);
        if (variable_part != reg_none)
            add_index_register(code_list(), location.reference, computed(variable_part, op_signed_mul, stride));
    }

    // The bit offset is split into whole load units and the rest; a field wider than a word starts in its first byte.
    void select_bit_field(tregcode variable_part, int64_t constant_part)
    {
        const auto length = static_cast<int32_t>(array()->get_element_packed_bit_size());
        const int32_t unit_bytes = length > 32 ? 1 : bitpacked_access_size(length);
        const int32_t unit_bits = 8 * unit_bytes;
        MemoryBitField field{copy_reference_aligned(location.reference, 1), reg_none, 0, static_cast<uint8_t>(length)};

        if (variable_part == reg_none) {
            const auto bit = static_cast<uint64_t>(constant_part * length);
            field.reference = offset_by(field.reference, static_cast<int64_t>(bit / unit_bits * unit_bytes));
            field.start_bit = bit % unit_bits;
        } else {
            const tregcode number = computed(variable_part, op_add, static_cast<int32_t>(constant_part));
            const tregcode bit = computed(number, op_signed_mul, length);
            const tregcode unit = computed(bit, op_shr, std::countr_zero(static_cast<uint32_t>(unit_bits)));
            add_index_register(code_list(), field.reference, computed(unit, op_mul, unit_bytes));
            field.bit_index_register = computed(bit, op_and, unit_bits - 1);
        }
        location.loc = location.loc == LOC_CREF ? LOC_CSSETREF : LOC_SSETREF;
        // A conversion between equal types only changes `result_def`, but a bit field's sign is as declared.
        location.size = bit_field_value_size(array()->element_def);
        location.sset_reference = field;
    }
};

} // namespace

void register_index_node()
{
    register_node_class<tvecnode, tcgvecnode>();
}
