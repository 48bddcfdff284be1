// The node base classes: construction, copying and comparison.
#include "nodes/node.h"

#include "base/messages.h"
#include "nodes/flow_nodes.h"
#include "nodes/node_archive.h"
#include "nodes/node_printer.h"
#include "nodes/optimise/data_flow.h"
#include "nodes/tree_walk.h"
#include "symbols/def_utils.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>
#include <vector>

void tnode::start(tnodekind node_kind)
{
    kind = node_kind;
    block_kind = parser_block_kind;
    position = active_file_position;
    local_switches = active_settings.local_switches;
}

void tnode::generate_code()
{
    report_internal_error(200108301);
}

NodePtr tnode::duplicate() const
{
    NodePtr copy = new_instance();
    copy->copy_fields(*this);
    return copy;
}

void tnode::copy_fields(const tnode& source)
{
    kind = source.kind;
    expected_location = source.expected_location;
    location = source.location;
    flags = source.flags;
    result_def = source.result_def;
    position = source.position;
    local_switches = source.local_switches;
}

void tnode::transfer(NodeArchive& archive)
{
    archive.enumeration(block_kind, blk_specialize);
    archive.position(position);
    archive.small_set(local_switches);
    archive.def(result_def, result_ref);
    archive.small_set(flags);
}

void tnode::set_parent_links()
{
    // Statement lists make a tree as deep as its routine is long, so the walk keeps its own stack.
    std::vector<tnode*> pending{this};
    while (!pending.empty()) {
        tnode* const holder = pending.back();
        pending.pop_back();
        for (tnode* child : structural_children_of(*holder)) {
            if (child) {
                child->parent = holder;
                pending.push_back(child);
            }
        }
    }
}

bool tnode::is_child(const tnode* node) const
{
    const std::array<tnode*, 3> children = structural_children_of(*this);
    return node && std::find(children.begin(), children.end(), node) != children.end();
}

std::array<tnode*, 3> structural_children_of(const tnode& node)
{
    return {node.arity >= 1 ? as<tunarynode>(node).left.get() : nullptr,
            node.arity >= 2 ? as<tbinarynode>(node).right.get() : nullptr,
            node.arity >= 3 ? as<ttertiarynode>(node).third.get() : nullptr};
}

void tnode::OptimizerInfoDeleter::operator()(tnodeoptinfo* info) const
{
    std::default_delete<tnodeoptinfo>()(info);
}

tnodeoptinfo& tnode::get_optimizer_info()
{
    if (!optimizer_info)
        optimizer_info.reset(std::make_unique<tnodeoptinfo>().release());
    return *optimizer_info;
}

void tunarynode::start(tnodekind node_kind, NodePtr left_child)
{
    tnode::start(node_kind);
    left = std::move(left_child);
}

void tunarynode::copy_fields(const tnode& source)
{
    tnode::copy_fields(source);
    left = duplicate_or_null(as<tunarynode>(source).left);
}

bool tunarynode::compare_fields(const tnode& other) const
{
    return nodes_equal(left, as<tunarynode>(other).left);
}

void tunarynode::transfer(NodeArchive& archive)
{
    tnode::transfer(archive);
    archive.node(left);
}

void tunarynode::print_node_data(NodePrinter& out) const
{
    out.tree(left);
}

void tbinarynode::start(tnodekind node_kind, NodePtr left_child, NodePtr right_child)
{
    tunarynode::start(node_kind, std::move(left_child));
    right = std::move(right_child);
}

void tbinarynode::swap_left_right()
{
    left.swap(right);
    toggle_node_flag(na_swapped);
}

void tbinarynode::copy_fields(const tnode& source)
{
    tunarynode::copy_fields(source);
    right = duplicate_or_null(as<tbinarynode>(source).right);
}

bool tbinarynode::compare_fields(const tnode& other) const
{
    return tunarynode::compare_fields(other) && nodes_equal(right, as<tbinarynode>(other).right);
}

void tbinarynode::transfer(NodeArchive& archive)
{
    tunarynode::transfer(archive);
    archive.node(right);
}

void tbinarynode::print_node_data(NodePrinter& out) const
{
    tunarynode::print_node_data(out);
    out.tree(right);
}

void ttertiarynode::start(tnodekind node_kind, NodePtr left_child, NodePtr right_child, NodePtr third_child)
{
    tbinarynode::start(node_kind, std::move(left_child), std::move(right_child));
    third = std::move(third_child);
}

void ttertiarynode::copy_fields(const tnode& source)
{
    tbinarynode::copy_fields(source);
    third = duplicate_or_null(as<ttertiarynode>(source).third);
}

bool ttertiarynode::compare_fields(const tnode& other) const
{
    return tbinarynode::compare_fields(other) && nodes_equal(third, as<ttertiarynode>(other).third);
}

void ttertiarynode::transfer(NodeArchive& archive)
{
    tbinarynode::transfer(archive);
    archive.node(third);
}

void ttertiarynode::print_node_data(NodePrinter& out) const
{
    tbinarynode::print_node_data(out);
    out.tree(third);
}

bool tbinopnode::compare_fields(const tnode& other) const
{
    if (tbinarynode::compare_fields(other))
        return true;
    const auto& operation = as<tbinopnode>(other);
    return flags.has(na_exchangeable) && nodes_equal(left, operation.right) && nodes_equal(right, operation.left);
}

bool nodes_equal(const tnode* a, const tnode* b)
{
    if (!a || !b)
        return a == b;
    return a->kind == b->kind && typeid(*a) == typeid(*b) && a->flags.has(na_error) == b->flags.has(na_error) &&
           a->compare_fields(*b);
}

// duplicate() leaves a copied label sharing the record of its original.
NodePtr get_tree_copy(const tnode& tree)
{
    NodePtr copy = tree.duplicate();

    std::unordered_map<Label, Label> copied_labels;
    foreach_node(copy, [&](NodePtr& node) {
        if (node->kind != labeln)
            return;
        auto* label = as<tlabelnode>(node);
        const Label original = label->label;
        label->place(std::make_shared<LabelRecord>(), original->exception_block);
        copied_labels[original] = label->label;
    });
    if (copied_labels.empty())
        return copy;

    foreach_node(copy, [&](NodePtr& node) {
        if (!node->is(goton, forn))
            return;
        Label& target = node->kind == goton ? as<tgotonode>(node)->label : as<tfornode>(node)->entry_label;
        if (const auto found = copied_labels.find(target); found != copied_labels.end())
            target = found->second;
    });
    return copy;
}
