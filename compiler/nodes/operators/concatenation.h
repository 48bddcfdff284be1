// String concatenation, and the add nodes that are specialised for appending to a short string.
#pragma once

#include "nodes/operators/add.h"
#include "symbols/def_utils.h"

// Whether the node tops a chain like a + b + c on strings.
bool is_multi_concat_chain(const tnode& node);

// Both take the operands out of the node. A chain becomes one call, which sizes the result once.
NodePtr build_concat(taddnode& node);
NodePtr build_multi_concat(taddnode& chain);

enum AppendKind : uint8_t { append_char, append_constant_string };

class taddoptnode : public taddnode {
public:
    AppendKind opt_kind = append_char;

    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
};

class taddsstringoptnode : public taddoptnode {
public:
    uint8_t max_length = max_shortstring_length; // the longest that the string can be at this point

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;

private:
    void compute_max_length();
};

class taddsstringcharoptnode : public taddsstringoptnode {
public:
    static Owned<taddsstringcharoptnode> create(NodePtr string, NodePtr character);
};

class taddsstringcsstringoptnode : public taddsstringoptnode {
public:
    static Owned<taddsstringcsstringoptnode> create(NodePtr string, NodePtr constant);

    NodePtr first_pass() override;
};
