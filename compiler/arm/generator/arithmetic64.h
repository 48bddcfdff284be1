// 64-bit arithmetic in register pairs: the low halves first, then the high halves with the carry.
#pragma once

#include "codegen/code_generator64.h"

class tcg64farm final : public tcg64 {
public:
    void op64_reg64_reg64(TAsmList& list, tcgoperation op, tvaluesize size, tregister64 source,
                          tregister64 dest) override;
    void op64_const_reg64(TAsmList& list, tcgoperation op, tvaluesize size, int64_t value, tregister64 pair) override;
    void op64_const_reg64_reg64(TAsmList& list, tcgoperation op, tvaluesize size, int64_t value, tregister64 source,
                                tregister64 dest) override;
    void op64_reg64_reg64_reg64(TAsmList& list, tcgoperation op, tvaluesize size, tregister64 source1,
                                tregister64 source2, tregister64 dest) override;
    void op64_const_reg64_reg64_checked(TAsmList& list, tcgoperation op, tvaluesize size, int64_t value,
                                        tregister64 source, tregister64 dest, OverflowCheck check,
                                        tvaluelocation& overflow) override;
    void op64_reg64_reg64_reg64_checked(TAsmList& list, tcgoperation op, tvaluesize size, tregister64 source1,
                                        tregister64 source2, tregister64 dest, OverflowCheck check,
                                        tvaluelocation& overflow) override;
};
