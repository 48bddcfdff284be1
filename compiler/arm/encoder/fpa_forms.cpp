// The instructions of the FPA, the floating-point unit that sits on coprocessors 1 and 2.
#include "arm/encoder/forms.h"
#include "arm/instruction.h"

#include <algorithm>

namespace {

// Two bits that lie apart hold a precision, or a number of registers.
uint32_t spread(uint32_t number, int low_bit, int high_bit)
{
    // Only the two lowest bits of the number are kept, so a count of 4 is stored as 0.
    return (number & 1) << low_bit | (number >> 1 & 1) << high_bit;
}

// Relies on the precision postfixes being numbered in a row from post_s, which gives 0.
// Calculations stop at post_e; transfers to and from memory also allow post_p.
uint32_t take_precision(OperandReader& operands, tarmoppostfix last_allowed)
{
    const tarmoppostfix postfix = operands.take_postfix();
    return postfix >= post_s && postfix <= last_allowed ? postfix - post_s : operands.refuse();
}

uint32_t result_precision(OperandReader& operands)
{
    return spread(take_precision(operands, post_e), 7, 19);
}

// A register, or one of the unit's constants.
uint32_t last_operand(OperandReader& operands)
{
    constexpr uint32_t bit_constant = 1 << 3;
    constexpr uint32_t slot_of_ten = 7;
    if (!operands.next_is(oper_const))
        return operands.take_register(rc_fpu);
    // Slots 0 to 5 hold those very numbers and slot 7 holds ten, so 10 becomes 8 | 7 = 15. Slot 6
    // holds 0.5, which no integer constant can name, hence 6 to 9 are refused.
    const uint32_t value = operands.take_constant(10);
    operands.require(value <= 5 || value == 10);
    return bit_constant | std::min(value, slot_of_ten);
}

// Each register is taken in a statement of its own, because C++ does not fix the order in which
// the two sides of | are evaluated. `adfd f0, f1, f2` gives 0x0E000100 | 0x80 for double | 1 << 16
// | 2 = 0x0E010182.
uint32_t dyadic(OperandReader& operands, uint32_t operation)
{
    uint32_t word = 0x0E000100 | operation << 20 | result_precision(operands);
    word |= operands.take_register(rc_fpu) << field_rd;
    word |= operands.take_register(rc_fpu) << field_rn;
    return word | last_operand(operands);
}

// Bit 15 marks an operation with a single source. A float register number fills just three bits
// from bit 12 up, so the two do not collide.
uint32_t monadic(OperandReader& operands, uint32_t operation)
{
    uint32_t word = 0x0E008100 | operation << 20 | result_precision(operands);
    word |= operands.take_register(rc_fpu) << field_rd;
    return word | last_operand(operands);
}

// The trap bit turns the word of cmf, 0x0E90F110, into that of cmfe, 0x0ED0F110, so the postfix
// and the separate opcode come to the same.
uint32_t compare_floats(OperandReader& operands, uint32_t bits)
{
    constexpr uint32_t bit_trap_unordered = 1 << 22;
    bits |= (operands.accept_postfix(post_e) ? bit_trap_unordered : 0) | operands.take_register(rc_fpu) << field_rn;
    return bits | last_operand(operands);
}

// The float destination, written first, goes into the rn field, and the core register that is the
// source goes into rd.
uint32_t from_integer(OperandReader& operands, uint32_t bits)
{
    bits |= result_precision(operands) | operands.take_register(rc_fpu) << field_rn;
    return bits | operands.take_register() << field_rd;
}

uint32_t status_transfer(OperandReader& operands, uint32_t bits)
{
    return bits | operands.take_register() << field_rd;
}

uint32_t to_integer(OperandReader& operands, uint32_t bits)
{
    bits = status_transfer(operands, bits);
    return bits | operands.take_register(rc_fpu);
}

// The offset counts words. Unlike an integer transfer, one that adds it afterwards must ask for the write-back.
uint32_t address(OperandReader& operands)
{
    const tmemoryref ref = operands.take_address();
    operands.require(ref.index == reg_none && ref.offset % 4 == 0);
    const uint32_t word = encode_base(operands, ref) | offset_magnitude(operands, ref, max_float_transfer_offset) / 4;
    // With both bits clear, a coprocessor transfer would neither apply the offset nor update the
    // base.
    return (word & bit_pre_index) != 0 ? word : word | bit_write_back;
}

// `ldfd f0, [r1, #8]` has precision 1, which sets bit 15, and an offset of 2 words, giving
// 0x0D918102.
uint32_t transfer_float(OperandReader& operands, uint32_t bits)
{
    bits |= spread(take_precision(operands, post_p), 15, 22) | operands.take_register(rc_fpu) << field_rd;
    return bits | address(operands);
}

// The stack forms have no offset of their own: it follows from the number of registers.
uint32_t stack_address(OperandReader& operands, bool descends, uint32_t count)
{
    constexpr uint32_t words_per_register = 3;
    const tmemoryref ref = operands.take_reference();
    const bool writes_back = ref.address_mode == am_preindexed;
    operands.require(ref.index == reg_none && ref.offset == 0);
    const uint32_t word = operands.number_of(ref.base) << field_rn | (writes_back ? bit_write_back : 0);
    // Going down, the block lies below the base, so its size is subtracted first: four registers
    // take 12 words, and `sfmfd f4, 4, [sp]!` gives 0x0D2D420C. Going up, the transfer starts at
    // the base itself, and the size is added afterwards if there is write-back.
    if (descends)
        return word | bit_pre_index | count * words_per_register;
    return word | bit_up | (writes_back ? count * words_per_register : bit_pre_index);
}

uint32_t multiple_transfer(OperandReader& operands, uint32_t bits)
{
    bits |= operands.take_register(rc_fpu) << field_rd;
    const uint32_t count = operands.take_constant(4);
    // A count of 0 would end up in the word as four registers.
    operands.require(count > 0);
    bits |= spread(count, 15, 22);

    // A full descending stack goes down on a store and up on a load, an empty ascending one the
    // other way round. Without either postfix the address brings its own offset.
    const bool loads = (bits & bit_load) != 0;
    if (operands.accept_postfix(post_fd))
        return bits | stack_address(operands, !loads, count);
    if (operands.accept_postfix(post_ea))
        return bits | stack_address(operands, loads, count);
    return bits | address(operands);
}

// clang-format off
constexpr InstructionForm fpa_table[] = {
    {arm_adf, dyadic, 0},   {arm_muf, dyadic, 1},   {arm_suf, dyadic, 2},   {arm_rsf, dyadic, 3},
    {arm_dvf, dyadic, 4},   {arm_rdf, dyadic, 5},   {arm_rpw, dyadic, 7},   {arm_rmf, dyadic, 8},
    {arm_fml, dyadic, 9},   {arm_fdv, dyadic, 10},  {arm_frd, dyadic, 11},  {arm_pol, dyadic, 12},

    {arm_mvf, monadic, 0},  {arm_mnf, monadic, 1},  {arm_abs, monadic, 2},  {arm_rnd, monadic, 3},
    {arm_sqt, monadic, 4},  {arm_log, monadic, 5},  {arm_lgn, monadic, 6},  {arm_exp, monadic, 7},
    {arm_sin, monadic, 8},  {arm_cos, monadic, 9},  {arm_tan, monadic, 10}, {arm_asn, monadic, 11},
    {arm_acs, monadic, 12}, {arm_atn, monadic, 13},

    {arm_cmf, compare_floats, 0x0E90F110},
    {arm_cnf, compare_floats, 0x0EB0F110},
    {arm_cmfe, compare_floats, 0x0ED0F110},
    {arm_flt, from_integer, 0x0E000110},
    {arm_fix, to_integer, 0x0E100110},
    {arm_wfs, status_transfer, 0x0E200110},
    {arm_rfs, status_transfer, 0x0E300110},
    {arm_rfc, status_transfer, 0x0E500110},
    {arm_ldf, transfer_float, 0x0C000100 | bit_load},
    {arm_stf, transfer_float, 0x0C000100},
    {arm_lfm, multiple_transfer, 0x0C000200 | bit_load},
    {arm_sfm, multiple_transfer, 0x0C000200},
};
// clang-format on

} // namespace

std::span<const InstructionForm> fpa_forms()
{
    return fpa_table;
}
