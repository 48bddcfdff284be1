#include "codegen/value_copy.h"

#include "codegen/code_generator.h"
#include "codegen/code_generator64.h"
#include "codegen/location_utils.h"
#include "codegen/node_codegen.h"
#include "codegen/temps.h"
#include "nodes/convert/conversion.h"
#include "symbols/def_utils.h"
#include "symbols/procinfo.h"

#include <algorithm>

namespace {

bool only_reinterprets(const tnode& node)
{
    if (node.kind != typeconvn)
        return false;
    const auto& cast = as<ttypeconvnode>(node);
    constexpr enum_set<tconversionkind> kinds{tc_equal, tc_int_2_int, tc_int_2_bool, tc_bool_2_int, tc_bool_2_bool};
    const int32_t bytes = value_size_bytes(get_def_value_size(cast.result_def));
    return kinds.has(cast.conversion_kind) && bytes > 0 &&
           bytes == value_size_bytes(get_def_value_size(cast.left->result_def));
}

// Elements of an array follow each other without padding, so a size that is no multiple of the alignment spoils it.
int32_t reliable_alignment(const tdef* def)
{
    const int32_t alignment = std::clamp(def->get_alignment(), 1, 4);
    return def->get_size() % alignment == 0 ? alignment : 1;
}

bool is_aligned_to(const tmemoryref& ref, int32_t alignment)
{
    return ref.offset % alignment == 0 && (ref.alignment == 0 || ref.alignment >= 4);
}

// Video memory ignores or duplicates byte stores, so an aligned halfword must be copied as one.
void copy_memory_value(TAsmList& list, const tdef* def, const tmemoryref& source, const tmemoryref& dest)
{
    const int32_t size = def->get_size();
    const int32_t unit = size == 1 || size == 2 ? size : 4;
    const bool aligned = reliable_alignment(def) >= unit && is_aligned_to(source, unit) && is_aligned_to(dest, unit);
    if (!aligned)
        code_generator->copy_memory_block_unaligned(list, source, dest, size);
    else if (size == unit)
        code_generator->copy_ref_to_ref(list, value_size_for_bytes(size), value_size_for_bytes(size), source, dest);
    else
        code_generator->copy_memory_block(list, source, dest, size);
}

// Whether for_whole_access marks the location. Most values are passed on unchanged, and a copy made for nothing
// would read back at once the fields that were just stored one by one, which stalls the processor.
bool needs_unaligned_mark(const tvaluelocation& location, const tdef* def)
{
    const tmemoryref& ref = location.reference;
    const bool word_of_frame =
        ref.base == active_procedure_info->frame_pointer && ref.index == reg_none && ref.offset % 4 == 0;
    return in_memory(location) && !word_of_frame && reliable_alignment(def) < std::min(def->get_size(), 4);
}

void move_integer(TAsmList& list, const tvaluelocation& source, const tvaluelocation& dest)
{
    if (needs_register_pair(dest.size)) {
        if (source.loc == LOC_CONST)
            code_generator64->store_const64_to_location(list, source.value, dest);
        else if (in_register(dest))
            code_generator64->load_location_into_reg64(list, source, register_pair_of(dest));
        else
            code_generator64->store_reg64_to_location(list, code_generator64->pair_for_reading(list, source), dest);
    } else if (source.loc == LOC_CONST) {
        code_generator->store_const_to_location(list, low_word(source.value), dest);
    } else if (in_register(dest)) {
        code_generator->load_location_into_reg(list, dest.size, source, dest.reg);
    } else {
        const tregcode reg =
            in_register(source) ? source.reg : code_generator->location_in_new_reg(list, source.size, source);
        code_generator->store_reg_to_location(list, source.size, reg, dest);
    }
}

void move_from_memory(TAsmList& list, const tvaluelocation& source, const tvaluelocation& dest)
{
    if (in_fpu_register(dest))
        code_generator->load_location_into_fpu_reg(list, dest.size, source, dest.reg);
    else
        move_integer(list, source, dest);
}

} // namespace

void generate_destination(const NodePtr& node)
{
    if (!only_reinterprets(*node)) {
        generate_node_code(node);
        return;
    }
    const NodePtr& operand = as<ttypeconvnode>(node)->left;
    generate_destination(operand);
    node->location = operand->location;
    if (in_memory(node->location))
        node->location.size = get_def_value_size(node->result_def);
}

void move_value(TAsmList& list, tdef* def, const tvaluelocation& source, const tvaluelocation& dest)
{
    if (def->get_size() == 0)
        return;
    if (in_memory(source) && in_memory(dest)) {
        copy_memory_value(list, def, source.reference, dest.reference);
    } else if (in_fpu_register(source) && (in_memory(dest) || in_fpu_register(dest))) {
        code_generator->store_fpu_reg_to_location(list, source.size, source.reg, dest);
    } else if (in_memory(source)) {
        // The same bytes, read in the destination's size.
        const bool same_bytes = value_size_bytes(source.size) == value_size_bytes(dest.size);
        if (!needs_unaligned_mark(source, def) && (!same_bytes || source.size == dest.size)) {
            move_from_memory(list, source, dest);
            return;
        }
        tvaluelocation bits = for_whole_access(source, def);
        if (same_bytes)
            bits.size = dest.size;
        move_from_memory(list, bits, dest);
    } else if (in_fpu_register(source) || in_fpu_register(dest)) {
        // A cast on the left side: the two kinds of register meet only in memory.
        tvaluelocation stored = source;
        force_location_into_memory(list, stored);
        move_value(list, def, stored, dest);
        temp_manager->free_location_temp(list, stored);
    } else if (needs_unaligned_mark(dest, def)) {
        move_integer(list, source, for_whole_access(dest, def));
    } else {
        move_integer(list, source, dest);
    }
}

tvaluelocation for_whole_access(tvaluelocation location, const tdef* def)
{
    if (needs_unaligned_mark(location, def))
        location.reference.alignment = 1;
    return location;
}
