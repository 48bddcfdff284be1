// 64-bit integers on a 32-bit processor: they live in register pairs or in two words of memory, and nearly
// everything about them is two 32-bit operations. Only the arithmetic, with its carries, is the back end's.
// The conventions of code_generator.h hold here too.
#pragma once

#include "codegen/operation.h"
#include "symbols/location.h"

#include <memory>

class TAsmList;
class tdef;

struct tregister64 {
    tregcode low;
    tregcode high;
};

inline tregister64 register_pair_of(const tvaluelocation& location)
{
    return {location.reg, location.reg_hi};
}

constexpr int32_t low_word(int64_t value)
{
    return static_cast<int32_t>(value);
}

constexpr int32_t high_word(int64_t value)
{
    return static_cast<int32_t>(value >> 32);
}

class tcg64 {
public:
    virtual ~tcg64() = default;

    tregister64 get_register_pair(TAsmList& list);

    void load_const64_into_reg64(TAsmList& list, int64_t value, tregister64 pair);
    void move_reg64_to_reg64(TAsmList& list, tregister64 source, tregister64 dest);
    void load_ref_into_reg64(TAsmList& list, const tmemoryref& ref, tregister64 pair);
    void store_reg64_to_ref(TAsmList& list, tregister64 pair, const tmemoryref& ref);
    void store_const64_to_ref(TAsmList& list, int64_t value, const tmemoryref& ref);

    // Bit fields of any length up to 64; the size says whether the field is signed.
    void load_bitfield_into_reg64(TAsmList& list, tvaluesize size, const MemoryBitField& field, tregister64 pair);
    void store_reg64_into_bitfield(TAsmList& list, tregister64 pair, const MemoryBitField& field);

    void load_location_into_reg64(TAsmList& list, const tvaluelocation& location, tregister64 pair);
    void store_location64_to_ref(TAsmList& list, const tvaluelocation& location, const tmemoryref& ref);
    void store_const64_to_location(TAsmList& list, int64_t value, const tvaluelocation& location);
    void store_reg64_to_location(TAsmList& list, tregister64 pair, const tvaluelocation& location);
    // The location's own registers, which must then only be read, or new ones that hold its value.
    tregister64 pair_for_reading(TAsmList& list, const tvaluelocation& location);

    // The address of one half of the 64-bit value at `ref`.
    static tmemoryref low_half(const tmemoryref& ref);
    static tmemoryref high_half(const tmemoryref& ref);
    void load_location_low_half_into_reg(TAsmList& list, const tvaluelocation& location, tregcode reg);
    void load_location_high_half_into_reg(TAsmList& list, const tvaluelocation& location, tregcode reg);

    virtual void op64_reg64_reg64(TAsmList& list, tcgoperation op, tvaluesize size, tregister64 source,
                                  tregister64 dest) = 0;
    virtual void op64_const_reg64(TAsmList& list, tcgoperation op, tvaluesize size, int64_t value,
                                  tregister64 pair) = 0;
    virtual void op64_const_reg64_reg64(TAsmList& list, tcgoperation op, tvaluesize size, int64_t value,
                                        tregister64 source, tregister64 dest);
    virtual void op64_reg64_reg64_reg64(TAsmList& list, tcgoperation op, tvaluesize size, tregister64 source1,
                                        tregister64 source2, tregister64 dest);
    virtual void op64_const_reg64_reg64_checked(TAsmList& list, tcgoperation op, tvaluesize size, int64_t value,
                                                tregister64 source, tregister64 dest, OverflowCheck check,
                                                tvaluelocation& overflow);
    virtual void op64_reg64_reg64_reg64_checked(TAsmList& list, tcgoperation op, tvaluesize size, tregister64 source1,
                                                tregister64 source2, tregister64 dest, OverflowCheck check,
                                                tvaluelocation& overflow);
    void op64_const_location(TAsmList& list, tcgoperation op, tvaluesize size, int64_t value,
                             const tvaluelocation& location);
    void op64_reg64_location(TAsmList& list, tcgoperation op, tvaluesize size, tregister64 pair,
                             const tvaluelocation& location);

    void pass_reg64_param(TAsmList& list, tregister64 pair, const tparalocset& param);
    void pass_const64_param(TAsmList& list, int64_t value, const tparalocset& param);
    void pass_ref64_param(TAsmList& list, const tmemoryref& ref, const tparalocset& param);
    void pass_location64_param(TAsmList& list, const tvaluelocation& location, const tparalocset& param);

    // For tcg::emit_range_check, when either type has 64 bits.
    void emit_range_check64(TAsmList& list, const tvaluelocation& location, tdef* from, tdef* to);
};

inline std::unique_ptr<tcg64> code_generator64;
