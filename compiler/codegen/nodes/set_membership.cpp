// "x in s": a few comparisons when the set is a constant of few ranges, otherwise a test of one bit.
#include "base/messages.h"
#include "codegen/code_generator.h"
#include "codegen/location_utils.h"
#include "codegen/node_codegen.h"
#include "codegen/nodes/registration.h"
#include "codegen/temps.h"
#include "nodes/constant_nodes.h"
#include "nodes/convert/conversion.h"
#include "nodes/set_nodes.h"
#include "symbols/def_utils.h"
#include "symbols/procinfo.h"

#include <algorithm>

namespace {

struct SetPart {
    int32_t start;
    int32_t stop;
};

std::vector<SetPart> analyse_set(const tsetconstnode& set)
{
    std::vector<SetPart> parts;
    for (int32_t element = 0; element < 256; ++element) {
        if (!set.contains(element))
            continue;
        if (!parts.empty() && parts.back().stop == element - 1)
            parts.back().stop = element;
        else
            parts.push_back({element, element});
    }
    return parts;
}

bool always_within(const tdef* def, int32_t low, int32_t high)
{
    return is_ordinal_def(def) && ConstantRange{low, high}.contains(get_def_range(def));
}

// The type check gives the element the set's element type, which says nothing about the values it can hold: a
// Char tested against a set of #0..#31 is still any Char. Only the type it had before that retyping tells
// whether it can fall outside the set.
const tdef* element_own_def(const tnode& element)
{
    if (element.kind == typeconvn && element.flags.has(na_internal))
        return as<ttypeconvnode>(element).left->result_def;
    return element.result_def;
}

class tcgsetelementnode : public tsetelementnode {
    void generate_code() override
    {
        generate_value(left);
        if (right)
            generate_value(right);
        location = left->location;
    }
};

class tcginnode : public tinnode {
    NodePtr first_pass() override
    {
        NodePtr replacement = tinnode::first_pass();
        if (!replacement && check_jump_generation())
            expected_location = LOC_JUMP;
        return replacement;
    }

    // A bit test is cheapest when the set is in a register and the element needs no guard.
    bool check_jump_generation() const
    {
        if (right->kind != setconstn)
            return false;
        const bool cheap_test = is_small_set(right->result_def) && always_within(element_own_def(*left), 0, 31);
        const size_t max_compares = cheap_test ? 3 : active_settings.has(opt_size) ? 8 : 5;
        return analyse_set(*as<tsetconstnode>(right)).size() <= max_compares;
    }

    void generate_code() override
    {
        if (expected_location == LOC_JUMP && right->kind == setconstn)
            generate_comparisons(code_list());
        else
            generate_bit_test(code_list());
    }

    void generate_comparisons(TAsmList& list)
    {
        generate_value(left);
        if (codegen_error_flag)
            return;
        const bool is_byte = left->location.size == sz_8;
        force_location_into_register(list, left->location, sz_32, register_read_only);
        const tregcode element = left->location.reg;

        location = make_location(LOC_JUMP);
        TAsmLabel* found = active_procedure_info->true_label;
        for (const auto [start, stop] : analyse_set(*as<tsetconstnode>(right))) {
            if (start == stop) {
                code_generator->cmp_const_reg_jump(list, sz_32, cmp_eq, start, element, found);
            } else if (is_byte && stop - start == max_set_element) { // every value that a byte can have
                code_generator->jump_always(list, found);
            } else {
                tvaluelocation distance = left->location;
                subtract_set_base(list, distance, start);
                code_generator->cmp_const_reg_jump(list, sz_32, cmp_b, stop - start + 1, distance.reg, found);
            }
        }
        code_generator->jump_always(list, active_procedure_info->false_label);
    }

    void generate_bit_test(TAsmList& list)
    {
        order_binary_operands(*this);
        generate_value(left);
        generate_value(right);
        if (codegen_error_flag)
            return;
        if (flags.has(na_swapped))
            swap_left_right();

        const auto& set = *as<tsetdef>(right->result_def);
        const int32_t last_bit = std::min(set.set_max - set.set_base, 8 * set.get_size() - 1);
        move_to_new_register(list, location, LOC_REG, sz_32);
        if (left->location.loc != LOC_CONST)
            test_variable_element(list, set.set_base, last_bit);
        else if (const int64_t bit = left->location.value - set.set_base; bit >= 0 && bit <= last_bit)
            code_generator->test_const_bit_in_location(list, static_cast<int32_t>(bit), right->location, location.reg);
        else
            code_generator->load_const_into_reg(list, sz_32, 0, location.reg);

        temp_manager->free_location_temp(list, right->location);
        location.size = get_def_value_size(result_def);
    }

    // An element outside the set's range, on either side, is a large unsigned distance from its base.
    void test_variable_element(TAsmList& list, int32_t base, int32_t last_bit)
    {
        tvaluelocation& bit = left->location;
        force_location_into_register(list, bit, sz_32, register_read_only);
        subtract_set_base(list, bit, base);

        TAsmLabel* done = nullptr;
        if (!always_within(element_own_def(*left), base, base + last_bit)) {
            done = new_jump_label();
            code_generator->load_const_into_reg(list, sz_32, 0, location.reg);
            code_generator->cmp_const_reg_jump(list, sz_32, cmp_a, last_bit, bit.reg, done);
        }
        code_generator->test_reg_bit_in_location(list, bit.reg, right->location, location.reg);
        if (done)
            code_generator->emit_label(list, done);
    }
};

} // namespace

void register_set_nodes()
{
    register_node_class<tsetelementnode, tcgsetelementnode>();
    register_node_class<tinnode, tcginnode>();
}
