/*
 * Fills in, copies and frees the operands of a machine instruction. The loaders go through
 * reset_operand, which empties the slot and, when it lies beyond the item's room, first moves the
 * operands into a full array. The register, reference, shift and register set loaders also report
 * their registers to the hook. Owned parts follow their operand: a copy clones them, a move hands
 * them over. For unit files, build_item_unitref turns the symbols of local operands into
 * references, and resolve_item_unitref turns them back.
 */
#include "asm/instruction.h"

#include "base/messages.h"
#include "symbols/syms/base_symbol.h"

#include <algorithm>
#include <cstring>
#include <memory>

tinstroperand::tinstroperand(const tinstroperand& other) : tinstroperand()
{
    oper_type = other.oper_type;
    std::memcpy(&no_value, &other.no_value, sizeof no_value); // whichever of the plain fields counts
    // Asks holds_local and not oper_type, which may be set before the part exists. Only the living
    // union member may be read.
    if (other.holds_local)
        set_local(other.local ? std::make_unique<tlocaloperand>(*other.local) : nullptr);
    else if (other.ref)
        ref = std::make_unique<tmemoryref>(*other.ref);
}

tinstroperand& tinstroperand::operator=(tinstroperand&& other) noexcept
{
    if (this == &other)
        return *this;
    oper_type = other.oper_type;
    std::memcpy(&no_value, &other.no_value, sizeof no_value);
    if (other.holds_local) {
        set_local(std::move(other.local));
        other.drop_part();
    } else {
        drop_part();
        ref = std::move(other.ref);
    }
    return *this;
}

void tinstroperand::set_local(std::unique_ptr<tlocaloperand> part)
{
    // `ref` has to be destroyed, with whatever it owns, before `local` can begin in the same
    // storage.
    if (!holds_local) {
        std::destroy_at(&ref);
        std::construct_at(&local);
        holds_local = true;
    }
    local = std::move(part);
}

void tinstroperand::forget_local()
{
    std::destroy_at(&local);
    std::construct_at(&ref);
    holds_local = false;
}

// The construct call returns the end of the range: with room for 3 it gives room + 3, and taking
// off 3 leads back to the first operand.
tai_cpu_abstract::tai_cpu_abstract(tarmopcode opcode, void* room, int room_size)
    : tailineinfo(kind), opcode(opcode), operand_room(static_cast<uint8_t>(room_size)),
      operands(std::uninitialized_value_construct_n(static_cast<tinstroperand*>(room), room_size) - room_size)
{
}

// A copy of an instruction that uses 2 of 4 operands has room for 2, and operands_moved_out starts
// false whatever `other` has.
tai_cpu_abstract::tai_cpu_abstract(const tai_cpu_abstract& other, void* room)
    : tailineinfo(other), opcode(other.opcode), condition(other.condition), postfix(other.postfix),
      operand_count(other.operand_count), is_jump(other.is_jump), operand_room(other.operand_count),
      operands(std::uninitialized_copy_n(other.operands, other.operand_count, static_cast<tinstroperand*>(room)) -
               other.operand_count)
{
}

tai_cpu_abstract::~tai_cpu_abstract()
{
    // Operands behind the item are destroyed but not freed, as their storage is not an allocation
    // of its own.
    if (operands_moved_out)
        delete[] operands;
    else
        std::destroy_n(operands, operand_room);
}

// Spans and references to operands taken earlier dangle after this.
void tai_cpu_abstract::make_room_for_all_operands()
{
    auto all = std::make_unique<tinstroperand[]>(max_operands);
    std::move(operands, operands + operand_room, all.get());
    std::destroy_n(operands, operand_room);
    operands = all.release();
    operand_room = max_operands;
    operands_moved_out = true;
}

tinstroperand& tai_cpu_abstract::reset_operand(int index, tinstroperandtype type)
{
    // `index` must be below max_operands. Loading index 2 of an empty instruction makes
    // operand_count 3 and leaves 0 and 1 as oper_none.
    if (index >= operand_room)
        make_room_for_all_operands();
    operands[index].reset(type);
    operand_count = std::max<int>(operand_count, index + 1);
    return operands[index];
}

void tai_cpu_abstract::load_const_operand(int index, int32_t value)
{
    reset_operand(index, oper_const).value = value;
}

void tai_cpu_abstract::load_reg_operand(int index, tregcode reg)
{
    reset_operand(index, oper_reg).reg = reg;
    note_register_use(reg);
    is_jump = moves_into_pc(index, reg);
}

void tai_cpu_abstract::load_ref_operand(int index, const tmemoryref& ref)
{
    auto copy = std::make_unique<tmemoryref>(ref); // `ref` may be the one that is being replaced
    // Must come before the reset, which may free `ref`.
    note_reference_use(ref);
    reset_operand(index, oper_ref).ref = std::move(copy);
}

void tai_cpu_abstract::append_new_operand(const tmemoryref& ref)
{
    new_operand(oper_ref).ref = std::make_unique<tmemoryref>(ref);
    note_reference_use(ref);
}

void tai_cpu_abstract::note_reference_use(const tmemoryref& ref)
{
    note_register_use(ref.base);
    note_register_use(ref.index);
    for (TAsmSymbol* symbol : {ref.symbol, ref.rel_symbol})
        if (symbol)
            symbol->add_symbol_ref();
}

void tai_cpu_abstract::load_symbol_operand(int index, TAsmSymbol* symbol, int32_t offset)
{
    tmemoryref ref = symbol_reference(symbol, offset);
    ref.address_kind = ak_symbol_address;
    load_ref_operand(index, ref);
}

void tai_cpu_abstract::load_local_operand(int index, const tlocaloperand& local)
{
    if (!local.local_sym)
        report_internal_error(200204251);
    auto copy = std::make_unique<tlocaloperand>(local);
    reset_operand(index, oper_local).set_local(std::move(copy));
}

void tai_cpu_abstract::load_shifterop_operand(int index, const tarmshifterop& shifterop)
{
    // `shifterop` may lie in the very operand that the reset sets to zero.
    const tarmshifterop copy = shifterop;
    reset_operand(index, oper_shifterop).shifterop = copy;
    note_register_use(copy.shift_register);
}

void tai_cpu_abstract::load_regset_operand(int index, const RegisterSet& regset)
{
    // For r4 and r14 the field becomes 0x4010.
    reset_operand(index, oper_regset).regset = static_cast<uint16_t>(regset.bits());
    for (RegisterNumber number : regset)
        note_register_use(make_register(rc_int, number));
}

OperandAccess tai_cpu_abstract::get_base_register_access(int index) const
{
    // The operand must be an oper_ref with its part in place. Modes other than am_offset write the
    // new address back to the base, so it counts as both read and written.
    return operands[index].ref->address_mode == am_offset ? operand_read : operand_modify;
}

void tai_cpu_abstract::build_item_unitref()
{
    for (tinstroperand& operand : used_operands())
        if (operand.oper_type == oper_local && operand.local)
            encode_unitref(operand.local->local_sym_unitref, operand.local->local_sym);
}

void tai_cpu_abstract::resolve_item_unitref()
{
    for (tinstroperand& operand : used_operands())
        if (operand.oper_type == oper_local && operand.local)
            operand.local->local_sym = decode_required_unitref<tsym>(operand.local->local_sym_unitref);
}
