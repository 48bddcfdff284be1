// Temporaries of the code that the compiler writes itself. One lives from its create node to its delete node in
// statement order, and all its nodes share one record.
//
// A copied tree must get temporaries of its own. Copying a create node therefore makes a new record and leaves a
// link to it in the old one, which the copies of the references follow; copying the delete node removes the link.
// The link outlives a single duplicate() on purpose: the inliner copies the parts of a call one by one.
#pragma once

#include "nodes/basic_nodes.h"
#include "symbols/temp_kind.h"

enum TempFlag : uint8_t {
    ti_may_be_in_register,
    ti_valid,               // code generation has allocated it
    ti_unlink_at_next_copy, // the next reference that is copied removes the copy link
    ti_address_taken
};

struct ttemprecord;
using Temp = std::shared_ptr<ttemprecord>;

struct ttemprecord {
    tdef* def = nullptr;
    ttempkind kind = tp_persistent;
    enum_set<TempFlag> flags;
    NodePtr substituted_expression; // what a with statement's temporary points to
    tvaluelocation location{};

    Temp copy_link;
    tunitref def_ref{};
    uint32_t stream_index = 0;       // of the create node, while the tree is written
    uint32_t serial = next_serial(); // tells temporaries apart in a printed tree

    static uint32_t next_serial();
};

// Whether a temporary may live in a register, if its type lets it; one whose address is taken may not.
enum TempHome : uint8_t { temp_in_memory, temp_in_register_if_possible };

class ttempcreatenode : public tnode {
public:
    int32_t size = 0;
    Temp temp;

    static Owned<ttempcreatenode> create(tdef* def, int64_t size, ttempkind kind, TempHome home);
    static Owned<ttempcreatenode> create(tdef* def, TempHome home); // persistent, of the size of `def`
    static Owned<ttempcreatenode> create_with_value(tdef* def, int64_t size, ttempkind kind, TempHome home,
                                                    const tnode& expression);

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void transfer(NodeArchive& archive) override;
    void print_node_data(NodePrinter& out) const override;
};

class ttemprefnode : public tnode {
public:
    Temp temp;
    int32_t offset = 0;

    static Owned<ttemprefnode> create(const Temp& temp, int32_t offset = 0);

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void flag_as_write_target() override { flags.add(na_write_target); }
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void transfer(NodeArchive& archive) override;
    void print_node_data(NodePrinter& out) const override;
};

class ttempdeletenode : public tnode {
public:
    Temp temp;
    // The temporary becomes an ordinary one, which survives until its next use. This is how a block yields a value.
    bool release_to_normal = false;

    static Owned<ttempdeletenode> create(const Temp& temp);
    static Owned<ttempdeletenode> create_release_to_normal(const Temp& temp);

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void transfer(NodeArchive& archive) override;
    void print_node_data(NodePrinter& out) const override;
};

inline NodePtr temp_ref(const Temp& temp)
{
    return ttemprefnode::create(temp);
}

// Writes a block statement by statement:
//
//     BlockBuilder block;
//     Temp sum = block.add_temp(longint_def);
//     block.assign(sum, std::move(value));
//     return block.finish_with_value(sum);
class BlockBuilder {
public:
    BlockBuilder() : block(create_statement_block(last)) {}

    void add(NodePtr statement) { append_statement(last, std::move(statement)); }
    Temp add_temp(Owned<ttempcreatenode> creation);
    Temp add_temp(tdef* def, TempHome home = temp_in_register_if_possible);
    void assign(NodePtr destination, NodePtr value);
    void assign(const Temp& temp, NodePtr value) { assign(temp_ref(temp), std::move(value)); }
    void delete_temp(const Temp& temp) { add(ttempdeletenode::create(temp)); }

    Owned<tblocknode> finish() { return std::move(block); }
    Owned<tblocknode> finish_with_value(const Temp& temp); // releases it and ends with a reference to it

private:
    tstatementnode* last = nullptr;
    Owned<tblocknode> block;
};
