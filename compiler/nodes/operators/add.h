// The node of every binary operator but div, mod, shl, shr, in, is and as. It takes its name from the first.
//
// The type check converts both operands to the type in which the operation is done, so later passes need only look
// at the left one. The first pass turns what the processor cannot do (strings, large sets, 64-bit products, emulated
// floating point) into calls of the run-time library.
#pragma once

#include "nodes/node.h"

class taddnode : public tbinopnode {
public:
    static Owned<taddnode> create(tnodekind kind, NodePtr left, NodePtr right)
    {
        return new_node<taddnode>(kind, std::move(left), std::move(right));
    }

    bool is_comparison() const { return is(ltn, lten, gtn, gten, equaln, unequaln); }
    // Whether this and/or skips its right operand once the left one has decided.
    bool evaluates_lazily() const;

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    NodePtr fold_to_simpler() override;
    void transfer(NodeArchive& archive) override;

protected:
    // Each returns the replacement, or null when the node stays.
    virtual NodePtr lower_string_operation();
    virtual NodePtr lower_set_operation();
    virtual NodePtr lower_int64_multiplication();
    virtual NodePtr lower_soft_float_operation();
    // A back end that can multiply 32 by 32 bits into 64 answers false and is left the products of that shape.
    virtual bool use_int64_mul_helper() const { return true; }

private:
    NodePtr first_pass_ordinal();
    NodePtr first_pass_set();
    bool try_narrow_int64_multiplication();
};

// The comparison that holds with the operands exchanged: a < b is b > a.
tnodekind mirrored_comparison(tnodekind kind);
// The comparison that holds when this one does not: a < b and a >= b.
tnodekind negated_comparison(tnodekind kind);
