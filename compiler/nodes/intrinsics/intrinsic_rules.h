// What the source files of the intrinsic node share.
#pragma once

#include "nodes/intrinsics/intrinsic.h"

// Folds the constants of the source, and the intrinsics that are only conversions; null when the node stays.
NodePtr fold_intrinsic(tinlinenode& node);

// These give the replacement, which is an error node after an error.
NodePtr lower_text_io(tinlinenode& node);
NodePtr lower_str(tinlinenode& node);
NodePtr lower_val(tinlinenode& node);

// Lo and Hi: the number of the lowest bit that they yield.
int half_position(tintrinsicnumber number);

// Under range or overflow checks, Inc and Dec become assignments.
bool is_checked_inc_dec(tinlinenode& node);
// Whether Pred or Succ is computed with the checks of Inc and Dec.
bool is_checked_pred_succ(tinlinenode& node);

// The arguments of Pack and Unpack, which take them in different orders.
struct PackArguments {
    explicit PackArguments(tinlinenode& node);

    const bool packs;
    NodePtr& unpacked;
    NodePtr& index;
    NodePtr& packed;
};
