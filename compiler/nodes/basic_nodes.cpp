// Statement lists and blocks, and the leaves that are statements by themselves.
#include "nodes/basic_nodes.h"

#include "asm/item_io.h"
#include "asm/list.h"
#include "base/messages.h"
#include "nodes/call/call_node.h"
#include "nodes/node_archive.h"
#include "nodes/node_printer.h"
#include "nodes/passes.h"
#include "nodes/tree_walk.h"
#include "symbols/base_types.h"
#include "symbols/def_utils.h"

NodePtr tnothingnode::typecheck()
{
    result_def = void_def;
    return nullptr;
}

NodePtr tnothingnode::first_pass()
{
    expected_location = LOC_VOID;
    return nullptr;
}

NodePtr terrornode::typecheck()
{
    flags.add(na_error);
    codegen_error_flag = true;
    result_def = error_def;
    return nullptr;
}

NodePtr terrornode::first_pass()
{
    expected_location = LOC_VOID;
    codegen_error_flag = true;
    return nullptr;
}

tasmnode::tasmnode() = default;
tasmnode::~tasmnode() = default;

Owned<tasmnode> tasmnode::create(Owned<TAsmList> code)
{
    auto node = new_node<tasmnode>(asmn);
    node->code = std::move(code);
    return node;
}

Owned<tasmnode> tasmnode::create_position_marker()
{
    auto node = new_node<tasmnode>(asmn);
    node->flags.add(na_asm_no_reguse);
    return node;
}

NodePtr tasmnode::typecheck()
{
    result_def = void_def;
    if (!flags.has(na_asm_no_reguse))
        add_routine_flag(rf_asm_statement);
    return nullptr;
}

NodePtr tasmnode::first_pass()
{
    expected_location = LOC_VOID;
    return nullptr;
}

void tasmnode::copy_fields(const tnode& source)
{
    tnode::copy_fields(source);
    const auto& original = as<tasmnode>(source);
    used_int_registers = original.used_int_registers;
    used_fpu_registers = original.used_fpu_registers;
    if (original.code) {
        code = std::make_unique<TAsmList>();
        code->concat_list_copy(*original.code);
    }
}

void tasmnode::transfer(NodeArchive& archive)
{
    tnode::transfer(archive);
    if (flags.has(na_asm_no_reguse))
        return;
    if (archive.action == NodeArchive::writing) {
        for (tai& item : *code)
            write_tai_to_unit(*archive.file, &item);
        write_tai_to_unit(*archive.file, nullptr);
    } else if (archive.action == NodeArchive::reading) {
        code = std::make_unique<TAsmList>();
        while (TaiPtr item = load_tai_from_unit(*archive.file))
            code->concat(std::move(item));
    }
}

namespace {

bool holds(const tstatementnode* statement, tnodekind kind)
{
    return statement && statement->left && statement->left->kind == kind;
}

bool has_value(const tnode& node)
{
    return node.result_def && !is_void_def(node.result_def);
}

bool is_constructor_call(const tnode& node)
{
    const tabstractprocdef* routine = node.kind == calln ? as<tcallnode>(node).routine : nullptr;
    return routine && routine->proc_kind == pk_constructor;
}

bool is_call_with_used_result(const tnode& node)
{
    return node.kind == calln && as<tcallnode>(node).call_flags.has(cnf_result_used);
}

// Without extended syntax a function result may not be thrown away.
bool discards_function_result(const tnode& node)
{
    if (node.kind != calln || !has_value(node) || is_call_with_used_result(node))
        return false;
    return !is_constructor_call(node) || !is_object(as<tprocdef>(as<tcallnode>(node).routine)->owner_class);
}

} // namespace

tstatementnode::~tstatementnode()
{
    while (right && right->kind == statementn) // a damaged unit file can end the list with something else
        right = std::move(next()->right);
}

NodePtr tstatementnode::typecheck()
{
    result_def = void_def;
    for (tstatementnode* link = this; link && !codegen_error_flag; link = link->next()) {
        if (!link->left)
            continue;
        typecheck_node(link->left);
        const tnode& statement = *link->left;
        if (!active_settings.has(ms_extended_syntax) && has_value(statement) && !is_call_with_used_result(statement) &&
            !is_constructor_call(statement))
            emit_codegen_message_at(link->position, msg::illegal_expression);
    }
    return nullptr;
}

NodePtr tstatementnode::first_pass()
{
    for (tstatementnode* link = this; link && !codegen_error_flag; link = link->next()) {
        if (!link->left)
            continue;
        first_pass_node(link->left);
        link->expected_location = link->left->expected_location;
    }
    return nullptr;
}

NodePtr tstatementnode::fold_to_simpler()
{
    while (holds(next(), nothingn))
        right = std::move(next()->right);
    if (holds(this, nothingn) && right)
        return std::move(right);
    if (!holds(this, blockn))
        return nullptr;

    auto* block = as<tblocknode>(left);
    if (!block->first() || block->first()->right)
        return nullptr;
    // An exit in an inlined body jumps to the end of its block.
    if (block->flags.has(na_inline_body) && any_node(left, [](const tnode& node) { return node.kind == exitn; }))
        return nullptr;
    block->first()->right = std::move(right);
    return std::move(block->left);
}

void tstatementnode::copy_fields(const tnode& source)
{
    tunarynode::copy_fields(source);
    tstatementnode* last = this;
    for (const tstatementnode* link = as<tstatementnode>(source).next(); link; link = link->next()) {
        append_statement(last, nullptr);
        last->tunarynode::copy_fields(*link);
    }
}

bool tstatementnode::compare_fields(const tnode& other) const
{
    const tstatementnode* mine = this;
    const tstatementnode* theirs = &as<tstatementnode>(other);
    for (; mine && theirs; mine = mine->next(), theirs = theirs->next())
        if (!nodes_equal(mine->left, theirs->left))
            return false;
    return !mine && !theirs;
}

// The archive itself goes on to the next link.
void tstatementnode::transfer(NodeArchive& archive)
{
    tunarynode::transfer(archive); // NOLINT(bugprone-parent-virtual-call)
}

void tstatementnode::print_tree(NodePrinter& out) const
{
    out.list(*this);
}

// The error flag is cleared for each statement so that each reports its own first error.
NodePtr tblocknode::typecheck()
{
    result_def = void_def;
    for (tstatementnode* link = first(); link; link = link->next()) {
        if (!link->left)
            continue;
        typecheck_node_has_error(link->left);
        if (!active_settings.has(ms_extended_syntax) && discards_function_result(*link->left))
            emit_codegen_message_at(link->left->position, msg::illegal_expression);
        result_def = link->left->result_def;
    }
    return nullptr;
}

NodePtr tblocknode::first_pass()
{
    expected_location = LOC_VOID;
    for (tstatementnode* link = first(); link; link = link->next()) {
        if (!link->left)
            continue;
        first_pass_node_has_error(link->left);
        expected_location = link->expected_location = link->left->expected_location;
    }
    return nullptr;
}

NodePtr tblocknode::fold_to_simpler()
{
    if (!holds(first(), blockn) || first()->right)
        return nullptr;
    NodePtr inner = std::move(first()->left);
    if (flags.has(na_inline_body))
        inner->flags.add(na_inline_body);
    // The block may have been retyped in place.
    if (has_value(*this) && has_value(*inner))
        inner->result_def = result_def;
    return inner;
}

Owned<tblocknode> create_statement_block(tstatementnode*& last)
{
    auto statement = tstatementnode::create(tnothingnode::create());
    last = statement.get();
    return tblocknode::create(std::move(statement));
}

void append_statement(tstatementnode*& last, NodePtr node)
{
    if (last->right)
        report_internal_error(200204201);
    last->right = tstatementnode::create(std::move(node));
    last = last->next();
}

tstatementnode* find_last_statement(const tblocknode& block)
{
    tstatementnode* last = block.first();
    while (last && last->right)
        last = last->next();
    return last;
}
