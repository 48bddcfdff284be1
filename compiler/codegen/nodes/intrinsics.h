// The built-in routines that are expanded in place.
#pragma once

#include "nodes/intrinsics/intrinsic.h"

class tcginlinenode : public tinlinenode {
public:
    void generate_code() override;

protected:
    // Only reached if the back end's first pass has kept the node.
    virtual void generate_abs_real() = 0;
    virtual void generate_sqr_real() = 0;
    virtual void generate_sqrt_real() = 0;
    virtual void generate_prefetch() {}

private:
    void generate_unaligned();
    void generate_assert();
    void generate_sizeof_typeof();
    void generate_length();
    void generate_pred_succ();
    void generate_inc_dec();
    void generate_typeinfo();
    void generate_include_exclude();
    void generate_assigned();
    void generate_get_frame();
    void generate_frame_word(int32_t offset);
};
