// 64-bit values as two words: moves, bit fields, arithmetic through a register pair, and arguments.
#include "codegen/code_generator64.h"

#include "base/messages.h"
#include "base/target_info.h"
#include "codegen/code_generator.h"
#include "codegen/location.h"

namespace {

// Carries out 64-bit operations as pairs of 32-bit ones on a low and a high register. The byte
// order of the target decides which half comes first in memory, in bit fields and in parameters.
// Operands in other locations are brought into a pair by pair_for_reading, worked on by the op64
// routines and written back through store_reg64_to_location. Parameters are split into two 32-bit
// halves that the pass routines of code_generator then handle separately.
struct SplitParameter {
    tparalocset low;
    tparalocset high;
};

SplitParameter split_param_location64(const tparalocset& param)
{
    if (!needs_register_pair(param.size))
        report_internal_error(200408231);
    if (!param.location)
        report_internal_error(200408201);

    const tparalocnode& first = *param.location;
    // A parameter has either two places, one for each word, or a single memory place of 8 bytes.
    // In the second case the other word is the same place 4 bytes further on.
    tparalocnode second = first.next ? *first.next : first;
    if (!first.next) {
        if (first.loc != LOC_REF)
            report_internal_error(200408282);
        second.reference_offset += 4;
    }

    // Each half becomes a complete parameter with just one place, as the 32-bit pass routines
    // require.
    auto half = [&](const tparalocnode& place) {
        tparalocset result;
        result.size = sz_32;
        result.int_size = 4;
        result.alignment = param.alignment;
        *result.add_location() = {nullptr, sz_32, place.loc, place.reg, place.reference_offset};
        return result;
    };
    // The first place holds the most significant word on a big-endian target and the least
    // significant one otherwise.
    if (target_is_big_endian())
        return {half(second), half(first)};
    return {half(first), half(second)};
}

// A field of more than 32 bits is accessed as its first 32 bits and the rest. Its start bit is below 8.
MemoryBitField leading_word(MemoryBitField field)
{
    field.bit_length = 32;
    return field;
}

// Needs a field of more than 32 bits. A field of 40 bits is split into 32 bits at its own address
// and 8 bits 4 bytes further on; the start bit is the same for both, since 32 bits are exactly 4
// bytes.
MemoryBitField trailing_bits(MemoryBitField field)
{
    field.reference = offset_by(field.reference, 4);
    field.bit_length -= 32;
    return field;
}

// Such a field is an ordinary 64-bit value and needs no shifting or masking. A start bit known
// only at run time rules this out even if it may turn out to be 0.
bool is_plain_memory(const MemoryBitField& field)
{
    return field.bit_length == 64 && field.start_bit == 0 && field.bit_index_register == reg_none;
}

tregcode shifted(TAsmList& list, tregcode reg, tcgoperation shift, int32_t count)
{
    // Processors differ in what a shift by 32 gives, so the zero is loaded explicitly. This is
    // right for op_shl and op_shr only; the callers here keep the count of an op_sar below 32.
    if (count == 32)
        return code_generator->const_in_new_reg(list, sz_32, 0);
    const tregcode result = code_generator->get_int_register(list);
    code_generator->op_const_reg_reg(list, shift, sz_32, count, reg, result);
    return result;
}

} // namespace

tregister64 tcg64::get_register_pair(TAsmList& list)
{
    return {code_generator->get_int_register(list), code_generator->get_int_register(list)};
}

tmemoryref tcg64::low_half(const tmemoryref& ref)
{
    return offset_by(ref, target_is_big_endian() ? 4 : 0);
}

tmemoryref tcg64::high_half(const tmemoryref& ref)
{
    return offset_by(ref, target_is_big_endian() ? 0 : 4);
}

void tcg64::load_const64_into_reg64(TAsmList& list, int64_t value, tregister64 pair)
{
    code_generator->load_const_into_reg(list, sz_32, low_word(value), pair.low);
    code_generator->load_const_into_reg(list, sz_32, high_word(value), pair.high);
}

// The low word is written before the high word is read, so dest.low must not be the same register
// as source.high.
void tcg64::move_reg64_to_reg64(TAsmList& list, tregister64 source, tregister64 dest)
{
    code_generator->move_reg_to_reg(list, sz_32, sz_32, source.low, dest.low);
    code_generator->move_reg_to_reg(list, sz_32, sz_32, source.high, dest.high);
}

void tcg64::load_ref_into_reg64(TAsmList& list, const tmemoryref& ref, tregister64 pair)
{
    // The first load must not destroy the address of the second.
    tmemoryref source = ref;
    // Both the base and the index may be pair.low, so each is replaced by a copy if necessary.
    // pair.high needs no such care, as it is written last, when the address is no longer used.
    for (tregcode* reg : {&source.base, &source.index})
        if (*reg == pair.low)
            *reg = code_generator->location_in_new_reg(list, sz_32, register_location(sz_32, *reg));
    code_generator->load_ref_into_reg(list, sz_32, sz_32, low_half(source), pair.low);
    code_generator->load_ref_into_reg(list, sz_32, sz_32, high_half(source), pair.high);
}

void tcg64::store_reg64_to_ref(TAsmList& list, tregister64 pair, const tmemoryref& ref)
{
    code_generator->store_reg_to_ref(list, sz_32, sz_32, pair.low, low_half(ref));
    code_generator->store_reg_to_ref(list, sz_32, sz_32, pair.high, high_half(ref));
}

void tcg64::store_const64_to_ref(TAsmList& list, int64_t value, const tmemoryref& ref)
{
    code_generator->store_const_to_ref(list, sz_32, low_word(value), low_half(ref));
    code_generator->store_const_to_ref(list, sz_32, high_word(value), high_half(ref));
}

void tcg64::load_bitfield_into_reg64(TAsmList& list, tvaluesize size, const MemoryBitField& field, tregister64 pair)
{
    if (is_plain_memory(field)) {
        load_ref_into_reg64(list, field.reference, pair);
        return;
    }
    tcg& words = *code_generator;
    const bool is_signed = is_signed_value_size(size);
    // Only the part with the most significant bits carries the sign. The other part is loaded
    // unsigned, so that its top bit is not taken for a sign.
    const tvaluesize top_size = is_signed ? sz_s32 : sz_32;
    // The value is put together in new registers and moved at the end, because pair may contain
    // the base or bit index register that the loads still use.
    tregister64 value = get_register_pair(list);

    if (field.bit_length <= 32) {
        words.load_ssetref_into_reg(list, top_size, sz_32, field, value.low);
        // Shifting right by 31 fills the high word with copies of the sign bit: 0 for a positive
        // value, all ones for a negative one.
        value.high = is_signed ? shifted(list, value.low, op_sar, 31) : words.const_in_new_reg(list, sz_32, 0);
    } else if (!target_is_big_endian()) {
        words.load_ssetref_into_reg(list, sz_32, sz_32, leading_word(field), value.low);
        words.load_ssetref_into_reg(list, top_size, sz_32, trailing_bits(field), value.high);
    } else {
        // On a big-endian target the leading 32 bits are the most significant ones. For 40 bits,
        // rest is 8: value.high first holds bits 39 to 8 and value.low bits 7 to 0.
        const int32_t rest = field.bit_length - 32;
        words.load_ssetref_into_reg(list, sz_32, sz_32, leading_word(field), value.high);
        words.load_ssetref_into_reg(list, sz_32, sz_32, trailing_bits(field), value.low);
        // This must come before value.high is reduced. In the 40-bit example, shifting left by 8
        // supplies bits 31 to 8 of the low word, and the shift right by 24 below then leaves bits
        // 39 to 32 in the high word.
        words.op_reg_reg(list, op_or, sz_32, shifted(list, value.high, op_shl, rest), value.low);
        value.high = shifted(list, value.high, is_signed ? op_sar : op_shr, 32 - rest);
    }
    move_reg64_to_reg64(list, value, pair);
}

void tcg64::store_reg64_into_bitfield(TAsmList& list, tregister64 pair, const MemoryBitField& field)
{
    tcg& words = *code_generator;
    if (is_plain_memory(field)) {
        store_reg64_to_ref(list, pair, field.reference);
    } else if (field.bit_length <= 32) {
        // The field has no room for anything from the high word, so that word is dropped.
        words.store_reg_into_ssetref(list, pair.low, field);
    } else if (!target_is_big_endian()) {
        words.store_reg_into_ssetref(list, pair.low, leading_word(field));
        words.store_reg_into_ssetref(list, pair.high, trailing_bits(field));
    } else {
        const int32_t rest = field.bit_length - 32;
        // The reverse of the loading: for 40 bits, the high word shifted left by 24 and the low
        // word shifted right by 8 together give bits 39 to 8, which are stored first.
        const tregcode top = shifted(list, pair.high, op_shl, 32 - rest);
        words.op_reg_reg(list, op_or, sz_32, shifted(list, pair.low, op_shr, rest), top);
        words.store_reg_into_ssetref(list, top, leading_word(field));
        // No masking is needed here, since the store keeps only as many low bits as the field has.
        words.store_reg_into_ssetref(list, pair.low, trailing_bits(field));
    }
}

// The destination is filled in full, whatever the source. A bit field inside a register is not
// accepted and ends in the internal error.
void tcg64::load_location_into_reg64(TAsmList& list, const tvaluelocation& location, tregister64 pair)
{
    if (location.loc == LOC_CONST)
        load_const64_into_reg64(list, location.value, pair);
    else if (in_memory(location))
        load_ref_into_reg64(list, location.reference, pair);
    else if (in_register(location))
        move_reg64_to_reg64(list, register_pair_of(location), pair);
    else if (in_memory_field(location))
        load_bitfield_into_reg64(list, location.size, location.sset_reference, pair);
    else
        report_internal_error(200112292);
}

tregister64 tcg64::pair_for_reading(TAsmList& list, const tvaluelocation& location)
{
    // These are the location's own registers, not copies. Whoever changes the pair changes the
    // value in the location; for any other location the pair is new.
    if (in_register(location))
        return register_pair_of(location);
    const tregister64 pair = get_register_pair(list);
    load_location_into_reg64(list, location, pair);
    return pair;
}

void tcg64::store_location64_to_ref(TAsmList& list, const tvaluelocation& location, const tmemoryref& ref)
{
    store_reg64_to_ref(list, pair_for_reading(list, location), ref);
}

void tcg64::store_const64_to_location(TAsmList& list, int64_t value, const tvaluelocation& location)
{
    // A constant can go straight to memory or into registers. For a bit field it is first loaded
    // into a pair, because the field may need shifts and masks on both words.
    if (in_memory(location))
        store_const64_to_ref(list, value, location.reference);
    else if (in_register(location))
        load_const64_into_reg64(list, value, register_pair_of(location));
    else
        store_reg64_to_location(list, pair_for_reading(list, const_location(sz_64, value)), location);
}

// Accepts the same non-constant locations as load_location_into_reg64, so an operand that was
// loaded from one of them can be written back to it.
void tcg64::store_reg64_to_location(TAsmList& list, tregister64 pair, const tvaluelocation& location)
{
    if (in_memory(location))
        store_reg64_to_ref(list, pair, location.reference);
    else if (in_register(location))
        move_reg64_to_reg64(list, pair, register_pair_of(location));
    else if (in_memory_field(location))
        store_reg64_into_bitfield(list, pair, location.sset_reference);
    else
        report_internal_error(200112293);
}

void tcg64::load_location_low_half_into_reg(TAsmList& list, const tvaluelocation& location, tregcode reg)
{
    // Constants and memory need only the wanted word, which saves loading the other one. A bit
    // field is extracted as a whole, since its low word may be spread over both parts.
    if (location.loc == LOC_CONST)
        code_generator->load_const_into_reg(list, sz_32, low_word(location.value), reg);
    else if (in_memory(location))
        code_generator->load_ref_into_reg(list, sz_32, sz_32, low_half(location.reference), reg);
    else
        code_generator->move_reg_to_reg(list, sz_32, sz_32, pair_for_reading(list, location).low, reg);
}

void tcg64::load_location_high_half_into_reg(TAsmList& list, const tvaluelocation& location, tregcode reg)
{
    if (location.loc == LOC_CONST)
        code_generator->load_const_into_reg(list, sz_32, high_word(location.value), reg);
    else if (in_memory(location))
        code_generator->load_ref_into_reg(list, sz_32, sz_32, high_half(location.reference), reg);
    else
        code_generator->move_reg_to_reg(list, sz_32, sz_32, pair_for_reading(list, location).high, reg);
}

void tcg64::op64_const_reg64_reg64(TAsmList& list, tcgoperation op, tvaluesize size, int64_t value, tregister64 source,
                                   tregister64 dest)
{
    // The operation changes its last operand, so dest starts as a copy of source. For op_sub the
    // result is source - value.
    move_reg64_to_reg64(list, source, dest);
    op64_const_reg64(list, op, size, value, dest);
}

void tcg64::op64_reg64_reg64_reg64(TAsmList& list, tcgoperation op, tvaluesize size, tregister64 source1,
                                   tregister64 source2, tregister64 dest)
{
    // As in op_reg_reg_reg, the result is source2 op source1. Copying source2 into a dest that
    // shares even one register with source1 would destroy part of source1, so the work is then
    // done in a new pair.
    const bool overlaps =
        dest.low == source1.low || dest.low == source1.high || dest.high == source1.low || dest.high == source1.high;
    const tregister64 result = overlaps ? get_register_pair(list) : dest;
    move_reg64_to_reg64(list, source2, result);
    op64_reg64_reg64(list, op, size, source1, result);
    move_reg64_to_reg64(list, result, dest);
}

void tcg64::op64_const_reg64_reg64_checked(TAsmList& list, tcgoperation op, tvaluesize size, int64_t value,
                                           tregister64 source, tregister64 dest, OverflowCheck /*check*/,
                                           tvaluelocation& overflow)
{
    op64_const_reg64_reg64(list, op, size, value, source, dest);
    // As with the 32-bit forms, LOC_VOID says that no location holds the overflow state.
    overflow.loc = LOC_VOID;
}

void tcg64::op64_reg64_reg64_reg64_checked(TAsmList& list, tcgoperation op, tvaluesize size, tregister64 source1,
                                           tregister64 source2, tregister64 dest, OverflowCheck /*check*/,
                                           tvaluelocation& overflow)
{
    op64_reg64_reg64_reg64(list, op, size, source1, source2, dest);
    overflow.loc = LOC_VOID;
}

void tcg64::op64_const_location(TAsmList& list, tcgoperation op, tvaluesize size, int64_t value,
                                const tvaluelocation& location)
{
    // For a value in registers this is the location itself, so the operation works in place and
    // the store changes nothing. Otherwise the pair is a temporary copy, and the store is what
    // makes the change take effect.
    const tregister64 dest = pair_for_reading(list, location);
    op64_const_reg64(list, op, size, value, dest);
    store_reg64_to_location(list, dest, location);
}

void tcg64::op64_reg64_location(TAsmList& list, tcgoperation op, tvaluesize size, tregister64 pair,
                                const tvaluelocation& location)
{
    const tregister64 dest = pair_for_reading(list, location);
    op64_reg64_reg64(list, op, size, pair, dest);
    store_reg64_to_location(list, dest, location);
}

void tcg64::pass_reg64_param(TAsmList& list, tregister64 pair, const tparalocset& param)
{
    // The split takes care of the byte order, so pair.low goes to halves.low on every target.
    const SplitParameter halves = split_param_location64(param);
    code_generator->pass_register_param(list, sz_32, pair.high, halves.high);
    code_generator->pass_register_param(list, sz_32, pair.low, halves.low);
}

void tcg64::pass_const64_param(TAsmList& list, int64_t value, const tparalocset& param)
{
    const SplitParameter halves = split_param_location64(param);
    code_generator->pass_const_param(list, sz_32, high_word(value), halves.high);
    code_generator->pass_const_param(list, sz_32, low_word(value), halves.low);
}

void tcg64::pass_ref64_param(TAsmList& list, const tmemoryref& ref, const tparalocset& param)
{
    // low_half and high_half choose the words of the source by the same byte order that the split
    // uses for the parameter, so the halves match.
    const SplitParameter halves = split_param_location64(param);
    code_generator->pass_ref_param(list, sz_32, high_half(ref), halves.high);
    code_generator->pass_ref_param(list, sz_32, low_half(ref), halves.low);
}

void tcg64::pass_location64_param(TAsmList& list, const tvaluelocation& location, const tparalocset& param)
{
    // Constants and memory are passed word by word without taking up a register pair here.
    // Registers are used as they are, and a bit field in memory is first loaded into a new pair.
    if (location.loc == LOC_CONST)
        pass_const64_param(list, location.value, param);
    else if (in_memory(location))
        pass_ref64_param(list, location.reference, param);
    else
        pass_reg64_param(list, pair_for_reading(list, location), param);
}
