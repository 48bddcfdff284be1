// Calls of routines, methods, procedure variables and run-time helpers.
//
// The type check chooses the overload, adds default parameters and placeholders for the hidden ones, and converts
// the arguments. The first pass gives the placeholders their values and decides where the result goes; then the
// call is either expanded inline or its parameters are put into the order of evaluation.
//
// A parameter chain holds the LAST argument first. Build one with make_parameters, which takes source order.
#pragma once

#include "nodes/node.h"

#include <string>
#include <vector>

class TSymtable;
class tabstractprocdef;
class tparavarsym;
class tprocsym;

enum CallParameterFlag : uint8_t {
    cpf_format, // the width or precision of a Write or Str argument
    cpf_varargs // passed as a C-style variable argument
};

// left: the value, right: the parameter before this one, third: the name of a named argument of a dispatch call.
// These nodes are never passed on their own; the call drives the whole chain.
class tcallparanode : public ttertiarynode {
public:
    enum_set<CallParameterFlag> parameter_flags;
    tparavarsym* symbol = nullptr; // null until the call has been resolved

    static Owned<tcallparanode> create(NodePtr value, NodePtr next = nullptr);

    tcallparanode* next() const { return as<tcallparanode>(right); }

    // These three work on the chain that starts here.
    void typecheck_parameters();
    void convert_parameters();
    void first_pass_parameters();

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void transfer(NodeArchive& archive) override;
    void print_tree(NodePrinter& out) const override;
};

// True while an argument is type-checked, when [a, b] may still be an open array.
extern bool in_parameter_typecheck;

NodePtr reverse_parameter_chain(NodePtr chain);
int count_parameters(const tcallparanode* chain);

// Where a misaligned word cannot be loaded: whether `callee`, given the address of `place` for a parameter of type
// `type`, may load a word from it that is not aligned. An inline routine works on the place itself.
bool is_misaligned_for_callee(NodeView place, const tdef& type, const tabstractprocdef& callee);
// Refuses a misaligned place for a parameter that the callee may change, and copies one that it reads by address.
// False after the refusal.
bool align_misaligned_argument(NodePtr& value, const tparavarsym& parameter, const tabstractprocdef& callee);

// A chain of the given values in source order; null for none.
template <class... Values>
NodePtr make_parameters(Values&&... values)
{
    NodePtr chain;
    ((chain = tcallparanode::create(std::forward<Values>(values), std::move(chain))), ...);
    return chain;
}

enum tcallnodeflag : uint8_t {
    cnf_result_def_given, // forced_result_def is the type of the call
    cnf_result_used,      // cleared for a call that is a statement
    cnf_inline,
    cnf_inherited_call,
    cnf_anonymous_inherited, // "inherited" without a name
    cnf_new_instance,        // the constructor call of New
    cnf_dispose_instance,    // the destructor call of Dispose
    cnf_implicit_member,     // through the implied self: a constructor or destructor acts as a plain method
    cnf_varargs,
    cnf_failed_construction // the destructor call after a constructor has failed
};
using CallNodeFlags = enum_set<tcallnodeflag>;

// left: the parameter chain, right: the procedure variable, if it is one that is called.
class tcallnode : public tbinarynode {
public:
    tprocsym* routine_symbol = nullptr;  // null for a procedure variable
    TSymtable* table = nullptr;          // where the symbol was found
    tabstractprocdef* routine = nullptr; // the chosen overload, or the type of the procedure variable
    tdef* forced_result_def = nullptr;
    CallNodeFlags call_flags;

    NodePtr method_pointer;     // supplies self: an instance, a class reference or a type node
    NodePtr init_block;         // runs before the call
    NodePtr cleanup_block;      // runs after it
    NodePtr result_destination; // where a result that needs memory goes, unless a hidden parameter has taken it

    std::vector<tparavarsym*>
        varargs_symbols; // for the arguments beyond the declared ones, in source order; copies share them
    int32_t pushed_parameter_size = 0;

    static Owned<tcallnode> create(NodePtr parameters, tprocsym* symbol, TSymtable* table,
                                   NodePtr method_pointer = nullptr, CallNodeFlags flags = {});
    static Owned<tcallnode> create_procvar_call(NodePtr parameters, NodePtr procvar);

    tcallparanode* parameters() const { return as<tcallparanode>(left); }
    int count_visible_parameters() const;

    void add_init_statement(NodePtr statement);
    void add_cleanup_statement(NodePtr statement);
    // Makes sure that copies of `expression` do not evaluate it again.
    void make_temp_if_complex(NodePtr& expression);
    // The hidden high argument for `value`, which may be rewritten on the way.
    NodePtr create_high_value(NodePtr& value, tdef* parameter_def);

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void transfer(NodeArchive& archive) override;
    void print_node_data(NodePrinter& out) const override;

private:
    bool check_procvar_arguments();
    bool resolve_overload(NodePtr& replacement);
    NodePtr replace_unmatched_call();
    void add_default_parameters();
    NodePtr replace_by_intrinsic();
    tdef* choose_result_def() const;
    NodePtr check_method_call();
    void mark_method_pointer_used() const;
    void mark_varargs(int given_count);
    void expand_array_of_const();
    void bind_parameters();
    NodePtr lower_to_dispatch();

    bool may_store_result_into(tnode& destination);
    void choose_result_destination();
    NodePtr hidden_value(const tparavarsym& parameter);
    NodePtr self_value() const;
    NodePtr vmt_value() const;
    void prepare_for_code_generation();
    void order_parameters();
    tlocationkind expected_result_location() const;

    void relink_parameters();

    tunitref routine_symbol_ref{};
    tunitref routine_ref{};
};

// The call whose type check is running.
extern tcallnode* current_call_node;

// A call of a run-time routine of the system unit. A missing one is fatal.
Owned<tcallnode> create_helper_call(std::string_view name, NodePtr parameters);
Owned<tcallnode> create_helper_call_with_result(std::string_view name, NodePtr parameters, tdef* result_def);

// The same with the arguments in the order of the routine's declaration.
template <class... Values>
Owned<tcallnode> helper_call(std::string_view name, Values&&... values)
{
    return create_helper_call(name, make_parameters(std::forward<Values>(values)...));
}

struct DispatchOptions {
    bool result_wanted = false;
    bool is_property_store = false; // the value is the last argument
    uint32_t dispatch_id = 0;       // for a dispatch interface
    std::string method_name;        // for a variant
};

// A late-bound call through a variant or a dispatch interface, as a block.
NodePtr create_dispatch_call(NodePtr self, NodePtr parameters, const DispatchOptions& options);
