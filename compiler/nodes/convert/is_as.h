// The operators "is" and "as": left is the instance, right the class reference or the interface type.
#pragma once

#include "nodes/node.h"

// The type check replaces it by a helper call.
class tisnode : public tbinarynode {
public:
    static Owned<tisnode> create(NodePtr instance, NodePtr type)
    {
        return new_node<tisnode>(isn, std::move(instance), std::move(type));
    }

    NodePtr typecheck() override;
    NodePtr first_pass() override;
};

// Stays in the tree, because "(x as T).field" may be assigned to and a call may not.
class tasnode : public tbinarynode {
public:
    NodePtr call; // made by the first pass, which moves both operands into it

    static Owned<tasnode> create(NodePtr instance, NodePtr type)
    {
        return new_node<tasnode>(asn, std::move(instance), std::move(type));
    }

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
};
