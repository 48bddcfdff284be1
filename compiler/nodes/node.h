// The tree that holds every expression and statement of a routine.
//
// Ownership. A node owns its children through NodePtr and borrows definitions and symbols. A pass never replaces
// the node it runs on: it returns the replacement (null for "I stay") and the driver in passes.h installs it.
// Passes move children out, so any child may be null in a node that is about to be dropped. A call that takes a
// NodePtr& invalidates raw pointers into that slot.
//
// Creation. The classes in this folder know nothing of machine code; the code generator and the ARM back end
// derive from them. So a node is never constructed by name. Each class has static create functions that start
// from new_node<T>(), which makes an instance of the class last registered for T:
//
//     class texitnode : public tunarynode {
//     public:
//         static Owned<texitnode> create(NodePtr value) { return new_node<texitnode>(exitn, std::move(value)); }
//         NodePtr typecheck() override;
//         NodePtr first_pass() override;
//     };
//
//     class tcgexitnode : public texitnode { void generate_code() override; };
//     register_node_class<texitnode, tcgexitnode>();
//
// Node classes have no constructors; fields take default member initialisers. A class with fields of its own
// overrides copy_fields, compare_fields and transfer, each of which first calls its parent's.
#pragma once

#include "base/cast.h"
#include "base/enum_set.h"
#include "base/position.h"
#include "base/settings.h"
#include "scanner/parse_context.h"
#include "symbols/def_utils.h"
#include "symbols/location.h"
#include "symbols/node_kind.h"
#include "symbols/unitref.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

class tdef;
class tnode;
class NodeArchive;
class NodePrinter;
struct tnodeoptinfo;

template <class T>
using Owned = std::unique_ptr<T>;
using NodePtr = Owned<tnode>;

// The bit numbers are stored in unit files.
enum tnodeattribute : uint8_t {
    na_exchangeable, // the operands of this operator may be exchanged
    na_swapped,      // they have been, so a comparison must reverse its condition
    na_error,        // a pass failed on this node or below it
    na_first_pass_done,
    na_write_target,          // the node is written to
    na_result_destination,    // a call stores its result here
    na_property_access,       // made from a property
    na_misaligned,            // a dereference of the address of something inside a packed record
    na_typed_address,         // address-of gives a typed pointer
    na_internal_deref,        // a dereference that is not in the source, so the pointer is not checked
    na_bracket_index,         // the index counts bytes
    na_pointer_index,         // a pointer is indexed as an array
    na_unique_index,          // an index on the path to an assignment target: strings are made unique first
    na_variable_cast,         // a conversion written where a variable is expected
    na_self_load,             // loads the hidden self parameter
    na_self_as_pointer,       // loads an object's self as a pointer to the object
    na_direct_method_address, // a method reached through "inherited": its address does not come from the VMT
    na_tailrec_param,         // a parameter store made for tail recursion, allowed even for const parameters
    na_short_circuit = 20,    // made from "|" or "&": short-circuit whatever $B says
    na_assigns_itself,        // the right side of this assignment stores into the destination itself
    na_arrayofconst_value,    // an array constructor passed as array of const
    na_openarray_value,       // an array constructor passed as another open array
    na_explicit,              // a conversion written in the source
    na_internal,              // a conversion made by the compiler: no hints, warnings or checks
    na_procvar_cast,          // a conversion made by address-of
    na_const_intrinsic,       // an intrinsic that exists to be folded
    na_asm_no_reguse,         // an asm node that only marks a position in the code
    na_inline_body            // the block is the body of an inline routine and has its own exit label
};

class tnode {
public:
    static constexpr uint8_t structural_children = 0;

    tnodekind kind = emptynode;
    tblocktype block_kind = blk_none;              // the kind of block being parsed when the node was made
    tlocationkind expected_location = LOC_INVALID; // where the first pass says the value will be
    uint8_t arity = 0;                             // how many of left, right and third the class has
    enum_set<tnodeattribute> flags;
    tdef* result_def = nullptr; // null until type-checked; void for a statement
    tfileposition position{};
    LocalSwitchSet local_switches;
    tvaluelocation location{}; // where code generation left the value
    tnode* parent = nullptr;   // the holder, once set_parent_links has run over it; a copy starts without
    // What count_fpu_registers_needed found, since code generation asks it again at every operator above.
    // A copy starts without, as its children may still change.
    mutable int32_t counted_fpu_registers = fpu_registers_not_counted;
    static constexpr int32_t fpu_registers_not_counted = -1;

    // Both inline, as a routine makes and drops its nodes by the hundred thousand. Only the optimiser's record needs
    // its complete type to be dropped, and its deleter is defined where it has that.
    tnode() = default;
    tnode(const tnode&) = delete;
    tnode& operator=(const tnode&) = delete;
    virtual ~tnode() = default;

    // The passes. Call them through the drivers in passes.h, never directly.
    virtual NodePtr typecheck() = 0;
    virtual NodePtr first_pass() = 0;
    virtual NodePtr fold_to_simpler() { return nullptr; }
    virtual void generate_code(); // an internal error for the classes that never reach code generation

    virtual void flag_as_write_target() {}
    // The node that this expression denotes once conversions that change nothing are looked through.
    virtual tnode* actual_target() { return this; }

    // A deep copy that keeps the class, the result type and the flags, and so counts as passed if this one does.
    // Copy whole statements with get_tree_copy, which also gives them labels of their own.
    NodePtr duplicate() const;
    // Both are only given a node of the same class.
    virtual void copy_fields(const tnode& source);
    virtual bool compare_fields(const tnode& /*other*/) const { return true; }

    // Lists the stored fields once for all that happens to a tree in a unit file; see node_archive.h.
    virtual void transfer(NodeArchive& archive);
    void write_to_unit_file(NodeArchive& archive) { transfer(archive); }
    // The load constructor: a node of the class that loads `kind`, with the fields of the record being read.
    static NodePtr create_from_unit_file(tnodekind kind, NodeArchive& archive);

    virtual void print_node_info(NodePrinter& out) const; // the head line, without its line end
    virtual void print_node_data(NodePrinter& /*out*/) const {}
    virtual void print_tree(NodePrinter& out) const;

    template <class... Kinds>
    bool is(Kinds... kinds) const
    {
        return ((kind == kinds) || ...);
    }
    void toggle_node_flag(tnodeattribute flag) { flags.set(flag, !flags.has(flag)); }
    // Points the parent link of every node below this one at the node that holds it as left, right or third.
    void set_parent_links();
    // Whether `node` is this one's left, right or third.
    bool is_child(const tnode* node) const;
    tnodeoptinfo& get_optimizer_info();

    // Used by new_node: takes position, switches and block kind from the parser's current state.
    void start(tnodekind node_kind);

private:
    virtual NodePtr new_instance() const = 0;

    struct OptimizerInfoDeleter {
        void operator()(tnodeoptinfo* info) const;
    };

    tunitref result_ref{};
    std::unique_ptr<tnodeoptinfo, OptimizerInfoDeleter> optimizer_info;
};

class tunarynode : public tnode {
public:
    static constexpr uint8_t structural_children = 1;

    NodePtr left;

    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void transfer(NodeArchive& archive) override;
    void print_node_data(NodePrinter& out) const override;
    void start(tnodekind node_kind, NodePtr left_child = nullptr);
};

class tbinarynode : public tunarynode {
public:
    static constexpr uint8_t structural_children = 2;

    NodePtr right;

    void swap_left_right();

    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void transfer(NodeArchive& archive) override;
    void print_node_data(NodePrinter& out) const override;
    void start(tnodekind node_kind, NodePtr left_child = nullptr, NodePtr right_child = nullptr);
};

class ttertiarynode : public tbinarynode {
public:
    static constexpr uint8_t structural_children = 3;

    NodePtr third;

    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void transfer(NodeArchive& archive) override;
    void print_node_data(NodePrinter& out) const override;
    void start(tnodekind node_kind, NodePtr left_child = nullptr, NodePtr right_child = nullptr,
               NodePtr third_child = nullptr);
};

// A binary operator. With na_exchangeable it also equals the node that has its operands the other way round.
class tbinopnode : public tbinarynode {
public:
    bool compare_fields(const tnode& other) const override;
};

using NodeFactory = NodePtr (*)();

// The class variable of T.
template <class T>
inline NodeFactory node_class = nullptr;

// Completes a node class with the means to make more of itself.
template <class T>
class ConcreteNode final : public T {
public:
    static NodePtr make()
    {
        auto node = std::make_unique<ConcreteNode>();
        node->arity = T::structural_children;
        return node;
    }

private:
    NodePtr new_instance() const override { return make(); }
};

// From now on, creating a Generic (or loading one from a unit file) gives a Specific.
template <class Generic, class Specific = Generic>
void register_node_class()
{
    static_assert(std::is_base_of_v<Generic, Specific>);
    node_class<Generic> = &ConcreteNode<Specific>::make;
}

// A fresh node of the class registered for T. The children go to left, right and third.
template <class T, class... Children>
Owned<T> new_node(tnodekind kind, Children&&... children)
{
    Owned<T> node = as_owned<T>(node_class<T>());
    node->start(kind, std::forward<Children>(children)...);
    return node;
}

// Registers the generic classes; the code generator and the back end then register theirs.
void register_node_components();

// duplicate() for a child that may be missing.
inline NodePtr duplicate_or_null(const NodePtr& node)
{
    return node ? node->duplicate() : nullptr;
}

// A copy whose gotos aim at the copied labels. Labels outside the tree remain targets.
NodePtr get_tree_copy(const tnode& tree);

// Same class, kind, error state and fields. Two missing trees are equal.
bool nodes_equal(const tnode* a, const tnode* b);
inline bool nodes_equal(const NodePtr& a, const NodePtr& b)
{
    return nodes_equal(a.get(), b.get());
}

std::string_view node_kind_name(tnodekind kind);

// left, right and third, as far as the class of the node has them; the others are null.
std::array<tnode*, 3> structural_children_of(const tnode& node);

// A node to be looked at, given as a slot, a pointer or a reference. Spares the callers of the many small
// predicates their get() and *.
class NodeView {
public:
    NodeView(const tnode* node) : node(node) {}
    NodeView(const tnode& node) : node(&node) {}
    template <class T>
    NodeView(const Owned<T>& slot) : node(slot.get())
    {
    }

    const tnode* operator->() const { return node; }
    const tnode& operator*() const { return *node; }
    const tnode* get() const { return node; }

private:
    const tnode* node;
};

inline bool is_constant_node(NodeView node)
{
    return node->is(ordconstn, realconstn, stringconstn, niln, setconstn, guidconstn);
}
inline bool is_constant_real_node(NodeView node)
{
    return node->kind == realconstn;
}
// The folds ask these of nearly every operand, so they are answered here.
inline bool is_constant_int_node(NodeView node)
{
    return node->kind == ordconstn && is_integer_def(node->result_def);
}
inline bool is_constant_char_node(NodeView node)
{
    return node->kind == ordconstn && is_char_def(node->result_def);
}
inline bool is_constant_widechar_node(NodeView node)
{
    return node->kind == ordconstn && is_widechar_def(node->result_def);
}
inline bool is_constant_bool_node(NodeView node)
{
    return node->kind == ordconstn && is_boolean_def(node->result_def);
}
inline bool is_constant_enum_node(NodeView node)
{
    return node->kind == ordconstn && node->result_def->def_kind == dk_enum;
}
