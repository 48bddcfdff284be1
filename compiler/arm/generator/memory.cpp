// Loads, stores and addresses. The rest of the compiler builds references of any shape: a symbol, a base, an index
// and a 32-bit offset. An instruction holds a base and either a short offset or an index, so the rest goes into
// scratch registers first.
#include "arm/generator/code_generator.h"

#include "arm/literal_pools.h"
#include "asm/imported_data.h"
#include "base/messages.h"
#include "base/settings.h"
#include "codegen/temps.h"

#include <utility>

namespace {

// The widest FPA format, extended precision, takes twelve bytes. A temporary of this size
// therefore holds a value of any precision.
constexpr int32_t fpa_register_bytes = 12;

tarmoppostfix load_postfix(tvaluesize size)
{
    switch (size) {
    case sz_8: return post_b;
    case sz_s8: return post_sb;
    case sz_16: return post_h;
    case sz_s16: return post_sh;
    default:
        // Only four-byte integers go without a postfix. An eight-byte size ends here, because a
        // value that wide does not fit one integer register.
        if (value_size_bytes(size) != 4)
            report_internal_error(200308297);
        return post_none;
    }
}

tarmoppostfix store_postfix(tvaluesize size)
{
    switch (value_size_bytes(size)) {
    case 1: return post_b;
    case 2: return post_h;
    case 4: return post_none;
    default: report_internal_error(200308295);
    }
}

// An integer size stands for the float of that width.
tarmoppostfix fpa_transfer_postfix(tvaluesize size, int64_t error_number)
{
    // With sz_64 an integer of eight bytes travels as a double. A size that has no FPA precision
    // yields post_none and is reported under the caller's number, which tells a load from a store.
    const tarmoppostfix postfix = precision_postfix(size == sz_32 ? sz_f32 : size == sz_64 ? sz_f64 : size);
    if (postfix == post_none)
        report_internal_error(error_number);
    return postfix;
}

// The FPA ignores the low two bits of an address and cannot even express them in an offset.
bool is_fpa_addressable(const tmemoryref& ref)
{
    return !may_be_misaligned(ref) && ref.offset % 4 == 0;
}

// An instruction can leave out the index but not the base. A shifted or subtracted index cannot
// take that place, as the base is added just as it is. If both are missing, the swap changes
// nothing and the base is still reg_none afterwards.
void make_lone_index_the_base(tmemoryref& ref)
{
    if (ref.base != reg_none)
        return;
    if (ref.shift_mode != shift_none)
        report_internal_error(200308294);
    if (ref.sign_index < 0)
        report_internal_error(200312023);
    std::swap(ref.base, ref.index);
}

void add_index_to_base(TAsmList& list, const tmemoryref& ref, tregcode sum)
{
    // Both operands are read before `sum` is written, so `sum` may be the base or the index
    // itself.
    taicpu* instruction = emit(list, ref.sign_index < 0 ? arm_sub : arm_add, sum, ref.base, ref.index);
    if (ref.shift_mode != shift_none)
        instruction->add_operand(shift_by(ref.shift_mode, ref.shift_amount));
}

// ARMv3 transfers words and unsigned bytes only.
bool has_halfword_transfers()
{
    return active_settings.cpu_type != cpu_armv3;
}

// The byte of a value that holds its bits from 8 * `significance` up.
tmemoryref byte_of(const tmemoryref& ref, int32_t size, int32_t significance)
{
    // For a four-byte value, significance 0 is at offset 0 on a little-endian target and at offset
    // 3 on a big-endian one.
    return offset_by(ref, target_is_big_endian() ? size - 1 - significance : significance);
}

} // namespace

void require_fpa()
{
    if (!is_fpa(active_settings.fpu_type))
        emit_codegen_message(msg::fpu_type_unsupported);
}

// Reduces the reference step by step to a shape that this transfer can encode. `ref` is a copy,
// and the sums go into new registers, so neither the caller's reference nor its registers change.
void tcgarm::emit_transfer(TAsmList& list, const Mnemonic& transfer, tregcode reg, tmemoryref ref)
{
    const bool on_fpa = transfer.opcode == arm_ldf || transfer.opcode == arm_stf;
    if (on_fpa)
        require_fpa();
    make_lone_index_the_base(ref);
    // A symbol relative to r15 can stay in an integer transfer, where the assembler works out the
    // distance. FPA transfers always get the address through a register.
    const bool loads_literal = ref.base == reg_pc && ref.index == reg_none && !on_fpa;
    if (ref.base == reg_none || (ref.symbol && !loads_literal) || !is_offset_in_reach(transfer, ref.offset))
        move_displacement_into_register(list, ref);

    // The encoding has room for an index or an offset, not both. [r0 + r1 + 8] becomes a new base
    // r0 + 8 with the index r1.
    if (ref.index != reg_none && ref.offset != 0) {
        const tregcode base = get_int_register(list);
        op_const_reg_reg(list, op_add, sz_32, std::exchange(ref.offset, 0), ref.base, base);
        ref.base = base;
    }
    // Only word and unsigned byte transfers can shift the index. Halfwords and signed bytes take a
    // plain one, and FPA transfers take none, so the whole sum is computed first: a halfword at r0
    // + r1 lsl 1 is loaded through one address register.
    const bool can_shift_index = transfer.postfix == post_none || transfer.postfix == post_b;
    if (ref.index != reg_none && (on_fpa || (ref.shift_mode != shift_none && !can_shift_index))) {
        const tregcode address = get_int_register(list);
        add_index_to_base(list, ref, address);
        ref = base_reference(address);
    }
    emit(list, transfer, reg, ref);
}

// Leaves a reference of a base and perhaps an index.
void tcgarm::move_displacement_into_register(TAsmList& list, tmemoryref& ref)
{
    const tregcode displacement = get_int_register(list);
    // The literal gives the address of the import slot, and the second load fetches the address of
    // the data from that slot. The offset belongs to the data, so it can be added only after both
    // loads.
    if (is_imported_data(ref.symbol)) {
        emit(list, arm_ldr, displacement, add_literal(create_const_symbol(import_slot(*ref.symbol))));
        emit(list, arm_ldr, displacement, base_reference(displacement));
        if (ref.offset != 0)
            op_const_reg_reg(list, op_add, sz_32, ref.offset, displacement, displacement);
        ref.base = ref.base == reg_pc ? reg_none : ref.base;
    } else if (ref.symbol) {
        // The offset is part of the literal, which saves an addition.
        emit(list, arm_ldr, displacement, add_literal(create_const_symbol_offset(ref.symbol, ref.offset)));
        if (ref.base == reg_pc) // that only said that the symbol is near
            ref.base = reg_none;
    } else {
        load_const_into_reg(list, sz_32, ref.offset, displacement);
    }
    // The displacement register now contains all of this. Anything left here would be added a
    // second time.
    ref.symbol = nullptr;
    ref.symbol_data = nullptr;
    ref.offset = 0;

    if (ref.base == reg_none) {
        ref.base = displacement;
    } else if (ref.index == reg_none) {
        // Building the reference anew resets the sign and shift, so none of them applies to the
        // displacement.
        ref = {.base = ref.base, .index = displacement};
    } else {
        // The index place is taken, so the displacement merges with the base, and the index keeps
        // its sign and shift.
        emit(list, arm_add, displacement, ref.base, displacement);
        ref.base = displacement;
    }
}

// Returns a reference whose `length` bytes can each be reached by changing the offset alone.
// Testing the first and last byte is enough, as the others lie between them. With a limit of 4095,
// four bytes from offset 4094 end at 4097, so the address goes into a register.
tmemoryref tcgarm::make_walkable(TAsmList& list, const tmemoryref& ref, int32_t length)
{
    const bool is_plain = ref.base != reg_none && ref.index == reg_none && (!ref.symbol || ref.base == reg_pc);
    if (is_plain && is_offset_in_reach(arm_ldr, ref.offset) && is_offset_in_reach(arm_ldr, ref.offset + length - 1))
        return copy_reference_aligned(ref, 0);
    return base_reference(address_in_new_reg(list, ref));
}

void tcgarm::load_address_into_reg(TAsmList& list, const tmemoryref& place, tregcode reg)
{
    // The other modes also change the base register, which computing an address would not do.
    if (place.address_mode != am_offset)
        report_internal_error(200309071);
    tmemoryref ref = place;
    make_lone_index_the_base(ref);
    if (ref.symbol)
        move_displacement_into_register(list, ref);

    if (ref.base == reg_none)
        return load_const_into_reg(list, sz_32, ref.offset, reg);
    // The index is added first and `reg` then serves as the base, so no further register is needed
    // for the sum.
    if (ref.index != reg_none) {
        add_index_to_base(list, ref, reg);
        ref.base = reg;
    }
    if (ref.offset != 0)
        op_const_reg_reg(list, op_add, sz_32, ref.offset, ref.base, reg);
    else
        move_reg_to_reg(list, sz_32, sz_32, ref.base, reg);
}

void tcgarm::load_ref_into_reg(TAsmList& list, tvaluesize from, tvaluesize to, const tmemoryref& ref, tregcode reg)
{
    // At equal width only the signedness of the destination counts: a signed byte wanted as sz_8
    // is loaded with zero extension.
    if (value_size_bytes(from) == value_size_bytes(to))
        from = to;
    const tarmoppostfix postfix = load_postfix(from);
    const bool is_halfword = value_size_bytes(from) == 2;
    if (value_size_bytes(from) > 1 && (may_be_misaligned(ref) || (is_halfword && !has_halfword_transfers()))) {
        load_bytewise(list, from, ref, reg);
    } else if (from == sz_s8 && !has_halfword_transfers()) {
        // ARMv3 cannot load a signed byte, so it is loaded unsigned and then sign-extended in the
        // register.
        emit_transfer(list, {arm_ldr, post_b}, reg, ref);
        move_reg_to_reg(list, sz_s8, sz_32, reg, reg);
    } else {
        emit_transfer(list, {arm_ldr, postfix}, reg, ref);
    }

    // A signed byte fills all 32 bits with its sign, but sz_16 may use only the lower half: 0x80
    // arrives as 0xFFFFFF80 and has to become 0xFF80.
    if (value_size_bytes(to) < value_size_bytes(from) || (from == sz_s8 && to == sz_16))
        move_reg_to_reg(list, from, to, reg, reg);
}

void tcgarm::store_reg_to_ref(TAsmList& list, tvaluesize /*from*/, tvaluesize to, tregcode reg, const tmemoryref& ref)
{
    // Stores ignore signedness, since the low bits in memory are the same either way. Higher bits
    // of the register are simply not written.
    const tarmoppostfix postfix = store_postfix(to);
    const bool is_halfword = value_size_bytes(to) == 2;
    if (value_size_bytes(to) > 1 && (may_be_misaligned(ref) || (is_halfword && !has_halfword_transfers())))
        store_bytewise(list, to, reg, ref);
    else
        emit_transfer(list, {arm_str, postfix}, reg, ref);
}

// `reg` is written last, since it may be the base.
void tcgarm::load_bytewise(TAsmList& list, tvaluesize size, const tmemoryref& ref, tregcode reg)
{
    // The length must be at least two, because `reg` gets its value only from the last pass of the
    // loop.
    const int32_t length = value_size_bytes(size);
    const tmemoryref start = make_walkable(list, ref, length);
    const tregcode lower_bytes = ref_in_new_reg(list, sz_8, byte_of(start, length, 0));
    for (int32_t i = 1; i < length; ++i) {
        // The top byte of a signed halfword is loaded with its sign, so that the shift carries it
        // into the upper half: 0xFF becomes 0xFFFFFF00 before the lower byte is merged in.
        const tregcode byte = ref_in_new_reg(list, size == sz_s16 ? sz_s8 : sz_8, byte_of(start, length, i));
        emit(list, arm_orr, i == length - 1 ? reg : lower_bytes, lower_bytes, byte, shift_by(shift_lsl, 8 * i));
    }
}

void tcgarm::store_bytewise(TAsmList& list, tvaluesize size, tregcode reg, const tmemoryref& ref)
{
    const int32_t length = value_size_bytes(size);
    const tmemoryref start = make_walkable(list, ref, length);
    emit(list, {arm_str, post_b}, reg, byte_of(start, length, 0));
    for (int32_t i = 1; i < length; ++i) {
        const tregcode byte = get_int_register(list);
        // Each byte is shifted down from the untouched `reg`, and the byte store drops what lies
        // above it. For 0x44332211 and i = 2 the register holds 0x4433, and 0x33 is stored.
        emit(list, arm_mov, byte, reg, shift_by(shift_lsr, 8 * i));
        emit(list, {arm_str, post_b}, byte, byte_of(start, length, i));
    }
}

void tcgarm::move_fpu_reg_to_reg(TAsmList& list, tvaluesize /*from*/, tvaluesize to, tregcode source, tregcode dest)
{
    require_fpa();
    // The move rounds to the precision of `to`, which is why a narrowing conversion can use it
    // with the same register twice.
    emit(list, {arm_mvf, precision_postfix(to)}, dest, source);
}

void tcgarm::load_ref_into_fpu_reg(TAsmList& list, tvaluesize from, tvaluesize to, const tmemoryref& ref, tregcode reg)
{
    const Mnemonic load{arm_ldf, fpa_transfer_postfix(from, 200309021)};
    if (is_fpa_addressable(ref)) {
        emit_transfer(list, load, reg, ref);
    } else {
        // The value is first copied to a temporary by integer instructions, which cope with any
        // alignment, and the FPA loads it from there.
        const tmemoryref temp = temp_manager->get_temp(list, fpa_register_bytes);
        copy_memory_block_unaligned(list, ref, temp, value_size_bytes(from));
        emit_transfer(list, load, reg, temp);
        temp_manager->unget_temp(list, temp);
    }
    // Widening needs no step, since an FPA register holds every smaller precision exactly.
    if (value_size_bytes(to) < value_size_bytes(from))
        move_fpu_reg_to_reg(list, from, to, reg, reg);
}

void tcgarm::store_fpu_reg_to_ref(TAsmList& list, tvaluesize /*from*/, tvaluesize to, tregcode reg,
                                  const tmemoryref& ref)
{
    const Mnemonic store{arm_stf, fpa_transfer_postfix(to, 200309022)};
    if (is_fpa_addressable(ref))
        return emit_transfer(list, store, reg, ref);
    const tmemoryref temp = temp_manager->get_temp(list, fpa_register_bytes);
    // The store itself converts to the precision of `to`, so the temporary already holds the final
    // bytes when they are copied out.
    emit_transfer(list, store, reg, temp);
    copy_memory_block_unaligned(list, temp, ref, value_size_bytes(to));
    temp_manager->unget_temp(list, temp);
}
