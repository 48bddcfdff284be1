// Naming things and storing into them: the load of a symbol, the assignment, a type used as an expression, and the
// address of a type's run-time information.
#pragma once

#include "nodes/node.h"
#include "symbols/def.h"

class TSymtable;
class tprocdef;
class tsym;

// A variable, parameter, routine, resource string or label. left supplies self for a method, or the frame pointer
// for a variable of an enclosing routine.
class tloadnode : public tunarynode {
public:
    tsym* symbol = nullptr;
    TSymtable* table = nullptr;  // where the symbol was found
    tprocdef* routine = nullptr; // the overload meant, for a routine symbol

    static Owned<tloadnode> create(tsym* symbol, TSymtable* table);
    static Owned<tloadnode> create(tsym* symbol); // in the symbol's own table
    static Owned<tloadnode> create_with_procdef(tsym* symbol, TSymtable* table, tprocdef* routine);

    void set_self_expression(NodePtr expression);
    void set_procdef(tprocdef* overload);
    bool is_by_reference_parameter_load() const;

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void flag_as_write_target() override { flags.add(na_write_target); }
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void transfer(NodeArchive& archive) override;
    void print_node_data(NodePrinter& out) const override;

private:
    void typecheck_static_variable();
    void typecheck_frame_variable();
    void first_pass_variable();

    tunitref symbol_ref{};
    tunitref routine_ref{};
};

// The symbol that `node` loads, or null if it is not a load.
inline tsym* loaded_symbol(NodeView node)
{
    return node->kind == loadn ? as<tloadnode>(*node).symbol : nullptr;
}

// left: destination, right: source.
class tassignmentnode : public tbinarynode {
public:
    static Owned<tassignmentnode> create(NodePtr destination, NodePtr source);

    NodePtr typecheck() override;
    NodePtr first_pass() override;

private:
    void convert_to_shortstring();
    NodePtr take_destination();
    NodePtr lower_to_helper_call();
};

// The assignment whose source is in its first pass. A call or concatenation that finds itself to be that source may
// store straight into the destination, and then sets na_assigns_itself on the assignment.
extern tassignmentnode* current_assignment_node;

class ttypenode : public tnode {
public:
    tdef* def = nullptr;
    bool allowed = false; // set by the nodes that accept a type here

    static Owned<ttypenode> create(tdef* def);

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void transfer(NodeArchive& archive) override;

private:
    tunitref def_ref{};
};

enum RttiDataKind : uint8_t { rdk_table, rdk_ordinal_to_name, rdk_name_to_ordinal };

class trttinode : public tnode {
public:
    tdef* def = nullptr;
    RttiKind rtti_kind{};
    RttiDataKind data_kind = rdk_table;

    static Owned<trttinode> create(tdef* def, RttiKind rtti_kind, RttiDataKind data_kind = rdk_table);

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void transfer(NodeArchive& archive) override;

private:
    tunitref def_ref{};
};

// What the run-time helpers take as "type information".
NodePtr init_rtti_address(tdef* def);
NodePtr full_rtti_address(tdef* def, RttiDataKind data_kind = rdk_table);
