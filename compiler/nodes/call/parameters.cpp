// The arguments of a call, and the matching of each to the parameter that it is passed to.
#include "base/messages.h"
#include "base/scoped_value.h"
#include "base/target_info.h"
#include "nodes/array_constructor.h"
#include "nodes/call/call_node.h"
#include "nodes/constant_nodes.h"
#include "nodes/convert/conversion.h"
#include "nodes/memory/memory.h"
#include "nodes/node_archive.h"
#include "nodes/node_printer.h"
#include "nodes/node_utils.h"
#include "nodes/passes.h"
#include "nodes/temp_nodes.h"
#include "nodes/variable_access.h"
#include "symbols/def_utils.h"
#include "symbols/param_manager.h"
#include "symbols/symtable.h"

bool in_parameter_typecheck = false;

namespace {

// Where a misaligned word cannot be loaded, a routine that takes a var parameter loads and stores it in units as large
// as its type's alignment, while the field of a packed record that it would be given can only be reached byte by byte,
// in place. A packed record itself is reached field by field, each as its packing allows, and a short string through
// the run-time library, byte by byte, wherever they lie.
int64_t access_alignment(const tdef& parameter_type)
{
    if (has_def_kind(&parameter_type, dk_record) || has_def_kind(&parameter_type, dk_object)) {
        const int8_t packing = as<tabstractrecorddef>(&parameter_type)->member_table->packing;
        if (packing == packing_bits || packing == packing_bytes || packing == packing_halfwords)
            return 1;
    }
    if (has_def_kind(&parameter_type, dk_string))
        return 1;
    if (has_def_kind(&parameter_type, dk_array) &&
        (!is_special_array(&parameter_type) || is_open_array(&parameter_type)))
        return access_alignment(*as<tarraydef>(&parameter_type)->element_def);
    return std::min<int64_t>(parameter_type.get_alignment(), target_pointer_size);
}

// The offset of a place is known from its variable, which is aligned to a word, and the fields and constant indices on
// the way; an index that may step off the alignment counts as misaligned, and so does a place in a packed record that
// is reached through an address kept for it.
bool may_be_misaligned(NodeView place, int64_t alignment)
{
    int64_t offset = 0;
    for (const tnode* node = place.get(); alignment > 1;) {
        if (node->is(typeconvn)) {
            node = as<tunarynode>(*node).left.get();
        } else if (const auto* field = node->is(subscriptn) ? &as<tsubscriptnode>(*node) : nullptr) {
            offset += field->field_symbol->field_offset;
            node = field->left.get();
        } else if (node->is(vecn)) {
            const auto& element = as<tvecnode>(*node);
            const int64_t size = element.result_def->get_size();
            if (size % alignment != 0) {
                if (!element.right->is(ordconstn) || element.left->result_def->def_kind != dk_array)
                    return true;
                const int64_t low = as<tarraydef>(element.left->result_def)->low_range;
                offset += (ordinal_value(element.right).signed_value() - low) * size;
            }
            node = element.left.get();
        } else {
            return offset % alignment != 0 || (node->is(derefn) && node->flags.has(na_misaligned));
        }
    }
    return false;
}

// One argument on its way to its parameter.
class ArgumentConverter {
public:
    explicit ArgumentConverter(tcallparanode& argument)
        : argument(argument), value(argument.left), parameter(*argument.symbol), def(parameter.var_type),
          kind(parameter.param_kind), routine(*current_call_node->routine), convention(routine.calling_convention)
    {
    }

    // False after an error that makes it pointless to look at the other arguments.
    bool convert()
    {
        adapt_procvar();
        if (argument.parameter_flags.has(cpf_varargs)) {
            mark_read(value);
            convert_for_array_of_const(value, args_c_varargs);
            parameter.set_var_type(value->result_def);
            argument.result_def = value->result_def;
            return true;
        }
        if (parameter.is_hidden()) {
            mark_read(value);
            argument.result_def = value->result_def;
            return true;
        }

        if (is_array_constructor(value->result_def))
            adapt_array_constructor();
        if (value->result_def->def_kind == dk_procvar)
            check_procvar_assignment(value->result_def, def);
        if (!is_written() && !has_high_value())
            align_misaligned_argument(value, parameter, routine);
        if (is_shortstring_def(def) && is_shortstring_def(value->result_def))
            adapt_shortstring();
        else if (def->def_kind != dk_formal && !convert_value())
            return false;
        if (!check_place())
            return false;
        note_reference();
        note_usage();
        argument.result_def = def;
        return true;
    }

private:
    bool is_written() const { return kind == pmk_var || kind == pmk_out; }
    bool is_passed_by_address() const { return parameter_manager->push_param_by_address(kind, def, convention); }
    // Then the argument was aligned before its high value took its address.
    bool has_high_value() const { return parameter_manager->needs_high_param(kind, def, convention); }

    void adapt_procvar()
    {
        if (def->def_kind != dk_procvar) {
            call_procvar_if_needed(value, call_procvar_in_tp_dialect);
            return;
        }
        // The Macintosh dialect makes every "@routine" an untyped pointer.
        if (active_settings.has(df_mac_procvar) && is_untyped_pointer_def(value->result_def) &&
            is_proc_to_procvar_conversion(value))
            value = std::move(as<ttypeconvnode>(value)->left);
    }

    void adapt_array_constructor()
    {
        if (def->def_kind == dk_set) {
            wrap_in_type_conversion(value, def);
            return;
        }
        if (value->kind != arrayconstructn) {
            emit_codegen_message(msg::illegal_expression);
            return;
        }
        if (is_array_of_const(def)) {
            value->flags.add(na_arrayofconst_value);
            return;
        }
        value->flags.add(na_openarray_value);
        if (def->def_kind == dk_array)
            as<tarrayconstructornode>(value)->convert_array_constructor_elements(as<tarraydef>(def)->element_def);
    }

    bool convert_value()
    {
        if (parameter_manager->needs_high_param(kind, def, convention)) {
            // The conversion only checks: an open array has no size or bounds to give to the value.
            tdef* const given = value->result_def;
            wrap_in_type_conversion(value, def);
            value->result_def = given;
        } else {
            report_size_mismatch(argument.position, value, def);
            wrap_in_type_conversion(value, def);
        }
        return !codegen_error_flag;
    }

    void adapt_shortstring()
    {
        if (kind == pmk_value && !is_passed_by_address() && may_be_too_long()) {
            BlockBuilder block;
            const Temp shortened = block.add_temp(def);
            block.assign(shortened, std::move(value));
            value = typechecked(block.finish_with_value(shortened));
        }
        if (is_written() && active_settings.has(ls_strict_var_strings) && !is_open_shortstring(def) &&
            !are_defs_equal(value->result_def, def))
            emit_codegen_message_at(value->position, msg::strict_var_string_mismatch);
    }

    bool may_be_too_long() const
    {
        int32_t length = as<tstringdef>(value->result_def)->string_length;
        if (is_open_shortstring(value->result_def))
            length = max_shortstring_length;
        else if (value->kind == stringconstn)
            length = as<tstringconstnode>(value)->length();
        return as<tstringdef>(def)->string_length < length;
    }

    // False after a refusal that leaves nothing to pass.
    bool check_place()
    {
        if (def->def_kind != dk_formal)
            return !is_written() || !check_var_place(value) || has_high_value() ||
                   align_misaligned_argument(value, parameter, routine);
        // A procedure has no value to pass, so its name was not meant as a call.
        if (in_procvar_mode() && value->kind == calln && is_void_def(value->result_def))
            procvar_call_to_load(value);
        const bool valid =
            is_written() ? check_formal_var_place(value) : kind != pmk_const || check_formal_const_place(value);
        if (!valid)
            emit_codegen_message_at(argument.position, msg::illegal_parameter_list);
        return true;
    }

    void note_reference()
    {
        if (is_written())
            mark_indexed_write(*value);
        if (!is_passed_by_address())
            return;
        enum_set<RegisterBan> ban{ban_keeps_address_register};
        ban.set(ban_address_taken, !parameter.var_options.has(vo_function_result));
        forbid_register_placement(value, ban);
    }

    void note_usage() const
    {
        if (kind == pmk_var) {
            set_variable_state(value, vst_read_written, {vsf_must_be_initialised, vsf_hint_only});
        } else if (kind == pmk_out) {
            set_variable_state(value, vst_written);
            set_variable_state(value, vst_read_written);
        } else {
            mark_read(value);
        }
    }

    tcallparanode& argument;
    NodePtr& value;
    tparavarsym& parameter;
    tdef* const def;
    const tparamkind kind;
    const tabstractprocdef& routine;
    const tcallingconvention convention;
};

} // namespace

bool is_misaligned_for_callee(NodeView place, const tdef& type, const tabstractprocdef& callee)
{
    return !target_loads_misaligned_words() && !callee.proc_options.has(po_inline) &&
           may_be_misaligned(place, access_alignment(type));
}

// What the callee may change must be the place itself. A value that it only reads by its address is read from an
// aligned copy. An untyped parameter the callee reads as it chooses: Move and FillChar go byte by byte.
bool align_misaligned_argument(NodePtr& value, const tparavarsym& parameter, const tabstractprocdef& callee)
{
    const tdef& def = *parameter.var_type;
    if (def.def_kind == dk_formal || !is_misaligned_for_callee(value, def, callee))
        return true;
    if (parameter.param_kind == pmk_var || parameter.param_kind == pmk_out) {
        emit_codegen_message_at(value->position, msg::misaligned_var_argument);
        return false;
    }
    if (!parameter_manager->push_param_by_address(parameter.param_kind, parameter.var_type, callee.calling_convention))
        return true;
    const tfileposition position = value->position;
    BlockBuilder block;
    const Temp copy = block.add_temp(value->result_def, temp_in_memory);
    block.assign(copy, std::move(value));
    value = typechecked(block.finish_with_value(copy));
    value->position = position;
    return true;
}

namespace {

void typecheck_argument(tcallparanode& argument)
{
    scoped_value guard(in_parameter_typecheck, true);
    typecheck_node(argument.left);
    argument.result_def = codegen_error_flag ? error_def : argument.left->result_def;
}

} // namespace

Owned<tcallparanode> tcallparanode::create(NodePtr value, NodePtr next)
{
    if (!value)
        report_internal_error(200305091);
    value->position = active_file_position;
    if (value->kind == typeconvn)
        as<ttypeconvnode>(value)->pointer_to_signed = false;
    return new_node<tcallparanode>(callparan, std::move(value), std::move(next));
}

void tcallparanode::typecheck_parameters()
{
    if (right)
        next()->typecheck_parameters();
    typecheck_argument(*this);
}

void tcallparanode::convert_parameters()
{
    for (tcallparanode* argument = this; argument; argument = argument->next()) {
        typecheck_node(argument->left);
        if (argument->left->kind != nothingn && !ArgumentConverter(*argument).convert())
            return;
    }
}

void tcallparanode::first_pass_parameters()
{
    if (right)
        next()->first_pass_parameters();
    if (!left->result_def || !result_def)
        typecheck_argument(*this);
    first_pass_node(left);
    expected_location = left->expected_location;
}

NodePtr tcallparanode::typecheck()
{
    report_internal_error(200709251);
}

NodePtr tcallparanode::first_pass()
{
    report_internal_error(200709252);
}

void tcallparanode::copy_fields(const tnode& source)
{
    ttertiarynode::copy_fields(source);
    parameter_flags = as<tcallparanode>(source).parameter_flags;
    symbol = as<tcallparanode>(source).symbol;
}

bool tcallparanode::compare_fields(const tnode& other) const
{
    return parameter_flags == as<tcallparanode>(other).parameter_flags && ttertiarynode::compare_fields(other);
}

void tcallparanode::transfer(NodeArchive& archive)
{
    ttertiarynode::transfer(archive);
    archive.small_set(parameter_flags);
}

void tcallparanode::print_tree(NodePrinter& out) const
{
    out.list(*this);
}

NodePtr reverse_parameter_chain(NodePtr chain)
{
    NodePtr reversed;
    while (chain) {
        NodePtr rest = std::exchange(as<tcallparanode>(chain)->right, std::move(reversed));
        reversed = std::exchange(chain, std::move(rest));
    }
    return reversed;
}

int count_parameters(const tcallparanode* chain)
{
    int count = 0;
    for (; chain; chain = chain->next())
        ++count;
    return count;
}
