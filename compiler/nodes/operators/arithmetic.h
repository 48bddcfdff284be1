// Integer division, shifts, negation and "not". The other operators are in add.h.
#pragma once

#include "nodes/node.h"

// The kind is divn or modn. After the type check, first_pass folds what it can, then tries
// simplify_unsigned_power_of_two, and only then picks a lowering by the width of the left operand.
class tmoddivnode : public tbinopnode {
public:
    static Owned<tmoddivnode> create(tnodekind kind, NodePtr dividend, NodePtr divisor)
    {
        return new_node<tmoddivnode>(kind, std::move(dividend), std::move(divisor));
    }

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    NodePtr fold_to_simpler() override;

protected:
    // Each returns the replacement, or null when the node stays for the code generator.
    virtual NodePtr lower_int64_divmod();
    // Needs an unsigned dividend: x div 8 becomes x shr 3, and x mod 8 becomes x and 7.
    virtual NodePtr simplify_unsigned_power_of_two();
    virtual NodePtr lower_divmod();
};

class tshlshrnode : public tbinopnode {
public:
    static Owned<tshlshrnode> create(tnodekind kind, NodePtr value, NodePtr count)
    {
        return new_node<tshlshrnode>(kind, std::move(value), std::move(count));
    }

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    NodePtr fold_to_simpler() override;

protected:
    // Used for 64-bit values; narrower shifts stay for the code generator. It moves the operands
    // out, so the caller must put the result in this node's place.
    virtual NodePtr lower_int64_shift();
};

class tunaryminusnode : public tunarynode {
public:
    static Owned<tunaryminusnode> create(NodePtr operand)
    {
        return new_node<tunaryminusnode>(unaryminusn, std::move(operand));
    }

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    NodePtr fold_to_simpler() override;
};

class tnotnode : public tunarynode {
public:
    static Owned<tnotnode> create(NodePtr operand) { return new_node<tnotnode>(notn, std::move(operand)); }

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    NodePtr fold_to_simpler() override;
};
