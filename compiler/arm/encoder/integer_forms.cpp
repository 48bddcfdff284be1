// The integer instructions of ARMv5TE.
#include "arm/encoder/forms.h"
#include "arm/instruction.h"

#include <bit>

namespace {

constexpr uint32_t bit_set_flags = 1 << 20;

uint32_t flags_bit(OperandReader& operands)
{
    return operands.accept_postfix(post_s) ? bit_set_flags : 0;
}

// Each register goes into the next of the given fields.
template <int... Fields>
uint32_t registers(OperandReader& operands, uint32_t bits)
{
    // The fields are listed in the order in which the operands are written. `qadd r0, r1, r2` uses
    // rd, 0 and rn, which puts r0 at bit 12, r1 at bit 0 and r2 at bit 16.
    for (int field : {Fields...})
        bits |= operands.take_register() << field;
    return bits;
}

// Data processing.

enum AluOperation : uint8_t {
    // clang-format off
    alu_and, alu_eor, alu_sub, alu_rsb, alu_add, alu_adc, alu_sbc, alu_rsc,
    // The position of each name is the number that the processor uses for the operation, so the
    // order must not change: alu_mov is 13.
    alu_tst, alu_teq, alu_cmp, alu_cmn, alu_orr, alu_mov, alu_bic, alu_mvn
    // clang-format on
};
constexpr int field_operation = 21;
constexpr uint32_t bit_immediate = 1 << 25;

// Either does what the other does if its constant is negated or inverted.
struct Counterparts {
    uint32_t one, other;
    // Negated if true, inverted if false. adc and sbc pair by inversion, because subtracting with
    // borrow equals adding the inverted value with carry.
    bool negates;
};
// An operation stands in one row at most. Those in no row, such as orr and eor, take a constant as
// it is or refuse it.
constexpr Counterparts counterparts[] = {{alu_add, alu_sub, true},
                                         {alu_cmp, alu_cmn, true},
                                         {alu_mov, alu_mvn, false},
                                         {alu_and, alu_bic, false},
                                         {alu_adc, alu_sbc, false}};

// The processor rotates the byte right by twice the 4-bit rotation, so rotating the value left by
// as much must leave a byte. 0xFF000000 needs 8 bits, hence rotation 4 and byte 0xFF; 0x101 fits
// no rotation. Counting up picks the smallest rotation that works.
std::optional<uint32_t> with_rotated_immediate(uint32_t operation, uint32_t value)
{
    for (int rotation = 0; rotation < 16; ++rotation)
        if (const uint32_t byte = std::rotl(value, 2 * rotation); byte <= 0xFF)
            return bit_immediate | operation << field_operation | rotation << 8 | byte;
    return std::nullopt;
}

// `add r0, r0, #-1` has the value 0xFFFFFFFF, which fits no rotation, and becomes `sub r0, r0,
// #1`. The constant is tried as written first, which matters for the flags: adding 0 and
// subtracting 0 set the carry differently, but 0 fits directly and is never swapped.
uint32_t with_constant(OperandReader& operands, uint32_t operation)
{
    const uint32_t value = operands.take_constant(UINT32_MAX);
    std::optional<uint32_t> word = with_rotated_immediate(operation, value);
    for (const auto& [one, other, negates] : counterparts)
        if (!word && (operation == one || operation == other))
            word = with_rotated_immediate(operation == one ? other : one, negates ? 0 - value : ~value);
    return word ? *word : operands.refuse();
}

// Relies on the modes being numbered lsl, lsr, asr, ror and then rrx, which the minimum folds into
// ror.
uint32_t shift_type(tarmshiftmode mode)
{
    return static_cast<uint32_t>(std::min(mode, shift_ror) - shift_lsl) << 5;
}

// An amount of 0 in the field stands for 32 after lsr and asr, and makes rrx of ror.
uint32_t constant_shift(OperandReader& operands, tarmshiftmode mode, uint32_t amount)
{
    if (mode == shift_rrx)
        return shift_type(mode);
    // A shift by 0 is encoded as lsl by 0, whatever the mode, since a 0 in the field means
    // something else for the other three.
    if (mode == shift_none || amount == 0)
        return 0;
    operands.require(amount <= (mode == shift_lsr || mode == shift_asr ? 32U : 31U));
    return amount % 32 << 7 | shift_type(mode);
}

// A shifter operand may follow the register. Its amount is a constant from bit 7 up or a register
// from bit 8 up, and bit 4 tells the two apart. `r1, lsl #2` gives 2 << 7 | 1 = 0x101.
uint32_t with_second_operand(OperandReader& operands, uint32_t operation)
{
    constexpr uint32_t bit_register_shift = 1 << 4;
    if (operands.next_is(oper_const))
        return with_constant(operands, operation);
    const uint32_t word = operation << field_operation | operands.take_register();
    if (!operands.next_is(oper_shifterop))
        return word;
    const tarmshifterop& shifter = operands.take(oper_shifterop).shifterop;
    if (shifter.shift_register == reg_none)
        return word | constant_shift(operands, shifter.shift_mode, shifter.shift_amount);
    return word | operands.number_of(shifter.shift_register) << field_rs | shift_type(shifter.shift_mode) |
           bit_register_shift;
}

// `add r0, #1` is `add r0, r0, #1`.
uint32_t arithmetic(OperandReader& operands, uint32_t operation)
{
    const uint32_t destination = operands.take_register();
    // Looks one past the next operand: a register or constant there means that a source was
    // written. A shifter does not count, so `add r0, r1, lsl #2` is read as `add r0, r0, r1, lsl
    // #2`.
    const bool has_source = operands.next_is(oper_reg, 1) || operands.next_is(oper_const, 1);
    const uint32_t source = has_source ? operands.take_register() : destination;
    return destination << field_rd | source << field_rn | flags_bit(operands) |
           with_second_operand(operands, operation);
}

uint32_t move(OperandReader& operands, uint32_t operation)
{
    const uint32_t word = registers<field_rd>(operands, flags_bit(operands));
    return word | with_second_operand(operands, operation);
}

uint32_t compare(OperandReader& operands, uint32_t operation)
{
    // A written s is accepted but changes nothing, since the flag bit is set anyway. Without that
    // bit these operation numbers belong to other instructions, bx among them.
    operands.accept_postfix(post_s);
    const uint32_t word = registers<field_rn>(operands, bit_set_flags);
    return word | with_second_operand(operands, operation);
}

// Multiplication.

// `mul r0, r1` is `mul r0, r1, r0`.
uint32_t multiply(OperandReader& operands, uint32_t bits)
{
    // Multiplications have their destination where data processing has rn. The short form repeats
    // it as the last factor, because processors before ARMv6 want the register in the low bits to
    // differ from the destination.
    const uint32_t destination = operands.take_register();
    bits |= destination << field_rn | flags_bit(operands) | operands.take_register();
    return bits | (operands.remaining() > 0 ? operands.take_register() : destination) << field_rs;
}

// Each list follows the written operands: accumulate puts the register to be added, written last,
// into the rd field, and multiply_long takes the low half of its result first.
constexpr FormEncoder multiply_halves = registers<field_rn, 0, field_rs>;
constexpr FormEncoder accumulate = registers<field_rn, 0, field_rs, field_rd>;
constexpr FormEncoder multiply_long = registers<field_rd, field_rn, 0, field_rs>;
constexpr FormEncoder saturate = registers<field_rd, 0, field_rn>;

// Wraps the forms that may set the flags. The halfword multiplications are listed without it, so
// an s postfix is left over there and spoils the instruction.
template <FormEncoder Form>
uint32_t with_flags(OperandReader& operands, uint32_t bits)
{
    return Form(operands, bits | flags_bit(operands));
}

// Loads and stores. The size is part of the opcode, or a postfix.

constexpr uint32_t word_transfer_bits = 0x04000000, bit_byte = 1 << 22;
// Bits 4 to 7 tell these transfers apart. The codes for pairs equal the signed ones, and only a
// clear load bit distinguishes them, even for a load of a pair.
constexpr uint32_t halfword_bits = 0xB0, signed_byte_bits = 0xD0, signed_halfword_bits = 0xF0;
constexpr uint32_t load_pair_bits = 0xD0, store_pair_bits = 0xF0;

uint32_t word_address(OperandReader& operands, const tmemoryref& ref)
{
    // Set, this bit means a register here, whereas in data processing the same bit set means a
    // constant.
    constexpr uint32_t bit_register_offset = 1 << 25;
    if (ref.index == reg_none)
        return encode_base(operands, ref) | offset_magnitude(operands, ref, max_word_transfer_offset);
    return encode_base(operands, ref) | bit_register_offset | operands.number_of(ref.index) |
           constant_shift(operands, ref.shift_mode, ref.shift_amount);
}

uint32_t halfword_address(OperandReader& operands, const tmemoryref& ref)
{
    constexpr uint32_t bit_constant_offset = 1 << 22;
    if (ref.index != reg_none) {
        operands.require(ref.shift_mode == shift_none);
        return encode_base(operands, ref) | operands.number_of(ref.index);
    }
    // The offset is split around the transfer code in bits 4 to 7, so 0x2C becomes 0x20C.
    const uint32_t offset = offset_magnitude(operands, ref, max_halfword_transfer_offset);
    return encode_base(operands, ref) | bit_constant_offset | offset / 16 << 8 | offset % 16;
}

uint32_t word_transfer(OperandReader& operands, uint32_t bits)
{
    bits = registers<field_rd>(operands, word_transfer_bits | bits);
    return bits | word_address(operands, operands.take_address());
}

// With user-mode rights. The offset can only be added afterwards, which leaves the write-back bit to mark the form.
uint32_t user_transfer(OperandReader& operands, uint32_t bits)
{
    constexpr uint32_t offset_bits = 0x02000FFF;
    const uint32_t word = word_transfer(operands, bits);
    // `[r1]` comes back marked as pre-indexed without an offset and passes as post-indexed by 0. A
    // pre-indexed address with a real offset or an index is refused: the mask covers the 12 offset
    // bits and the register bit.
    operands.require((word & bit_pre_index) == 0 || (word & offset_bits) == 0);
    return (word & ~bit_pre_index) | bit_write_back;
}

uint32_t halfword_transfer(OperandReader& operands, uint32_t bits)
{
    bits = registers<field_rd>(operands, bits);
    return bits | halfword_address(operands, operands.take_address());
}

// The second register of the pair need not be named.
uint32_t pair_transfer(OperandReader& operands, uint32_t bits)
{
    const uint32_t first = operands.take_register();
    // A pair starts at an even register and must not reach pc, so r12 with r13 is the last one.
    operands.require(first % 2 == 0 && first + 1 < rn_r15);
    if (operands.next_is(oper_reg))
        operands.require(operands.take_register() == first + 1);
    return bits | first << field_rd | halfword_address(operands, operands.take_address());
}

// Serves ldr and str, whose size may come as a postfix. Opcodes such as ldrb go straight to the
// same forms with the same bits.
uint32_t transfer(OperandReader& operands, uint32_t direction)
{
    const bool loads = direction == bit_load;
    switch (operands.take_postfix()) {
    case post_none: return word_transfer(operands, direction);
    case post_b: return word_transfer(operands, direction | bit_byte);
    case post_t: return user_transfer(operands, direction);
    case post_bt: return user_transfer(operands, direction | bit_byte);
    case post_h: return halfword_transfer(operands, direction | halfword_bits);
    // A signed store does not exist: without the load bit the two signed codes would mean ldrd and
    // strd.
    case post_sb: return loads ? halfword_transfer(operands, bit_load | signed_byte_bits) : operands.refuse();
    case post_sh: return loads ? halfword_transfer(operands, bit_load | signed_halfword_bits) : operands.refuse();
    case post_d: return pair_transfer(operands, loads ? load_pair_bits : store_pair_bits);
    default: return operands.refuse();
    }
}

uint32_t preload(OperandReader& operands, uint32_t bits)
{
    const tmemoryref ref = operands.take_address();
    // The plain mode makes encode_base set the pre-index bit, which the word in the table leaves
    // clear, and keeps write-back out.
    operands.require(ref.address_mode == am_offset);
    return bits | word_address(operands, ref);
}

uint32_t swap(OperandReader& operands, uint32_t bits)
{
    bits = registers<field_rd, 0>(operands, bits | (operands.accept_postfix(post_b) ? bit_byte : 0));
    const tmemoryref ref = operands.take_reference();
    operands.require(ref.offset == 0 && ref.index == reg_none && ref.address_mode == am_offset);
    return bits | operands.number_of(ref.base) << field_rn;
}

// The names of stacks (full or empty, descending or ascending) mean opposite things for a load and a store.
uint32_t block_mode(OperandReader& operands, bool loads)
{
    // These are the bits of a full ascending stack, from which the other three differ by the bits
    // flipped below. For fd a store keeps only pre-index, like db, and a load gets only up, like
    // ia, so ldmfd undoes stmfd.
    const uint32_t for_store = loads ? 0 : bit_pre_index | bit_up;
    switch (operands.take_postfix()) {
    case post_none:
    case post_ia: return bit_up;
    case post_ib: return bit_up | bit_pre_index;
    case post_da: return 0;
    case post_db: return bit_pre_index;
    case post_fd: return for_store ^ bit_up;
    case post_ed: return for_store ^ (bit_up | bit_pre_index);
    case post_fa: return for_store;
    case post_ea: return for_store ^ bit_pre_index;
    default: return operands.refuse();
    }
}

uint32_t block_transfer(OperandReader& operands, uint32_t bits)
{
    // A bare register is a base without write-back. The list goes in as it stands, bit n for
    // register n: `stmfd sp!, {r4, lr}` gives 0x092D4010.
    const tmemoryref ref =
        operands.next_is(oper_reg) ? base_reference(operands.take(oper_reg).reg) : operands.take_reference();
    const uint32_t list = operands.take(oper_regset).regset;
    operands.require(list != 0);
    return bits | block_mode(operands, (bits & bit_load) != 0) | operands.number_of(ref.base) << field_rn |
           (ref.address_mode == am_preindexed ? bit_write_back : 0) | list;
}

// Control.

uint32_t branch(OperandReader& operands, uint32_t bits)
{
    return bits | operands.take_branch_target();
}

// The label form drops the word from the table and starts from one with 15 in the condition bits,
// so only the register form can be conditional.
uint32_t call_and_exchange(OperandReader& operands, uint32_t bits)
{
    constexpr uint32_t call_thumb_label = 0xFA000000;
    return operands.next_is(oper_reg) ? registers<0>(operands, bits) : branch(operands, call_thumb_label);
}

uint32_t system_call(OperandReader& operands, uint32_t bits)
{
    return bits | operands.take_constant(0xFFFFFF);
}

// The low four bits of the number stay at the bottom and the rest starts at bit 8, so 0x1234
// becomes 0x12304.
uint32_t breakpoint(OperandReader& operands, uint32_t bits)
{
    const uint32_t number = operands.remaining() > 0 ? operands.take_constant(0xFFFF) : 0;
    return bits | number / 16 << 8 | number % 16;
}

// The last column is whatever the encoder makes of it: an operation number for arithmetic, move
// and compare, the direction for transfer, and otherwise bits of the word itself. An opcode may
// have one row only, as find_form keeps a single form for each.
constexpr InstructionForm forms[] = {
    {arm_and, arithmetic, alu_and},
    {arm_eor, arithmetic, alu_eor},
    {arm_sub, arithmetic, alu_sub},
    {arm_rsb, arithmetic, alu_rsb},
    {arm_add, arithmetic, alu_add},
    {arm_adc, arithmetic, alu_adc},
    {arm_sbc, arithmetic, alu_sbc},
    {arm_rsc, arithmetic, alu_rsc},
    {arm_orr, arithmetic, alu_orr},
    {arm_bic, arithmetic, alu_bic},
    {arm_tst, compare, alu_tst},
    {arm_teq, compare, alu_teq},
    {arm_cmp, compare, alu_cmp},
    {arm_cmn, compare, alu_cmn},
    {arm_mov, move, alu_mov},
    {arm_mvn, move, alu_mvn},
    {arm_clz, registers<field_rd, 0>, 0x016F0F10},
    {arm_qadd, saturate, 0x01000050},
    {arm_qsub, saturate, 0x01200050},
    {arm_qdadd, saturate, 0x01400050},
    {arm_qdsub, saturate, 0x01600050},

    {arm_mul, multiply, 0x00000090},
    {arm_mla, with_flags<accumulate>, 0x00200090},
    {arm_umull, with_flags<multiply_long>, 0x00800090},
    {arm_umlal, with_flags<multiply_long>, 0x00A00090},
    {arm_smull, with_flags<multiply_long>, 0x00C00090},
    {arm_smlal, with_flags<multiply_long>, 0x00E00090},
    {arm_smulbb, multiply_halves, 0x01600080},
    {arm_smultb, multiply_halves, 0x016000A0},
    {arm_smulbt, multiply_halves, 0x016000C0},
    {arm_smultt, multiply_halves, 0x016000E0},
    {arm_smulwb, multiply_halves, 0x012000A0},
    {arm_smulwt, multiply_halves, 0x012000E0},
    {arm_smlabb, accumulate, 0x01000080},
    {arm_smlatb, accumulate, 0x010000A0},
    {arm_smlabt, accumulate, 0x010000C0},
    {arm_smlatt, accumulate, 0x010000E0},
    {arm_smlawb, accumulate, 0x01200080},
    {arm_smlawt, accumulate, 0x012000C0},
    {arm_smlalbb, multiply_long, 0x01400080},
    {arm_smlaltb, multiply_long, 0x014000A0},
    {arm_smlalbt, multiply_long, 0x014000C0},
    {arm_smlaltt, multiply_long, 0x014000E0},

    {arm_ldr, transfer, bit_load},
    {arm_ldrb, word_transfer, bit_load | bit_byte},
    {arm_ldrt, user_transfer, bit_load},
    {arm_ldrbt, user_transfer, bit_load | bit_byte},
    {arm_ldrh, halfword_transfer, bit_load | halfword_bits},
    {arm_ldrsb, halfword_transfer, bit_load | signed_byte_bits},
    {arm_ldrsh, halfword_transfer, bit_load | signed_halfword_bits},
    {arm_ldrd, pair_transfer, load_pair_bits},
    {arm_str, transfer, 0},
    {arm_strb, word_transfer, bit_byte},
    {arm_strt, user_transfer, 0},
    {arm_strbt, user_transfer, bit_byte},
    {arm_strh, halfword_transfer, halfword_bits},
    {arm_strd, pair_transfer, store_pair_bits},
    {arm_ldm, block_transfer, 0x08000000 | bit_load},
    {arm_stm, block_transfer, 0x08000000},
    {arm_swp, swap, 0x01000090},
    {arm_swpb, swap, 0x01000090 | bit_byte},
    {arm_pld, preload, 0xF450F000},

    {arm_b, branch, 0x0A000000},
    {arm_bl, branch, 0x0B000000},
    {arm_bx, registers<0>, 0x012FFF10},
    {arm_blx, call_and_exchange, 0x012FFF30},
    {arm_swi, system_call, 0x0F000000},
    {arm_bkpt, breakpoint, 0xE1200070},
};

} // namespace

std::span<const InstructionForm> integer_forms()
{
    return forms;
}
