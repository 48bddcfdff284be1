// Copies of records and arrays, from memory to memory or into the places of an argument.
#include "arm/generator/code_generator.h"

#include "asm/asm_data.h"
#include "base/messages.h"
#include "base/settings.h"

#include <algorithm>

namespace {

constexpr int32_t max_unrolled_aligned_bytes = 52;
constexpr int32_t max_unrolled_aligned_bytes_for_size = 8;
constexpr int32_t max_unrolled_unaligned_bytes = 4;
constexpr int32_t max_words_in_flight = 10;

} // namespace

void tcgarm::copy_memory_block(TAsmList& list, const tmemoryref& source, const tmemoryref& dest, int32_t length)
{
    const int32_t limit =
        active_settings.has(opt_size) ? max_unrolled_aligned_bytes_for_size : max_unrolled_aligned_bytes;
    if (length > 0 && length <= limit && !may_be_misaligned(source) && !may_be_misaligned(dest))
        copy_by_words(list, source, dest, length);
    else
        copy_memory_block_unaligned(list, source, dest, length);
}

void tcgarm::copy_memory_block_unaligned(TAsmList& list, const tmemoryref& source, const tmemoryref& dest,
                                         int32_t length)
{
    if (length <= 0)
        return;
    if (length > max_unrolled_unaligned_bytes)
        return copy_by_loop(list, source, dest, length);
    const tmemoryref from = make_walkable(list, source, length);
    const tmemoryref to = make_walkable(list, dest, length);
    for (int32_t offset = 0; offset < length; ++offset)
        copy_ref_to_ref(list, sz_8, sz_8, offset_by(from, offset), offset_by(to, offset));
}

// The loads come first, so that no store has to wait for the load before it.
void tcgarm::copy_by_words(TAsmList& list, const tmemoryref& source, const tmemoryref& dest, int32_t length)
{
    const tmemoryref from = make_walkable(list, source, length);
    const int32_t word_count = std::min(length / 4, max_words_in_flight);
    std::array<tregcode, max_words_in_flight> words{};
    for (int32_t i = 0; i < word_count; ++i)
        words[i] = ref_in_new_reg(list, sz_32, offset_by(from, 4 * i));

    const tmemoryref to = make_walkable(list, dest, length);
    for (int32_t i = 0; i < word_count; ++i)
        store_reg_to_ref(list, sz_32, sz_32, words[i], offset_by(to, 4 * i));

    int32_t offset = 4 * word_count;
    for (tvaluesize size : {sz_32, sz_16, sz_8})
        for (; length - offset >= value_size_bytes(size); offset += value_size_bytes(size))
            copy_ref_to_ref(list, size, size, offset_by(from, offset), offset_by(to, offset));
}

void tcgarm::copy_by_loop(TAsmList& list, const tmemoryref& source, const tmemoryref& dest, int32_t length)
{
    const auto advancing = [](tregcode pointer) {
        return tmemoryref{.offset = 1, .base = pointer, .address_mode = am_postindexed};
    };

    const tregcode to = address_in_new_reg(list, dest);
    const tregcode from = address_in_new_reg(list, source);
    const tregcode count = const_in_new_reg(list, sz_32, length);
    const tregcode byte = get_int_register(list);
    TAsmLabel* loop = active_asm_data->get_jump_label();
    emit_label(list, loop);
    emit(list, {arm_ldr, post_b}, byte, advancing(from));
    emit(list, {arm_sub, post_s}, count, count, 1);
    emit(list, {arm_str, post_b}, byte, advancing(to));
    jump_on_flags(list, flags_ne, loop);
    for (tregcode reg : {count, from, to})
        emit_register_sync(list, reg);
}

// The value may start in the last argument registers and go on in memory.
void tcgarm::pass_ref_param(TAsmList& list, tvaluesize size, const tmemoryref& ref, const tparalocset& param)
{
    if (value_size_bytes(size) == 1 || value_size_bytes(size) == 2) // may have to be widened
        return tcg::pass_ref_param(list, size, ref, param);
    int32_t passed = 0;
    for (const tparalocnode* node = param.location; node; node = node->next) {
        const tmemoryref piece = offset_by(ref, passed);
        switch (node->loc) {
        case LOC_REG:
        case LOC_CREG: load_ref_into_reg(list, node->size, node->size, piece, node->reg); break;
        case LOC_FPUREG:
        case LOC_CFPUREG: load_ref_into_fpu_reg(list, node->size, node->size, piece, node->reg); break;
        case LOC_REF:
        case LOC_CREF:
            copy_memory_block(list, piece, base_reference(node->reg, node->reference_offset),
                              node->next ? value_size_bytes(node->size) : param.int_size - passed);
            break;
        case LOC_VOID: break;
        default: report_internal_error(2002081103);
        }
        passed += value_size_bytes(node->size);
    }
}

// In integer registers a float travels as the words that it has in memory.
void tcgarm::pass_fpu_ref_param(TAsmList& list, tvaluesize size, const tmemoryref& ref, const tparalocset& param)
{
    pass_ref_param(list, size, ref, param);
}
