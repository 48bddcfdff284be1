// Loops, conditionals, jumps and exception handling.
#pragma once

#include "nodes/node.h"

class TAsmLabel;
class TSymtable;
class tlabelnode;
class tlabelsym;

// Every try statement of a module gets a number, so that a goto into or out of one can be refused.
extern int32_t exception_block_count;
extern int32_t current_exception_block;

// What a label node shares with its symbol and the gotos that aim at it. Gotos may come before the label, and
// folding may remove it, so none of them points at the node itself.
struct LabelRecord {
    tlabelnode* node = nullptr; // null while the label is not placed, and once it has been removed
    int32_t exception_block = 0;
    TAsmLabel* asm_label = nullptr; // made by code generation on first request
};
using Label = std::shared_ptr<LabelRecord>;

const Label& label_of_symbol(tlabelsym& symbol);

enum ForDirection : uint8_t { for_to, for_downto };

enum tloopoption : uint8_t {
    loop_downto = 0,
    loop_test_first = 2, // the condition is tested before the first round
    loop_negated = 3     // the loop runs while the condition is false
};

// The base of the statements with up to four children.
class tloopnode : public tbinarynode {
public:
    NodePtr third;
    NodePtr fourth;
    enum_set<tloopoption> loop_flags;

    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void transfer(NodeArchive& archive) override;
    void print_node_data(NodePrinter& out) const override;
    void start(tnodekind node_kind, NodePtr first, NodePtr second, NodePtr third_child = nullptr,
               NodePtr fourth_child = nullptr);
};

// left: condition, right: body.
class twhilerepeatnode : public tloopnode {
public:
    // `while` tests first, `repeat` runs while its condition is false: {loop_test_first} and {loop_negated}.
    static Owned<twhilerepeatnode> create(NodePtr condition, NodePtr body, enum_set<tloopoption> options);
    NodePtr typecheck() override;
    NodePtr first_pass() override;
};

// left: condition, right: then-branch, third: else-branch. Either branch may be missing.
class tifnode : public tloopnode {
public:
    static Owned<tifnode> create(NodePtr condition, NodePtr then_branch, NodePtr else_branch = nullptr)
    {
        return new_node<tifnode>(ifn, std::move(condition), std::move(then_branch), std::move(else_branch));
    }
    NodePtr typecheck() override;
    NodePtr first_pass() override;
    NodePtr fold_to_simpler() override { return select_constant_branch(unreachable_silent); }

private:
    // The branch that a condition constant as written leaves out deserves a warning; one that folding left out
    // does not.
    enum UnreachableCode : uint8_t { unreachable_silent, unreachable_warned };
    NodePtr select_constant_branch(UnreachableCode unreachable);
};

// left: loop variable, right: start value, third: end value, fourth: body.
class tfornode : public tloopnode {
public:
    Label entry_label; // set when an unrolled body has to be entered in its middle

    static Owned<tfornode> create(NodePtr variable, NodePtr start, NodePtr end, NodePtr body, ForDirection direction);
    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void copy_fields(const tnode& source) override;
};

// left: the value to return, if any; the type check turns it into an assignment to the result.
class texitnode : public tunarynode {
public:
    static Owned<texitnode> create(NodePtr value = nullptr) { return new_node<texitnode>(exitn, std::move(value)); }
    NodePtr typecheck() override;
    NodePtr first_pass() override;
};

class tbreaknode : public tnode {
public:
    static Owned<tbreaknode> create() { return new_node<tbreaknode>(breakn); }
    NodePtr typecheck() override;
    NodePtr first_pass() override;
};

class tcontinuenode : public tnode {
public:
    static Owned<tcontinuenode> create() { return new_node<tcontinuenode>(continuen); }
    NodePtr typecheck() override;
    NodePtr first_pass() override;
};

class tgotonode : public tnode {
public:
    tlabelsym* label_symbol = nullptr; // null for a label made by the compiler
    Label label;
    int32_t exception_block = 0;

    static Owned<tgotonode> create(tlabelsym* symbol);
    static Owned<tgotonode> create_to(Label label);
    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& /*other*/) const override { return false; }
};

// left: the labelled statement.
class tlabelnode : public tunarynode {
public:
    tlabelsym* label_symbol = nullptr; // null for a label made by the compiler
    Label label;

    static Owned<tlabelnode> create(NodePtr statement, tlabelsym* symbol);
    ~tlabelnode() override;

    void place(Label record, int32_t exception_block);

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& /*other*/) const override { return false; }
    void transfer(NodeArchive& archive) override;
};

// left: the exception object (missing for a re-raise), right: its address, third: its frame.
class traisenode : public ttertiarynode {
public:
    static Owned<traisenode> create(NodePtr exception, NodePtr address, NodePtr frame)
    {
        return new_node<traisenode>(raisen, std::move(exception), std::move(address), std::move(frame));
    }
    NodePtr typecheck() override;
    NodePtr first_pass() override;
};

// left: protected block, right: the first handler, third: else-part.
class ttryexceptnode : public tloopnode {
public:
    static Owned<ttryexceptnode> create(NodePtr block, NodePtr handlers, NodePtr else_part)
    {
        return new_node<ttryexceptnode>(tryexceptn, std::move(block), std::move(handlers), std::move(else_part));
    }
    NodePtr typecheck() override;
    NodePtr first_pass() override;
};

// left: protected block, right: finally block, third: what an implicit frame runs in addition after an exception.
class ttryfinallynode : public tloopnode {
public:
    bool implicit_frame = false; // put around a routine's body to finalise its managed variables

    static Owned<ttryfinallynode> create(NodePtr block, NodePtr finally_block);
    static Owned<ttryfinallynode> create_implicit(NodePtr block, NodePtr finally_block, NodePtr extra);
    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void copy_fields(const tnode& source) override;
};

// One "on E: T do" handler of a try statement.
class tonnode : public tbinarynode {
public:
    TSymtable* handler_table = nullptr; // holds the exception variable
    tdef* exception_class = nullptr;

    static Owned<tonnode> create(NodePtr statement, NodePtr next = nullptr)
    {
        return new_node<tonnode>(onn, std::move(next), std::move(statement));
    }
    NodePtr& next_handler() { return left; }
    NodePtr& statement() { return right; }

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& /*other*/) const override { return false; }
};
