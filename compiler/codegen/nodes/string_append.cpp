// A short string plus one character, without a call.
#include "base/messages.h"
#include "codegen/code_generator.h"
#include "codegen/location_utils.h"
#include "codegen/node_codegen.h"
#include "codegen/nodes/registration.h"
#include "codegen/temps.h"
#include "nodes/convert/conversion.h"
#include "nodes/operators/concatenation.h"
#include "nodes/passes.h"
#include "symbols/def_utils.h"

namespace {

// Appends one character to a short string with inline code and leaves the result in memory. Type
// checking gives the base class the first chance to replace the node; otherwise left is made a
// short string and supplies the result type. Code generation gets left into a temporary with room
// for the longest short string, evaluates the character, and then writes it behind the text and
// updates the length byte at the start. A string that is already full stays as it is.
class tcgaddsstringcharoptnode : public taddsstringcharoptnode {
    NodePtr typecheck() override
    {
        typecheck_present(left, right);
        if (codegen_error_flag)
            return nullptr;
        NodePtr replacement = taddsstringcharoptnode::typecheck();
        if (replacement)
            return replacement;
        if (!is_shortstring_def(left->result_def))
            wrap_in_type_conversion(left, shortstring_def);
        result_def = left->result_def;
        return nullptr;
    }

    NodePtr first_pass() override
    {
        first_pass_present(left, right);
        expected_location = LOC_REF;
        return nullptr;
    }

    void generate_code() override
    {
        TAsmList& list = code_list();
        generate_node_code(left);
        if (codegen_error_flag)
            return;
        // This comes before right is evaluated, so the result holds left as it was even if
        // evaluating right changes left's variable.
        location = memory_location(get_def_value_size(result_def), string_in_temp(list));
        generate_value(right);
        if (codegen_error_flag)
            return;
        force_location_into_register(list, right->location, sz_8, register_read_only);

        const tregcode length = code_generator->ref_in_new_reg(list, sz_8, location.reference);
        TAsmLabel* full = new_jump_label();
        // With a smaller max_length the string cannot be full, so the test is left out.
        if (max_length == max_shortstring_length)
            code_generator->cmp_const_reg_jump(list, sz_32, cmp_eq, max_shortstring_length, length, full);
        // The new length is also the index of the new character, because byte 0 holds the length:
        // "abc" has length 3, so the character goes to offset 4 and 4 is stored in byte 0.
        code_generator->op_const_reg(list, op_add, sz_32, 1, length);
        tmemoryref last_character = location.reference;
        add_index_register(list, last_character, length);
        code_generator->store_reg_to_ref(list, sz_8, sz_8, right->location.reg, last_character);
        code_generator->store_reg_to_ref(list, sz_8, sz_8, length, location.reference);
        code_generator->emit_label(list, full);
    }

    // An intermediate result of full size may be extended where it is.
    tmemoryref string_in_temp(TAsmList& list) const
    {
        const tmemoryref& string = left->location.reference;
        if (temp_manager->get_temp_kind(string) == tp_normal &&
            temp_manager->get_temp_size(string) > max_shortstring_length)
            return string;
        const tmemoryref copy = temp_manager->get_temp(list, max_shortstring_length + 1);
        code_generator->assign_shortstring(list, string, copy, max_shortstring_length);
        // Released only now that the copy has been read from it. When the temporary is reused
        // above, it becomes the result and must stay allocated.
        temp_manager->free_location_temp(list, left->location);
        return copy;
    }
};

} // namespace

void register_string_append_node()
{
    register_node_class<taddsstringcharoptnode, tcgaddsstringcharoptnode>();
}
