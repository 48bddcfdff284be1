// Set elements, ranges, the "in" operator and the case statement.
#pragma once

#include "nodes/node.h"
#include "symbols/constint.h"

#include <vector>

class TAsmLabel;

// A non-constant element of a set constructor, or with right a range of elements.
class tsetelementnode : public tbinarynode {
public:
    static Owned<tsetelementnode> create(NodePtr low, NodePtr high = nullptr)
    {
        return new_node<tsetelementnode>(setelementn, std::move(low), std::move(high));
    }
    NodePtr typecheck() override;
    NodePtr first_pass() override;
};

// left..right
class trangenode : public tbinarynode {
public:
    static Owned<trangenode> create(NodePtr low, NodePtr high)
    {
        return new_node<trangenode>(rangen, std::move(low), std::move(high));
    }
    NodePtr typecheck() override;
    NodePtr first_pass() override;
};

// left in right
class tinnode : public tbinopnode {
public:
    static Owned<tinnode> create(NodePtr element, NodePtr set)
    {
        return new_node<tinnode>(inn, std::move(element), std::move(set));
    }
    NodePtr typecheck() override;
    NodePtr first_pass() override;
    NodePtr fold_to_simpler() override;

private:
    bool typecheck_set();
    void convert_element();
    NodePtr test_wide_element();
    NodePtr fold_membership() const;
};

struct CaseLabel {
    tconstint low;
    tconstint high;
    uint32_t block = 0; // index into tcasenode::blocks

    bool operator==(const CaseLabel&) const = default;
};

struct CaseBlock {
    NodePtr statement;
    TAsmLabel* asm_label = nullptr; // only during code generation
};

// left: the selector.
class tcasenode : public tunarynode {
public:
    // Ascending and disjoint. Any span of it is a balanced search tree with its middle label as the root, however the
    // labels were ordered in the source.
    std::vector<CaseLabel> labels;
    std::vector<CaseBlock> blocks;
    NodePtr else_block;

    static Owned<tcasenode> create(NodePtr selector) { return new_node<tcasenode>(casen, std::move(selector)); }

    // Joins the label to adjacent ones of the same block; reports and drops a label that overlaps another.
    void add_case_label(uint32_t block, tconstint low, tconstint high);
    void add_block(uint32_t index, NodePtr statement);

    size_t count_labels() const { return labels.size(); }
    const tconstint& get_lowest_label() const { return labels.front().low; }
    const tconstint& get_highest_label() const { return labels.back().high; }

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void transfer(NodeArchive& archive) override;

private:
    void expect_labels_in_order(NodeArchive& archive) const;
};
