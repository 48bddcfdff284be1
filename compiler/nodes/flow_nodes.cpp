// The checks of the statements that steer control. Their code is the code generator's business.
#include "nodes/flow_nodes.h"

#include "base/messages.h"
#include "nodes/basic_nodes.h"
#include "nodes/constant_nodes.h"
#include "nodes/convert/conversion.h"
#include "nodes/load_nodes.h"
#include "nodes/node_archive.h"
#include "nodes/node_printer.h"
#include "nodes/node_utils.h"
#include "nodes/optimise/optimise.h"
#include "nodes/passes.h"
#include "nodes/variable_access.h"
#include "symbols/base_types.h"
#include "symbols/def_utils.h"
#include "symbols/symbol.h"

int32_t exception_block_count = 0;
int32_t current_exception_block = 0;

namespace {

void require_boolean(NodePtr& condition)
{
    if (is_boolean_def(condition->result_def))
        return;
    if (condition->result_def->def_kind == dk_variant)
        wrap_in_type_conversion(condition, boolean_def);
    else
        emit_codegen_message(msg::boolean_expected, condition->result_def->get_type_display_name());
}

void require_class(tdef* def)
{
    if (!is_class(def))
        emit_codegen_message(msg::class_type_expected, def->get_type_display_name());
}

void warn_unreachable(const NodePtr& statement)
{
    if (statement)
        emit_codegen_message_at(statement->position, msg::unreachable_code);
}

} // namespace

const Label& label_of_symbol(tlabelsym& symbol)
{
    if (!symbol.record)
        symbol.record = std::make_shared<LabelRecord>();
    return symbol.record;
}

// By the time such a node is made the parser has read the whole statement, so the position comes from its start.
void tloopnode::start(tnodekind node_kind, NodePtr first, NodePtr second, NodePtr third_child, NodePtr fourth_child)
{
    tbinarynode::start(node_kind, std::move(first), std::move(second));
    third = std::move(third_child);
    fourth = std::move(fourth_child);
    if (left)
        position = left->position;
}

void tloopnode::copy_fields(const tnode& source)
{
    tbinarynode::copy_fields(source);
    const auto& original = as<tloopnode>(source);
    third = duplicate_or_null(original.third);
    fourth = duplicate_or_null(original.fourth);
    loop_flags = original.loop_flags;
}

bool tloopnode::compare_fields(const tnode& other) const
{
    const auto& loop = as<tloopnode>(other);
    return tbinarynode::compare_fields(other) && nodes_equal(third, loop.third) && nodes_equal(fourth, loop.fourth) &&
           loop_flags == loop.loop_flags;
}

void tloopnode::transfer(NodeArchive& archive)
{
    tbinarynode::transfer(archive);
    archive.node(third);
    archive.node(fourth);
    archive.small_set(loop_flags);
}

void tloopnode::print_node_data(NodePrinter& out) const
{
    tbinarynode::print_node_data(out);
    out.tree(third);
    out.tree(fourth);
}

Owned<twhilerepeatnode> twhilerepeatnode::create(NodePtr condition, NodePtr body, enum_set<tloopoption> options)
{
    auto node = new_node<twhilerepeatnode>(whilerepeatn, std::move(condition), std::move(body));
    node->loop_flags = options;
    return node;
}

NodePtr twhilerepeatnode::typecheck()
{
    result_def = void_def;
    typecheck_node(left);
    call_procvar_if_needed(left, call_procvar_in_tp_dialect);
    if (left->kind == notn) {
        left = std::move(as<tunarynode>(left)->left);
        loop_flags.set(loop_negated, !loop_flags.has(loop_negated));
    }
    typecheck_present(right);
    mark_read(left);
    if (codegen_error_flag)
        return nullptr;

    require_boolean(left);
    if (loop_flags.has(loop_test_first) && left->kind == ordconstn && ordinal_value(left) == 0)
        warn_unreachable(right);
    return nullptr;
}

NodePtr twhilerepeatnode::first_pass()
{
    expected_location = LOC_VOID;
    first_pass_node(left);
    if (!codegen_error_flag)
        first_pass_present(right);
    return nullptr;
}

NodePtr tifnode::typecheck()
{
    result_def = void_def;
    typecheck_node(left);
    call_procvar_if_needed(left, call_procvar_in_tp_dialect);
    typecheck_present(right, third);
    mark_read(left);
    if (codegen_error_flag)
        return nullptr;
    require_boolean(left);
    return select_constant_branch(unreachable_warned);
}

NodePtr tifnode::select_constant_branch(UnreachableCode unreachable)
{
    if (left->kind != ordconstn)
        return nullptr;
    const bool holds = ordinal_value(left) != 0;
    if (unreachable == unreachable_warned)
        warn_unreachable(holds ? third : right);
    NodePtr& taken = holds ? right : third;
    if (!taken)
        return tnothingnode::create();
    return std::move(taken);
}

NodePtr tifnode::first_pass()
{
    expected_location = LOC_VOID;
    first_pass_present(left, right, third);
    return nullptr;
}

Owned<tfornode> tfornode::create(NodePtr variable, NodePtr start, NodePtr end, NodePtr body, ForDirection direction)
{
    auto node = new_node<tfornode>(forn, std::move(variable), std::move(start), std::move(end), std::move(body));
    node->loop_flags.add(loop_test_first);
    node->loop_flags.set(loop_downto, direction == for_downto);
    return node;
}

NodePtr tfornode::typecheck()
{
    result_def = void_def;
    typecheck_present(left, right, third);
    for (NodePtr* bound : {&right, &third}) {
        report_size_mismatch((*bound)->position, *bound, left->result_def);
        wrap_in_type_conversion(*bound, left->result_def);
    }
    typecheck_present(fourth);

    // The bounds count as the variable will hold them, that is after their conversion.
    if (codegen_error_flag || right->kind != ordconstn || third->kind != ordconstn)
        return nullptr;
    const auto order = ordinal_value(right) <=> ordinal_value(third);
    if (loop_flags.has(loop_downto) ? std::is_lt(order) : std::is_gt(order))
        return nullptr;
    loop_flags.remove(loop_test_first);
    return active_settings.has(opt_loopunroll) ? unroll_for_loop(*this) : nullptr;
}

NodePtr tfornode::first_pass()
{
    expected_location = LOC_VOID;
    first_pass_present(left, right, third, fourth);
    return nullptr;
}

void tfornode::copy_fields(const tnode& source)
{
    tloopnode::copy_fields(source);
    entry_label = as<tfornode>(source).entry_label;
}

NodePtr texitnode::typecheck()
{
    result_def = void_def;
    if (!left)
        return nullptr;
    const tprocdef& routine = *active_procedure_info->procdef;
    wrap_in_type_conversion(left, routine.result_def);
    left = typechecked(tassignmentnode::create(tloadnode::create(routine.result_sym), std::move(left)));
    mark_read(left);
    return nullptr;
}

NodePtr texitnode::first_pass()
{
    expected_location = LOC_VOID;
    first_pass_present(left);
    return nullptr;
}

NodePtr tbreaknode::typecheck()
{
    result_def = void_def;
    return nullptr;
}

NodePtr tbreaknode::first_pass()
{
    expected_location = LOC_VOID;
    return nullptr;
}

NodePtr tcontinuenode::typecheck()
{
    result_def = void_def;
    return nullptr;
}

NodePtr tcontinuenode::first_pass()
{
    expected_location = LOC_VOID;
    return nullptr;
}

Owned<tgotonode> tgotonode::create(tlabelsym* symbol)
{
    auto node = create_to(label_of_symbol(*symbol));
    node->label_symbol = symbol;
    return node;
}

Owned<tgotonode> tgotonode::create_to(Label label)
{
    auto node = new_node<tgotonode>(goton);
    node->label = std::move(label);
    node->exception_block = current_exception_block;
    return node;
}

NodePtr tgotonode::typecheck()
{
    result_def = void_def;
    return nullptr;
}

NodePtr tgotonode::first_pass()
{
    expected_location = LOC_VOID;
    add_routine_flag(rf_goto_used);
    if (!label->node)
        emit_codegen_message(msg::goto_label_missing, label_symbol ? label_symbol->get_declared_name() : "");
    else if (label->exception_block != exception_block)
        emit_codegen_message(msg::jump_across_exception_block);
    return nullptr;
}

void tgotonode::copy_fields(const tnode& source)
{
    tnode::copy_fields(source);
    const auto& original = as<tgotonode>(source);
    label_symbol = original.label_symbol;
    label = original.label;
    exception_block = original.exception_block;
}

Owned<tlabelnode> tlabelnode::create(NodePtr statement, tlabelsym* symbol)
{
    auto node = new_node<tlabelnode>(labeln, std::move(statement));
    node->label_symbol = symbol;
    node->place(symbol ? label_of_symbol(*symbol) : std::make_shared<LabelRecord>(), current_exception_block);
    return node;
}

tlabelnode::~tlabelnode()
{
    if (label && label->node == this)
        label->node = nullptr;
}

void tlabelnode::place(Label record, int32_t exception_block)
{
    label = std::move(record);
    label->node = this;
    label->exception_block = exception_block;
}

NodePtr tlabelnode::typecheck()
{
    typecheck_present(left);
    result_def = void_def;
    return nullptr;
}

NodePtr tlabelnode::first_pass()
{
    expected_location = LOC_VOID;
    first_pass_present(left);
    return nullptr;
}

void tlabelnode::copy_fields(const tnode& source)
{
    tunarynode::copy_fields(source);
    label_symbol = as<tlabelnode>(source).label_symbol;
    label = as<tlabelnode>(source).label;
}

void tlabelnode::transfer(NodeArchive& archive)
{
    tunarynode::transfer(archive);
    if (!label)
        place(std::make_shared<LabelRecord>(), 0);
    archive.byte(label->exception_block);
}

NodePtr traisenode::typecheck()
{
    result_def = void_def;
    if (!left)
        return nullptr;
    typecheck_node(left);
    mark_read(left);
    if (codegen_error_flag)
        return nullptr;
    require_class(left->result_def);
    if (right)
        wrap_in_type_conversion(right, void_pointer_def);
    if (third)
        wrap_in_type_conversion(third, void_pointer_def);
    return nullptr;
}

NodePtr traisenode::first_pass()
{
    add_routine_flag(rf_makes_calls);
    expected_location = LOC_VOID;
    first_pass_present(left, right, third);
    return nullptr;
}

NodePtr ttryexceptnode::typecheck()
{
    typecheck_present(left, right, third);
    result_def = void_def;
    return nullptr;
}

NodePtr ttryexceptnode::first_pass()
{
    add_routine_flag(rf_makes_calls);
    expected_location = LOC_VOID;
    first_pass_present(left, right, third);
    return nullptr;
}

Owned<ttryfinallynode> ttryfinallynode::create(NodePtr block, NodePtr finally_block)
{
    return new_node<ttryfinallynode>(tryfinallyn, std::move(block), std::move(finally_block));
}

Owned<ttryfinallynode> ttryfinallynode::create_implicit(NodePtr block, NodePtr finally_block, NodePtr extra)
{
    auto node = new_node<ttryfinallynode>(tryfinallyn, std::move(block), std::move(finally_block), std::move(extra));
    node->implicit_frame = true;
    return node;
}

NodePtr ttryfinallynode::typecheck()
{
    add_routine_flag(rf_makes_calls);
    result_def = void_def;
    for (NodePtr* part : {&left, &right, &third}) {
        if (!*part)
            continue;
        typecheck_node(*part);
        set_variable_state(*part, vst_read_written, {vsf_must_be_initialised});
    }
    return nullptr;
}

NodePtr ttryfinallynode::first_pass()
{
    expected_location = LOC_VOID;
    first_pass_present(left, right, third);
    return nullptr;
}

void ttryfinallynode::copy_fields(const tnode& source)
{
    tloopnode::copy_fields(source);
    implicit_frame = as<ttryfinallynode>(source).implicit_frame;
}

NodePtr tonnode::typecheck()
{
    result_def = void_def;
    require_class(exception_class);
    typecheck_present(statement(), next_handler());
    return nullptr;
}

NodePtr tonnode::first_pass()
{
    add_routine_flag(rf_makes_calls);
    expected_location = LOC_VOID;
    first_pass_present(statement(), next_handler());
    return nullptr;
}

void tonnode::copy_fields(const tnode& source)
{
    tbinarynode::copy_fields(source);
    handler_table = as<tonnode>(source).handler_table;
    exception_class = as<tonnode>(source).exception_class;
}
