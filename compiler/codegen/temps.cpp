#include "codegen/temps.h"

#include "asm/list.h"
#include "base/messages.h"
#include "base/settings.h"
#include "symbols/def.h"
#include "symbols/procinfo.h"

#include <algorithm>

namespace {

// Small free blocks that are all misaligned for a request must not be searched again and again.
constexpr int max_blocks_tried = 8;

int32_t local_alignment(int32_t wanted)
{
    return clamp_alignment(wanted, active_settings.alignment.local_align_min,
                           active_settings.alignment.local_align_max);
}

bool is_free(ttempkind kind)
{
    return kind == tp_free || kind == tp_freenoreuse;
}

} // namespace

void ttgobj::set_temp_area_start(int32_t offset)
{
    if (int64_t{offset} * direction < 0)
        report_internal_error(200204221);
    first_temp_offset = last_temp_offset = offset % 2 == 0 ? offset : offset + direction;
}

tmemoryref ttgobj::get_temp(TAsmList& list, int32_t size, ttempkind kind)
{
    return allocate(list, size, nullptr, kind, local_alignment(alignment_for_size(size)));
}

tmemoryref ttgobj::get_typed_temp(TAsmList& list, tdef* def, ttempkind kind)
{
    return allocate(list, def->get_size(), def, kind, local_alignment(def->get_alignment()));
}

tmemoryref ttgobj::get_local_var_temp(TAsmList& list, int32_t size, tdef* def)
{
    return get_local_var_temp_aligned(list, size, def, def->get_alignment());
}

tmemoryref ttgobj::get_local_var_temp_aligned(TAsmList& list, int32_t size, tdef* def, int32_t alignment)
{
    // Records, even packed ones, are passed and copied by words.
    if (def->def_kind == dk_record)
        alignment = size > 2 ? active_settings.alignment.local_align_max : size;
    return allocate(list, size, nullptr, tp_persistent, local_alignment(alignment));
}

tmemoryref ttgobj::allocate(TAsmList& list, int32_t size, tdef* def, ttempkind kind, int32_t alignment)
{
    if (kind == tp_none || is_free(kind))
        report_internal_error(200208201);
    alignment = std::max(alignment, 1);
    const int64_t aligned_size = align_up(int64_t{size == 0 ? 4 : size}, alignment);
    // A block keeps a size that adds up with its offset, even for a type too large for any frame.
    if (aligned_size > INT32_MAX)
        emit_message(msg::data_element_too_large);
    size = aligned_size > INT32_MAX ? alignment : static_cast<int32_t>(aligned_size);

    int32_t offset = 0;
    const bool reused = kind != tp_noreuse && (def ? reuse_typed(def, offset) : reuse_untyped(size, alignment, offset));
    if (!reused)
        offset = extend_area(size, alignment);
    blocks[offset] = {kind, size, def};
    count_normal(kind, 1);
    list.concat(create_temp_alloc(offset, size));

    const tmemoryref reference = base_reference(active_procedure_info->frame_pointer, offset);
    if (def && !reused)
        all_typed.push_back({def, reference});
    return reference;
}

bool ttgobj::reuse_typed(tdef* def, int32_t& offset)
{
    std::vector<int32_t>& offsets = free_typed[def];
    if (offsets.empty())
        return false;
    offset = offsets.back();
    offsets.pop_back();
    return true;
}

// Takes an end of the smallest block that fits, the one nearer to the start of the area if both are aligned.
bool ttgobj::reuse_untyped(int32_t size, int32_t alignment, int32_t& offset)
{
    auto candidate = free_untyped.lower_bound({size, INT32_MIN});
    for (int tried = 0; candidate != free_untyped.end() && tried < max_blocks_tried; ++candidate, ++tried) {
        const auto [block_size, low_end] = *candidate;
        const int32_t high_end = low_end + block_size - size;
        const bool low_fits = low_end % alignment == 0;
        const bool high_fits = high_end % alignment == 0;
        if (!low_fits && !high_fits)
            continue;

        const bool take_low = low_fits && (direction > 0 || !high_fits);
        offset = take_low ? low_end : high_end;
        remove_free_block(blocks.find(low_end));
        if (block_size > size)
            add_free_block(take_low ? low_end + size : low_end, block_size - size);
        return true;
    }
    return false;
}

int32_t ttgobj::extend_area(int32_t size, int32_t alignment)
{
    const int32_t start = align_up(last_temp_offset * direction, alignment);
    // The margin leaves room for the saved registers and the arguments that are added to the frame.
    constexpr int64_t max_extent = INT32_MAX - 0xFFFFFF;
    if (size < 0 || int64_t{start} + size > max_extent)
        emit_message(msg::data_element_too_large);
    else
        last_temp_offset = (start + size) * direction;
    return direction > 0 ? start : last_temp_offset;
}

void ttgobj::add_free_block(int32_t offset, int32_t size)
{
    blocks[offset] = {tp_free, size, nullptr};
    free_untyped.emplace(size, offset);
}

void ttgobj::remove_free_block(Blocks::iterator block)
{
    free_untyped.erase({block->second.size, block->first});
    blocks.erase(block);
}

void ttgobj::merge_with_free_neighbours(Blocks::iterator block)
{
    auto is_free_untyped = [](const Block& other) { return other.kind == tp_free && !other.def; };
    int32_t offset = block->first;
    int32_t size = block->second.size;

    if (auto above = std::next(block);
        above != blocks.end() && above->first == offset + size && is_free_untyped(above->second)) {
        size += above->second.size;
        remove_free_block(above);
    }
    if (block != blocks.begin()) {
        if (auto below = std::prev(block);
            below->first + below->second.size == offset && is_free_untyped(below->second)) {
            offset = below->first;
            size += below->second.size;
            remove_free_block(below);
        }
    }
    blocks.erase(block);
    add_free_block(offset, size);
}

const ttgobj::Block* ttgobj::block_in_use(const tmemoryref& reference) const
{
    if (!is_temp_reference(reference))
        return nullptr;
    const auto block = blocks.find(reference.offset);
    return block == blocks.end() || is_free(block->second.kind) ? nullptr : &block->second;
}

void ttgobj::unget_temp(TAsmList& list, const tmemoryref& reference)
{
    if (!block_in_use(reference))
        return;
    const auto position = blocks.find(reference.offset);
    Block& block = position->second;
    list.concat(create_temp_dealloc(reference.offset, block.size));
    count_normal(block.kind, -1);

    if (block.kind == tp_noreuse) {
        block.kind = tp_freenoreuse;
    } else if (block.def) {
        block.kind = tp_free;
        free_typed[block.def].push_back(reference.offset);
    } else {
        merge_with_free_neighbours(position);
    }
}

void ttgobj::unget_temp_if_temp(TAsmList& list, const tmemoryref& reference)
{
    if (normal_in_use != 0 && get_temp_kind(reference) == tp_normal)
        unget_temp(list, reference);
}

void ttgobj::unget_local_var_temp(TAsmList& list, const tmemoryref& reference)
{
    if (get_temp_kind(reference) == tp_persistent)
        unget_temp(list, reference);
}

void ttgobj::free_location_temp(TAsmList& list, const tvaluelocation& location)
{
    if (location.loc == LOC_REF || location.loc == LOC_CREF)
        unget_temp_if_temp(list, location.reference);
}

bool ttgobj::is_temp_reference(const tmemoryref& reference) const
{
    return reference.base == active_procedure_info->frame_pointer && reference.index == reg_none &&
           (direction > 0 ? reference.offset >= first_temp_offset : reference.offset < first_temp_offset);
}

int32_t ttgobj::get_temp_size(const tmemoryref& reference) const
{
    const Block* block = block_in_use(reference);
    return block ? block->size : -1;
}

ttempkind ttgobj::get_temp_kind(const tmemoryref& reference) const
{
    const Block* block = block_in_use(reference);
    return block ? block->kind : tp_none;
}

bool ttgobj::is_typed_temp(const tmemoryref& reference) const
{
    const Block* block = block_in_use(reference);
    return block && block->def;
}

bool ttgobj::change_temp_kind(const tmemoryref& reference, ttempkind kind)
{
    if (!block_in_use(reference))
        return false;
    Block& block = blocks[reference.offset];
    count_normal(block.kind, -1);
    block.kind = kind;
    count_normal(kind, 1);
    return true;
}

void ttgobj::count_normal(ttempkind kind, int change)
{
    if (kind == tp_normal)
        normal_in_use += change;
}
