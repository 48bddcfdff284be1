// The nodes whose value is an address: @x, a VMT and a frame.
#include "nodes/expression_nodes.h"
#include "nodes/node_archive.h"
#include "symbols/procinfo.h"
#include "symbols/symtable.h"

namespace {

// A routine's address is a procedure variable, except in the dialects where "@" is not needed for that. There it is
// an untyped pointer, and @procvar is the address that the variable holds.
NodePtr take_routine_address(NodePtr operand)
{
    const bool is_routine = operand->result_def->def_kind == dk_proc;
    if (is_routine)
        operand = typechecked(ttypeconvnode::create_proc_to_procvar(std::move(operand)));
    if (!in_procvar_mode())
        return operand;

    if (as<tprocvardef>(operand->result_def)->is_address_only()) {
        NodePtr address = ttypeconvnode::create_internal(std::move(operand), void_pointer_def);
        address->flags.add(na_procvar_cast);
        return address;
    }
    if (!is_routine)
        return method_pointer_code(std::move(operand));
    emit_codegen_message(msg::variable_expected);
    return terrornode::create();
}

} // namespace

NodePtr tloadvmtaddrnode::typecheck()
{
    typecheck_node(left);
    if (codegen_error_flag)
        return nullptr;
    if (left->result_def->def_kind == dk_object)
        result_def = tclassrefdef::create(left->result_def);
    else if (left->result_def->def_kind == dk_classref)
        result_def = left->result_def;
    else
        emit_codegen_message(msg::pointer_to_object_expected);
    return nullptr;
}

NodePtr tloadvmtaddrnode::first_pass()
{
    expected_location = LOC_REG;
    if (left->kind != typen)
        first_pass_node(left);
    return nullptr;
}

Owned<tloadparentfpnode> tloadparentfpnode::create(tprocdef* parent_routine)
{
    if (!parent_routine)
        report_internal_error(200309288);
    if (parent_routine->para_table->level > active_procedure_info->procdef->para_table->level)
        report_internal_error(200309284);
    auto node = new_node<tloadparentfpnode>(loadparentfpn);
    node->parent_routine = parent_routine;
    return node;
}

NodePtr tloadparentfpnode::typecheck()
{
    result_def = void_pointer_def;
    return nullptr;
}

NodePtr tloadparentfpnode::first_pass()
{
    expected_location = LOC_REG;
    return nullptr;
}

void tloadparentfpnode::copy_fields(const tnode& source)
{
    tunarynode::copy_fields(source);
    parent_routine = as<tloadparentfpnode>(source).parent_routine;
}

bool tloadparentfpnode::compare_fields(const tnode& other) const
{
    return parent_routine == as<tloadparentfpnode>(other).parent_routine;
}

void tloadparentfpnode::transfer(NodeArchive& archive)
{
    tunarynode::transfer(archive);
    archive.def(parent_routine, parent_routine_ref);
}

Owned<taddrnode> taddrnode::create(NodePtr operand)
{
    auto node = new_node<taddrnode>(addrn, std::move(operand));
    node->mark_read = true;
    return node;
}

Owned<taddrnode> taddrnode::create_internal(NodePtr operand)
{
    auto node = create(std::move(operand));
    node->flags.add(na_internal);
    return node;
}

Owned<taddrnode> taddrnode::create_without_read_mark(NodePtr operand)
{
    auto node = create_internal(std::move(operand));
    node->mark_read = false;
    return node;
}

NodePtr taddrnode::typecheck()
{
    typecheck_node(left);
    if (codegen_error_flag)
        return nullptr;
    forbid_register_placement(left, {ban_keeps_address_register, ban_address_taken});

    const bool is_internal = flags.has(na_internal);
    if (is_constant_node(left) && !(is_internal && left->kind == stringconstn)) {
        emit_codegen_message_at(left->position, msg::address_of_constant);
        return nullptr;
    }
    // The compiler asks for the address of a procedure variable itself, whatever the dialect.
    const tdefkind operand_kind = left->result_def->def_kind;
    if (operand_kind == dk_proc || (operand_kind == dk_procvar && in_procvar_mode() && !is_internal))
        return take_routine_address(std::move(left));
    if (!is_internal && !check_address_place(left)) {
        emit_codegen_message(msg::variable_expected);
        return nullptr;
    }

    result_def = flags.has(na_typed_address) ? tpointerdef::create(left->result_def) : void_pointer_def;
    if (mark_read) {
        // Anything may be done through the address.
        set_variable_state(left, vst_written);
        ::mark_read(left);
    }
    return nullptr;
}

NodePtr taddrnode::first_pass()
{
    first_pass_node(left);
    expected_location = LOC_REG;
    return nullptr;
}

void taddrnode::copy_fields(const tnode& source)
{
    tunarynode::copy_fields(source);
    procvar_def = as<taddrnode>(source).procvar_def;
}

void taddrnode::transfer(NodeArchive& archive)
{
    tunarynode::transfer(archive);
    archive.def(procvar_def, procvar_ref);
}

bool is_untyped_address_of(const tnode& node)
{
    return node.kind == addrn && !node.flags.has_any({na_typed_address, na_internal}) &&
           as<taddrnode>(node).left->result_def->get_size() > 1;
}
