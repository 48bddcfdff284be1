// Runs of bits inside a register or in memory: the fields of bit-packed data and the elements of sets.
//
// Memory is accessed in load units of 1, 2 or 4 bytes, by the length of the field, and a field may cross into the
// next unit. On a big-endian target bits in memory are counted from the most significant end of a unit.
//
// Values, masks and bit positions are each known either at compile time or only at run time. They are all Words
// here, whose operations fold constants, so one formula serves every combination. A shift by a register that holds
// 32 must give 0, as it does on ARM.
#include "codegen/code_generator.h"

#include "base/messages.h"
#include "base/numbers.h"
#include "base/target_info.h"
#include "codegen/location_utils.h"

namespace {

struct Word {
    Word(uint32_t value) : value(value) {}
    Word(tregcode reg) : reg(reg) {}
    bool is_constant() const { return reg == reg_none; }
    bool equals(uint32_t constant) const { return is_constant() && value == constant; }

    tregcode reg = reg_none;
    uint32_t value = 0;
};

constexpr uint32_t low_bits(uint32_t count)
{
    return count >= 32 ? ~0U : (1U << count) - 1;
}

uint32_t fold(tcgoperation op, uint32_t a, uint32_t b)
{
    switch (op) {
    case op_shl: return b >= 32 ? 0 : a << b;
    case op_shr: return b >= 32 ? 0 : a >> b;
    case op_and: return a & b;
    case op_sub: return a - b;
    default: report_internal_error(2006081614);
    }
}

// Operands are only read, except by `update` and `insert`.
class BitCode {
public:
    BitCode(tcg& generator, TAsmList& list) : generator(generator), list(list) {}

    Word apply(Word a, tcgoperation op, Word b)
    {
        if (a.is_constant() && b.is_constant())
            return fold(op, a.value, b.value);
        if (a.equals(0) && (op == op_shl || op == op_shr))
            return a;
        if (b.is_constant()) {
            auto value = static_cast<int32_t>(b.value);
            tcg::simplify_op_with_const(op, value);
            if (op == op_none || op == op_move)
                return op == op_none ? a : b;
        }
        const tregcode source =
            a.is_constant() ? generator.const_in_new_reg(list, sz_32, static_cast<int32_t>(a.value)) : a.reg;
        const tregcode dest = generator.get_int_register(list);
        emit(source, op, b, dest);
        return dest;
    }

    // For "and" and "or".
    void update(tregcode reg, tcgoperation op, Word operand)
    {
        if (!operand.equals(op == op_and ? ~0U : 0U))
            emit(reg, op, operand, reg);
    }

    // Replaces the bits of `mask` by those of `value`, which has no others.
    void insert(tregcode reg, Word mask, Word value)
    {
        if (!mask.is_constant() || !value.equals(mask.value))
            update(reg, op_and, complement(mask));
        update(reg, op_or, value);
    }

    Word complement(Word word)
    {
        if (word.is_constant())
            return ~word.value;
        const tregcode dest = generator.get_int_register(list);
        generator.op_reg_reg(list, op_not, sz_32, word.reg, dest);
        return dest;
    }

    // Loads the `length` bits from bit `start` upwards, which are a value of `size`, and converts them to `to`.
    void extract(Word word, uint32_t start, uint32_t length, tvaluesize size, tvaluesize to, tregcode dest)
    {
        const bool is_signed = is_signed_value_size(size);
        if (!is_signed && length <= 8)
            word = apply(apply(word, op_shr, start), op_and, low_bits(length));
        else
            word = apply(apply(word, op_shl, 32 - start - length), is_signed ? op_sar : op_shr, 32 - length);
        generator.move_reg_to_reg(list, value_size_bytes(to) == 4 ? to : size, to, word.reg, dest);
    }

private:
    void emit(tregcode source, tcgoperation op, Word operand, tregcode dest)
    {
        if (operand.is_constant())
            generator.op_const_reg_reg(list, op, sz_32, static_cast<int32_t>(operand.value), source, dest);
        else
            generator.op_reg_reg_reg(list, op, sz_32, operand.reg, source, dest);
    }

    tcg& generator;
    TAsmList& list;
};

// How a field in memory lies in its load units.
struct UnitLayout {
    explicit UnitLayout(const MemoryBitField& field)
        : length(field.bit_length), unit_bits(8 * bitpacked_access_size(length)),
          unit_size(value_size_for_bytes(unit_bits / 8)),
          start(field.bit_index_register == reg_none ? Word(uint32_t{field.start_bit})
                                                     : Word(field.bit_index_register)),
          crosses(start.is_constant() ? start.value + length > unit_bits : length > 1), first(field.reference),
          second(offset_by(first, unit_bits / 8))
    {
        if (length > 32)
            report_internal_error(2006081312);
        if (!start.is_constant() && field.start_bit != 0)
            report_internal_error(2006081510);
    }

    uint32_t length;
    uint32_t unit_bits;
    tvaluesize unit_size;
    Word start;
    bool crosses;
    tmemoryref first;
    tmemoryref second;
};

void store_into_register_field(tcg& generator, TAsmList& list, Word value, const RegisterBitField& field)
{
    BitCode code(generator, list);
    const uint32_t start = field.start_bit;
    const uint32_t mask = low_bits(field.bit_length);
    code.insert(field.reg, mask << start, code.apply(code.apply(value, op_and, mask), op_shl, start));
}

void store_into_memory_field(tcg& generator, TAsmList& list, Word value, const MemoryBitField& field)
{
    if (field.bit_length == 0)
        return;
    BitCode code(generator, list);
    const UnitLayout layout(field);
    const bool big_endian = target_is_big_endian();

    // Value and mask start at the end of a unit from which its bits are counted.
    Word mask = low_bits(layout.length);
    value = code.apply(value, op_and, mask);
    if (big_endian) {
        mask = code.apply(mask, op_shl, layout.unit_bits - layout.length);
        value = code.apply(value, op_shl, layout.unit_bits - layout.length);
    }

    auto update_unit = [&](const tmemoryref& ref, tcgoperation shift, Word count) {
        const tregcode unit = generator.ref_in_new_reg(list, layout.unit_size, ref);
        const Word placed_mask = code.apply(mask, shift, count);
        if (value.equals(mask.value))
            code.update(unit, op_or, placed_mask);
        else
            code.insert(unit, placed_mask, code.apply(value, shift, count));
        generator.store_reg_to_ref(list, layout.unit_size, layout.unit_size, unit, ref);
    };
    update_unit(layout.first, big_endian ? op_shr : op_shl, layout.start);
    if (layout.crosses)
        update_unit(layout.second, big_endian ? op_shl : op_shr, code.apply(layout.unit_bits, op_sub, layout.start));
}

MemoryBitField bit_in_memory(BitCode& code, TAsmList& list, const tmemoryref& set, Word bit)
{
    MemoryBitField field{set, reg_none, 0, 1};
    const Word byte = code.apply(bit, op_shr, 3U);
    const Word bit_in_byte = code.apply(bit, op_and, 7U);
    if (bit.is_constant()) {
        field.reference = offset_by(set, byte.value);
        field.start_bit = bit_in_byte.value;
    } else {
        add_index_register(list, field.reference, byte.reg);
        field.bit_index_register = bit_in_byte.reg;
    }
    return field;
}

// The place of an element in a set that is held in a register.
Word bit_in_register(BitCode& code, tvaluesize set_size, Word bit)
{
    return target_is_big_endian() ? code.apply(8U * value_size_bytes(set_size) - 1, op_sub, bit) : bit;
}

void test_bit(tcg& generator, TAsmList& list, Word bit, const tvaluelocation& set, tregcode dest)
{
    BitCode code(generator, list);
    if (in_memory(set)) {
        generator.load_ssetref_into_reg(list, sz_8, sz_32, bit_in_memory(code, list, set.reference, bit), dest);
        return;
    }
    const tregcode bits = in_register(set) ? set.reg : generator.location_in_new_reg(list, set.size, set);
    const Word shifted = code.apply(bits, op_shr, bit_in_register(code, set.size, bit));
    generator.op_const_reg_reg(list, op_and, sz_32, 1, shifted.reg, dest);
}

void set_or_clear_bit(tcg& generator, TAsmList& list, bool value, Word bit, const tvaluelocation& set)
{
    BitCode code(generator, list);
    if (in_memory(set)) {
        generator.store_const_into_ssetref(list, value, bit_in_memory(code, list, set.reference, bit));
        return;
    }
    const tregcode bits = in_register(set) ? set.reg : generator.location_in_new_reg(list, set.size, set);
    const Word mask = code.apply(1U, op_shl, bit_in_register(code, set.size, bit));
    code.update(bits, value ? op_or : op_and, value ? mask : code.complement(mask));
    generator.store_reg_to_location(list, set.size, bits, set);
}

} // namespace

void tcg::load_ssetreg_into_reg(TAsmList& list, tvaluesize field_size, tvaluesize to, const RegisterBitField& field,
                                tregcode reg)
{
    BitCode(*this, list).extract(field.reg, field.start_bit, field.bit_length, field_size, to, reg);
}

void tcg::store_reg_into_ssetreg(TAsmList& list, tregcode reg, const RegisterBitField& field)
{
    // Untouched by mask and shift, the source might be cleared before it is read.
    if (field.bit_length == 32)
        move_reg_to_reg(list, sz_32, sz_32, reg, field.reg);
    else
        store_into_register_field(*this, list, reg, field);
}

void tcg::store_const_into_ssetreg(TAsmList& list, int32_t value, const RegisterBitField& field)
{
    store_into_register_field(*this, list, static_cast<uint32_t>(value), field);
}

void tcg::load_ssetref_into_reg(TAsmList& list, tvaluesize field_size, tvaluesize to, const MemoryBitField& field,
                                tregcode reg)
{
    if (field.bit_length == 0) {
        load_const_into_reg(list, to, 0, reg);
        return;
    }
    BitCode code(*this, list);
    const UnitLayout layout(field);
    const bool big_endian = target_is_big_endian();

    // The field is moved to the end of a unit from which its bits are counted.
    const tregcode first = ref_in_new_reg(list, layout.unit_size, layout.first);
    Word bits = code.apply(first, big_endian ? op_shl : op_shr, layout.start);
    if (layout.crosses) {
        const tregcode second = ref_in_new_reg(list, layout.unit_size, layout.second);
        const Word bits_in_first = code.apply(layout.unit_bits, op_sub, layout.start);
        bits = code.apply(bits, op_or, code.apply(second, big_endian ? op_shr : op_shl, bits_in_first));
    }
    code.extract(bits, big_endian ? layout.unit_bits - layout.length : 0, layout.length, field_size, to, reg);
}

void tcg::store_reg_into_ssetref(TAsmList& list, tregcode reg, const MemoryBitField& field)
{
    store_into_memory_field(*this, list, reg, field);
}

void tcg::store_const_into_ssetref(TAsmList& list, int32_t value, const MemoryBitField& field)
{
    store_into_memory_field(*this, list, static_cast<uint32_t>(value), field);
}

void tcg::test_reg_bit_in_location(TAsmList& list, tregcode bit, const tvaluelocation& set, tregcode dest)
{
    test_bit(*this, list, bit, set, dest);
}

void tcg::test_const_bit_in_location(TAsmList& list, int32_t bit, const tvaluelocation& set, tregcode dest)
{
    test_bit(*this, list, static_cast<uint32_t>(bit), set, dest);
}

void tcg::set_or_clear_reg_bit_in_location(TAsmList& list, bool value, tregcode bit, const tvaluelocation& set)
{
    set_or_clear_bit(*this, list, value, bit, set);
}

void tcg::set_or_clear_const_bit_in_location(TAsmList& list, bool value, int32_t bit, const tvaluelocation& set)
{
    set_or_clear_bit(*this, list, value, static_cast<uint32_t>(bit), set);
}
