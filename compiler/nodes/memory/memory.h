// The nodes that denote storage and addresses: @x, p^, r.field, a[i], a class's VMT and an enclosing frame.
#pragma once

#include "nodes/node.h"

class tfieldvarsym;
class tprocdef;
class tprocvardef;

// The VMT of a class or object; left is an instance, a class reference or a type node.
class tloadvmtaddrnode : public tunarynode {
public:
    static Owned<tloadvmtaddrnode> create(NodePtr operand)
    {
        return new_node<tloadvmtaddrnode>(loadvmtaddrn, std::move(operand));
    }

    NodePtr typecheck() override;
    NodePtr first_pass() override;
};

// The frame pointer of the current routine or of one that encloses it.
class tloadparentfpnode : public tunarynode {
public:
    tprocdef* parent_routine = nullptr;

    static Owned<tloadparentfpnode> create(tprocdef* parent_routine);

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void transfer(NodeArchive& archive) override;

private:
    tunitref parent_routine_ref{};
};

class taddrnode : public tunarynode {
public:
    tprocvardef* procvar_def = nullptr; // the type of the procedure variable that the address is assigned to
    bool mark_read = false;             // the type check counts the operand as written and read

    static Owned<taddrnode> create(NodePtr operand);
    // The operand need not be a variable, only have a place in memory.
    static Owned<taddrnode> create_internal(NodePtr operand);
    // Internal, and leaves the operand's usage state alone.
    static Owned<taddrnode> create_without_read_mark(NodePtr operand);

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void flag_as_write_target() override { left->flag_as_write_target(); }
    void copy_fields(const tnode& source) override;
    void transfer(NodeArchive& archive) override;

private:
    tunitref procvar_ref{};
};

// Whether this is @x under {$T-} with x larger than a byte, so that arithmetic on it would differ under {$T+}.
bool is_untyped_address_of(const tnode& node);

class tderefnode : public tunarynode {
public:
    static Owned<tderefnode> create(NodePtr pointer) { return new_node<tderefnode>(derefn, std::move(pointer)); }
    // Stands for `place` once its address is in the pointer, which by itself would promise alignment.
    static Owned<tderefnode> create_for_place(NodePtr pointer, const tnode& place);

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void flag_as_write_target() override { flags.add(na_write_target); }
};

// A field of the record, object or class instance in left.
class tsubscriptnode : public tunarynode {
public:
    tfieldvarsym* field_symbol = nullptr;

    static Owned<tsubscriptnode> create(tfieldvarsym* field, NodePtr operand);

    // Whether the record is packed more tightly than the field's type is aligned.
    bool is_packed_field() const;

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void flag_as_write_target() override { flags.add(na_write_target); }
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void transfer(NodeArchive& archive) override;

private:
    tunitref field_ref{};
};

// The code address within a method pointer.
NodePtr method_pointer_code(NodePtr method_pointer);

// left[right]. The index may be a range node, which selects a part of an array for an open-array argument.
class tvecnode : public tbinarynode {
public:
    static Owned<tvecnode> create(NodePtr indexed, NodePtr index)
    {
        return new_node<tvecnode>(vecn, std::move(indexed), std::move(index));
    }

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void flag_as_write_target() override { flags.add(na_write_target); }
    void transfer(NodeArchive& archive) override;
};

// The parser resolves "with" by itself; this kind only has its place in the unit-file format.
class twithnode : public tunarynode {
public:
    NodePtr typecheck() override;
    NodePtr first_pass() override;
};
