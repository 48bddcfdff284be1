#include "codegen/location_utils.h"

#include "base/messages.h"
#include "base/scoped_value.h"
#include "codegen/code_generator.h"
#include "codegen/code_generator64.h"
#include "codegen/node_codegen.h"
#include "codegen/temps.h"
#include "nodes/constant_nodes.h"
#include "nodes/node_utils.h"
#include "symbols/def_utils.h"
#include "symbols/procinfo.h"

namespace {

tregcode jumps_in_new_reg(TAsmList& list)
{
    const tregcode reg = code_generator->get_int_register(list);
    TAsmLabel* done = new_jump_label();
    code_generator->emit_label(list, active_procedure_info->true_label);
    code_generator->load_const_into_reg(list, sz_32, 1, reg);
    code_generator->jump_always(list, done);
    code_generator->emit_label(list, active_procedure_info->false_label);
    code_generator->load_const_into_reg(list, sz_32, 0, reg);
    code_generator->emit_label(list, done);
    return reg;
}

// For a size of at most 32 bits. Nearly every value that an expression reads passes here, most of them from
// memory in their own size, which is loaded from where it is without a copy.
tregcode value_in_new_reg(TAsmList& list, const tvaluelocation& source, tvaluesize size)
{
    if (source.loc == LOC_JUMP)
        return jumps_in_new_reg(list);
    if (source.loc == LOC_FLAGS) {
        const tregcode reg = code_generator->get_int_register(list, size);
        code_generator->set_reg_from_flags(list, size, source.result_flags, reg);
        return reg;
    }

    const int32_t surplus = value_size_bytes(source.size) - value_size_bytes(size);
    if (in_memory(source) && surplus >= 0) {
        if (surplus == 0 && source.size == size)
            return code_generator->location_in_new_reg(list, size, source);
        tvaluelocation part = source;
        part.reference = offset_by(source.reference, target_is_big_endian() ? surplus : 0);
        part.size = size;
        return code_generator->location_in_new_reg(list, size, part);
    }
    if (needs_register_pair(source.size) && source.loc != LOC_CONST) {
        const tvaluelocation low = register_location(sz_32, code_generator64->pair_for_reading(list, source).low);
        return code_generator->location_in_new_reg(list, size, low);
    }
    return code_generator->location_in_new_reg(list, size, source);
}

tregister64 value_in_new_pair(TAsmList& list, const tvaluelocation& source)
{
    if (source.loc == LOC_CONST && !needs_register_pair(source.size)) {
        const int32_t word = extended_value(source.value, source.size);
        const int64_t value = is_signed_value_size(source.size) ? int64_t{word} : int64_t{static_cast<uint32_t>(word)};
        return code_generator64->pair_for_reading(list, const_location(sz_64, value));
    }
    if (needs_register_pair(source.size) && !in_flags_or_jumps(source)) {
        const tregister64 pair = code_generator64->get_register_pair(list);
        code_generator64->load_location_into_reg64(list, source, pair);
        return pair;
    }
    const tregister64 pair{value_in_new_reg(list, source, sz_32), code_generator->get_int_register(list)};
    if (is_signed_value_size(source.size))
        code_generator->op_const_reg_reg(list, op_sar, sz_s32, 31, pair.low, pair.high);
    else
        code_generator->load_const_into_reg(list, sz_32, 0, pair.high);
    return pair;
}

// From 32 bits up, signed and unsigned values look the same in a register.
bool same_in_register(tvaluesize a, tvaluesize b)
{
    return a == b || (value_size_bytes(a) == value_size_bytes(b) && value_size_bytes(a) >= 4);
}

void jump_if_not_zero(TAsmList& list, const tvaluelocation& location, TAsmLabel* label)
{
    if (needs_register_pair(location.size)) {
        const tregister64 pair = code_generator64->pair_for_reading(list, location);
        code_generator->cmp_const_reg_jump(list, sz_32, cmp_ne, 0, pair.low, label);
        code_generator->cmp_const_reg_jump(list, sz_32, cmp_ne, 0, pair.high, label);
    } else {
        code_generator->cmp_const_location_jump(list, location.size, cmp_ne, 0, location, label);
    }
}

// A chain like a + b + c + ... mostly shows at its top that it needs enough, which spares walking it once per link.
bool needs_fpu_registers(const tnode& node, int count)
{
    for (const tnode* link = &node; link && link->arity == 2; link = as<tbinarynode>(link)->left.get())
        if (link->kind == calln || count_fpu_registers_needed(as<tbinarynode>(link)->right) >= count)
            return true;
    return count_fpu_registers_needed(node) >= count;
}

} // namespace

void force_location_into_register(TAsmList& list, tvaluelocation& location, tvaluesize size, RegisterNeed need)
{
    if (size == sz_none)
        report_internal_error(200309144);
    if ((location.loc == LOC_REG || (location.loc == LOC_CREG && need == register_read_only)) &&
        same_in_register(location.size, size)) {
        location.size = size;
        return;
    }

    tregister64 value{reg_none, reg_none};
    if (needs_register_pair(size))
        value = value_in_new_pair(list, location);
    else
        value.low = value_in_new_reg(list, location, size);
    if (location.loc == LOC_REF)
        temp_manager->free_location_temp(list, location);
    reset_location(location, LOC_REG, size);
    location.reg = value.low;
    location.reg_hi = value.high;
}

void force_location_into_fpu_register(TAsmList& list, tvaluelocation& location, RegisterNeed need)
{
    if (location.loc == LOC_FPUREG || (location.loc == LOC_CFPUREG && need == register_read_only))
        return;
    const tvaluelocation result = new_register_location(list, LOC_FPUREG, location.size);
    code_generator->load_location_into_fpu_reg(list, location.size, location, result.reg);
    temp_manager->free_location_temp(list, location);
    location = result;
}

void force_location_into_memory(TAsmList& list, tvaluelocation& location)
{
    if (in_memory(location))
        return;
    const tmemoryref temp = temp_manager->get_temp(list, value_size_bytes(location.size));
    if (in_fpu_register(location))
        code_generator->store_fpu_reg_to_ref(list, location.size, location.size, location.reg, temp);
    else if (location.loc != LOC_CONST && !in_register(location) && !in_bit_field(location))
        report_internal_error(200203219);
    else if (needs_register_pair(location.size))
        code_generator64->store_location64_to_ref(list, location, temp);
    else
        code_generator->store_location_to_ref(list, location.size, location, temp);
    location = memory_location(location.size, temp);
}

tvaluelocation new_register_location(TAsmList& list, tlocationkind kind, tvaluesize size)
{
    tvaluelocation location;
    move_to_new_register(list, location, kind, size);
    return location;
}

void move_to_new_register(TAsmList& list, tvaluelocation& location, tlocationkind kind, tvaluesize size)
{
    reset_location(location, kind, size);
    if (in_fpu_register(location)) {
        location.reg = code_generator->get_fpu_register(list, size);
    } else {
        location.reg = code_generator->get_int_register(list);
        if (needs_register_pair(size))
            location.reg_hi = code_generator->get_int_register(list);
    }
}

void sync_location_registers(TAsmList& list, const tvaluelocation& location)
{
    if (in_register(location) && needs_register_pair(location.size))
        code_generator->emit_register_sync(list, location.reg_hi);
    if (in_register(location) || in_fpu_register(location))
        code_generator->emit_register_sync(list, location.reg);
}

void release_location(TAsmList& list, const tvaluelocation& location)
{
    if (in_memory(location)) {
        temp_manager->free_location_temp(list, location);
    } else if (in_register(location) || in_fpu_register(location)) {
        if (is_cpu_register(location.reg))
            code_generator->release_cpu_register(list, location.reg);
    } else if (location.loc != LOC_VOID) {
        report_internal_error(2004110211);
    }
}

tmemoryref get_location_data_ref(TAsmList& list, const tvaluelocation& location, LocationHolds holds)
{
    if (in_memory(location))
        return holds == location_holds_pointer
                   ? base_reference(code_generator->ref_in_new_reg(list, sz_32, location.reference))
                   : location.reference;
    if (!in_register(location))
        report_internal_error(200309181);
    if (holds != location_holds_pointer)
        report_internal_error(200410231);
    return base_reference(location.reg);
}

tregcode pointer_in_register(TAsmList& list, const tvaluelocation& location)
{
    if (in_register(location))
        return location.reg;
    if (!in_memory(location))
        return code_generator->location_in_new_reg(list, sz_32, location);
    const tregcode pointer = code_generator->ref_in_new_reg(list, sz_32, location.reference);
    if (!temp_manager->is_typed_temp(location.reference))
        temp_manager->free_location_temp(list, location);
    return pointer;
}

tvaluelocation pointer_in_new_register(TAsmList& list, const tvaluelocation& location)
{
    const tvaluelocation pointer = register_location(sz_32, pointer_in_register(list, location));
    if (location.loc != LOC_CREG)
        return pointer;
    return register_location(sz_32, code_generator->location_in_new_reg(list, sz_32, pointer));
}

void add_index_register(TAsmList& list, tmemoryref& reference, tregcode index)
{
    if (reference.base == reg_none) {
        reference.base = index;
        return;
    }
    if (reference.index != reg_none || reference.base == reg_pc)
        reference = copy_reference_aligned(base_reference(code_generator->address_in_new_reg(list, reference)),
                                           reference.alignment);
    reference.index = index;
}

tvaluesize bit_field_value_size(tdef* def)
{
    const tvaluesize size = get_def_value_size(def);
    return is_ordinal_def(def) && !get_def_range(def).low.is_negative() ? unsigned_value_size(size) : size;
}

void subtract_set_base(TAsmList& list, tvaluelocation& location, int32_t base)
{
    if (base == 0)
        return;
    if (!in_register(location))
        report_internal_error(2007091502);
    const tregcode bit = code_generator->get_int_register(list);
    code_generator->op_const_reg_reg(list, op_sub, location.size, base, location.reg, bit);
    location = register_location(location.size, bit);
}

tregcode load_vmt_of_instance(TAsmList& list, tobjectdef* def, const tvaluelocation& instance)
{
    if (!def->is_held_by_reference() && !in_memory(instance))
        report_internal_error(200305056);
    const tregcode address = def->is_held_by_reference() ? pointer_in_register(list, instance)
                                                         : code_generator->address_in_new_reg(list, instance.reference);
    code_generator->check_object_not_nil(list, address);

    tmemoryref vmt_field = base_reference(address, def->vmt_pointer_offset);
    if (!def->is_held_by_reference())
        vmt_field.alignment = instance.reference.alignment;
    const tregcode vmt = code_generator->ref_in_new_reg(list, sz_32, vmt_field);
    if (!def->is_any_interface() && !is_cpp_class(def))
        code_generator->check_object_type(list, vmt, def);
    return vmt;
}

void boolean_to_jumps(TAsmList& list, tnode& node)
{
    if (node.flags.has(na_error))
        return;
    scoped_value position(active_file_position, node.position);
    if (!is_boolean_def(node.result_def))
        report_internal_error(200112305);

    const tvaluelocation& location = node.location;
    TAsmLabel* true_label = active_procedure_info->true_label;
    TAsmLabel* false_label = active_procedure_info->false_label;
    if (location.loc == LOC_JUMP)
        return;
    if (location.loc == LOC_CONST) {
        code_generator->jump_always(list, location.value != 0 ? true_label : false_label);
        return;
    }

    if (location.loc == LOC_FLAGS)
        code_generator->jump_on_flags(list, location.result_flags, true_label);
    else if (in_memory(location) || in_register(location) || in_bit_field(location))
        jump_if_not_zero(list, location, true_label);
    else
        report_internal_error(200308241);
    code_generator->jump_always(list, false_label);
    temp_manager->free_location_temp(list, location);
}

// Calls count as needing every register, so they go first and nothing has to survive them.
void order_binary_operands(tbinarynode& node)
{
    if (node.is(orn, andn) && is_boolean_def(node.left->result_def)) {
        if (node.flags.has(na_swapped))
            report_internal_error(200709253);
        return;
    }
    const int needed = count_fpu_registers_needed(node.right);
    if (needed > 0 && !needs_fpu_registers(*node.left, needed))
        node.swap_left_right();
}
