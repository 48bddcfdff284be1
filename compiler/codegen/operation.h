// The operations and conditions in which code is asked for, whatever the processor.
#pragma once

#include <cstdint>

// Whether an arithmetic operation sets the flags from which its overflow can be told.
enum OverflowCheck : uint8_t { overflow_unchecked, overflow_checked };

enum tcgoperation : uint8_t {
    op_none,
    op_move,
    op_add,
    op_and,
    op_div,
    op_signed_div,
    op_signed_mul,
    op_mul,
    op_neg,
    op_not,
    op_or,
    op_sar,
    op_shl,
    op_shr,
    op_sub,
    op_xor,
};

enum tcomparison : uint8_t {
    cmp_none,
    cmp_eq,
    cmp_gt,
    cmp_lt,
    cmp_gte,
    cmp_lte,
    cmp_ne,
    cmp_be, // the last four are unsigned: below or equal, below, above or equal, above
    cmp_b,
    cmp_ae,
    cmp_a,
};

constexpr bool is_commutative(tcgoperation op)
{
    return op == op_move || op == op_add || op == op_and || op == op_signed_mul || op == op_mul || op == op_or ||
           op == op_xor;
}

// The condition that holds for the operands in the other order.
constexpr tcomparison swapped_comparison(tcomparison comparison)
{
    constexpr tcomparison swapped[] = {cmp_none, cmp_eq, cmp_lt, cmp_gt, cmp_lte, cmp_gte,
                                       cmp_ne,   cmp_ae, cmp_a,  cmp_be, cmp_b};
    return swapped[comparison];
}
