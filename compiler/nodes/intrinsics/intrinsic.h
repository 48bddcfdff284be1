// A call of a built-in routine: Write, SizeOf, Inc, Trunc and the like. Most become constants or calls of the
// run-time library in the type check or the first pass; a few stay for the code generator.
//
// left is null, the one argument, or a chain of parameter nodes. The chain has the FIRST argument at its head for
// Assigned, Unaligned, Assert, Slice, Inc, Dec, Include, Exclude, Pack and Unpack, and the last one, as in a call,
// for all others.
#pragma once

#include "nodes/node.h"
#include "symbols/intrinsic_number.h"

class tinlinenode : public tunarynode {
public:
    tintrinsicnumber intrinsic_number = in_none;
    // With na_const_intrinsic: the result type of the overload that the call chose. Swap needs it.
    tdef* declared_result_def = nullptr;

    static Owned<tinlinenode> create(tintrinsicnumber number, bool must_fold, NodePtr arguments);

    // The value at this place of the chain, counted from its head; a lone argument is at place 0.
    NodePtr& argument(int place = 0);
    int argument_count() const;

    NodePtr typecheck() override;
    NodePtr first_pass() override;
    NodePtr fold_to_simpler() override;
    void copy_fields(const tnode& source) override;
    bool compare_fields(const tnode& other) const override;
    void transfer(NodeArchive& archive) override;

protected:
    // These call the run-time library; a back end that has instructions for them returns null instead.
    virtual NodePtr first_pass_abs_real();
    virtual NodePtr first_pass_sqr_real();
    virtual NodePtr first_pass_sqrt_real();

private:
    NodePtr call_real_helper(std::string_view name);
};

// An intrinsic that need not fold to a constant: only a call of a routine declared as such an intrinsic must.
inline Owned<tinlinenode> make_inline_node(tintrinsicnumber number, NodePtr arguments)
{
    return tinlinenode::create(number, false, std::move(arguments));
}
