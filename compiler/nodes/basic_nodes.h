// What statement trees are made of: statement lists and their blocks, the empty statement, inline assembler, and
// the stand-in for an expression that could not be built.
#pragma once

#include "nodes/node.h"

class TAsmList;
class tai;

class tnothingnode : public tnode {
public:
    static Owned<tnothingnode> create() { return new_node<tnothingnode>(nothingn); }
    NodePtr typecheck() override;
    NodePtr first_pass() override;
};

class terrornode : public tnode {
public:
    static Owned<terrornode> create() { return new_node<terrornode>(errorn); }
    NodePtr typecheck() override;
    NodePtr first_pass() override;
};

class tasmnode : public tnode {
public:
    Owned<TAsmList> code;         // null for a position marker
    tai* code_position = nullptr; // where a position marker was generated
    // The registers that the block changes; code generation keeps them free around it.
    RegisterSet used_int_registers;
    RegisterSet used_fpu_registers;

    static Owned<tasmnode> create(Owned<TAsmList> code);
    static Owned<tasmnode> create_position_marker();
    tasmnode();
    ~tasmnode() override;

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& /*other*/) const override { return false; }
    void transfer(NodeArchive& archive) override;
};

// One link of a statement list: left is the statement, right the next link. Lists get as long as a routine, so
// every operation here runs along them in a loop.
class tstatementnode : public tbinarynode {
public:
    static Owned<tstatementnode> create(NodePtr statement, NodePtr next = nullptr)
    {
        return new_node<tstatementnode>(statementn, std::move(statement), std::move(next));
    }
    ~tstatementnode() override;

    tstatementnode* next() const { return as<tstatementnode>(right); }

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    NodePtr fold_to_simpler() override;
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void transfer(NodeArchive& archive) override;
    void print_tree(NodePrinter& out) const override;
};

// A statement list. It has the type and value of its last statement, which lets an expression be lowered to one.
class tblocknode : public tunarynode {
public:
    static Owned<tblocknode> create(NodePtr first_statement)
    {
        return new_node<tblocknode>(blockn, std::move(first_statement));
    }

    tstatementnode* first() const { return as<tstatementnode>(left); }

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    NodePtr fold_to_simpler() override;
};

// A block with one empty statement; `last` becomes its append point. Simplification frees statements, so an append
// point must not be kept across a pass.
Owned<tblocknode> create_statement_block(tstatementnode*& last);
void append_statement(tstatementnode*& last, NodePtr node);
tstatementnode* find_last_statement(const tblocknode& block); // null for an empty block
