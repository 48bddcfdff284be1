/*
 * Builds the nodes of an assembler list and works out the size of constants and the byte image of
 * reals. Many creators funnel into a few shared helpers that take the binding, flag or event kind
 * as an argument. The caller owns the returned item, which is not linked into a list yet. Creators
 * that look up or define a symbol by name go through active_asm_data, so that must be set before
 * they run. Items hold plain pointers to symbols; a constant also counts a reference to each
 * symbol it names, both when made and when copied.
 */
#include "asm/item.h"

#include "asm/asm_data.h"
#include "asm/leb128.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/target_info.h"
#include "symbols/value_size.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Adds one reference and passes the symbol through, so that it can be used inside an assignment.
// Null is let through uncounted, which is how a constant without a symbol is made.
TAsmSymbol* counted(TAsmSymbol* symbol)
{
    if (symbol)
        symbol->add_symbol_ref();
    return symbol;
}

// Works on the value and not on host memory, so the result does not depend on the host's byte
// order. With bits 0x11223344 and size 4, a little-endian target gets 44 33 22 11 and a big-endian
// one 11 22 33 44.
std::string target_order_bytes(uint64_t bits, int size)
{
    std::string bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[target_is_big_endian() ? size - 1 - i : i] = static_cast<char>(bits >> 8 * i);
    return bytes;
}

std::string extended_bytes(long double value)
{
    // Unlike target_order_bytes this copies host memory, so it counts on a little-endian host
    // whose long double begins with the bytes of the 80-bit format. Only a big-endian target needs
    // them turned round.
    std::string bytes(value_size_bytes(sz_f80), '\0');
    std::memcpy(bytes.data(), &value, bytes.size());
    if (target_is_big_endian())
        std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

template <class Item, class Value>
std::unique_ptr<Item> create_valued(Value value)
{
    auto item = std::make_unique<Item>();
    item->value = value;
    return item;
}

// Defines the symbol as well as making the item, so a call has an effect even if the item is
// dropped. A size of 0 or below is stored as 4.
std::unique_ptr<tai_datablock> create_bound_datablock(std::string_view name, int32_t size, tasmsymbolbinding binding)
{
    auto item = std::make_unique<tai_datablock>();
    item->symbol = active_asm_data->define_asm_symbol(name, binding, st_data);
    item->global_symbol = binding == sb_global;
    item->block_size = size > 0 ? size : 4; // an empty variable still needs an address of its own
    return item;
}

std::unique_ptr<tai_symbol> create_bound_symbol_item(TAsmSymbol* symbol, int32_t size, tasmsymbolbinding binding)
{
    // Overwrites whatever binding the symbol had, so that symbol and item agree. Passing a global
    // symbol to create_symbol_item therefore makes it local. The symbol must not be null.
    symbol->binding = binding;
    auto item = std::make_unique<tai_symbol>();
    item->symbol = symbol;
    item->global_symbol = binding == sb_global;
    item->symbol_size = size;
    return item;
}

std::unique_ptr<tai_tempalloc> create_temp_event(int32_t offset, int32_t size, bool allocated)
{
    auto item = std::make_unique<tai_tempalloc>();
    item->allocated = allocated;
    item->temp_offset = offset;
    item->temp_size = size;
    return item;
}

std::unique_ptr<tai_regalloc> create_register_event(tregallockind kind, tregcode reg, tai* instruction)
{
    // The instruction is optional, but if given it must be a real instruction item and not, say, a
    // label. The two numbers tell a failed allocation from the other events.
    if (instruction && instruction->item_kind != ttaikind::tk_instruction)
        report_internal_error(kind == rae_allocate ? 200411011 : 200411012);
    auto item = std::make_unique<tai_regalloc>();
    item->alloc_kind = kind;
    item->reg = reg;
    item->instruction = instruction;
    return item;
}

} // namespace

// The position is taken at construction, so active_file_position has to stand at the right source
// line before an item of such a class is created.
tailineinfo::tailineinfo(ttaikind kind) : tai(kind), file_info(active_file_position) {}

void tai_label::resolve_item_unitref()
{
    // An item read from a unit file is default-constructed and so bypasses create_label_item,
    // which sets this flag for new labels. Without a label there is nothing to mark.
    if (label)
        label->is_placed = true;
}

TaiPtr tai_const::make_copy() const
{
    // The member-wise copy duplicates both pointers, and each duplicate needs a reference of its
    // own, just as the creators count one.
    counted(symbol);
    counted(end_symbol);
    return TaiOf::make_copy();
}

int32_t tai_const::get_const_size() const
{
    // The two LEB128 kinds have no fixed size: it follows from the present `value`, so it can
    // change when `value` is replaced. For example, 63 takes one byte as ck_sleb128 and 64 takes
    // two. Kinds that are not listed, such as ck_128bit, end in an internal error.
    switch (const_kind) {
    case ck_64bit: return 8;
    case ck_32bit:
    case ck_rva_symbol:
    case ck_secrel32_symbol:
    case ck_indirect_symbol: return 4;
    case ck_16bit: return 2;
    case ck_8bit: return 1;
    case ck_sleb128: return sleb128_size(value);
    case ck_uleb128: return uleb128_size(value);
    default: report_internal_error(200603253);
    }
}

std::string real_item_bytes(const tai& item)
{
    if (const auto* single = item_if<tai_real_32bit>(&item))
        return target_order_bytes(std::bit_cast<uint32_t>(single->value), 4);
    // Rotating by 32 swaps the two words before the byte order is applied. The double 1.0 is
    // 0x3FF0000000000000 and becomes 0x000000003FF00000, which a little-endian target stores as 00
    // 00 F0 3F 00 00 00 00. A rotation by 0 leaves the value alone.
    if (const auto* real = item_if<tai_real_64bit>(&item))
        return target_order_bytes(std::rotl(std::bit_cast<uint64_t>(real->value), real->words_swapped ? 32 : 0), 8);
    if (const auto* comp = item_if<tai_comp_64bit>(&item))
        return target_order_bytes(comp->value, 8);
    if (const auto* extended = item_if<tai_real_80bit>(&item))
        return extended_bytes(extended->value);
    return {};
}

std::unique_ptr<tai_align> create_align(int32_t alignment)
{
    auto item = std::make_unique<tai_align>();
    // The sign is tested before the cast, which has_single_bit needs because it takes only
    // unsigned types. An alignment of 16 is kept, while 24, 64, 0 and -8 leave the default of 1.
    if (alignment <= max_item_alignment && alignment > 0 && std::has_single_bit(static_cast<uint32_t>(alignment)))
        item->alignment = alignment;
    return item;
}

std::unique_ptr<tai_section> create_section_item(tsectionkind kind, std::string_view name, int32_t alignment,
                                                 tsectionorder order)
{
    auto item = std::make_unique<tai_section>();
    item->section_kind = kind;
    item->section_name = name;
    // The field is a single byte, so the alignment has to lie between 0 and 255.
    item->section_alignment = alignment;
    item->section_order = order;
    return item;
}

std::unique_ptr<tai_comment> create_comment(std::string text)
{
    auto item = std::make_unique<tai_comment>();
    item->text = std::move(text);
    return item;
}

std::unique_ptr<tai_string> create_tai_string(std::string_view bytes)
{
    auto item = std::make_unique<tai_string>();
    // Copies the bytes by length, so zero bytes inside the view are kept and the caller's buffer
    // may go away afterwards.
    item->text = bytes;
    return item;
}

std::unique_ptr<tai_datablock> create_datablock(std::string_view name, int32_t size)
{
    return create_bound_datablock(name, size, sb_local);
}

std::unique_ptr<tai_datablock> create_global_datablock(std::string_view name, int32_t size)
{
    return create_bound_datablock(name, size, sb_global);
}

std::unique_ptr<tai_symbol> create_symbol_item(TAsmSymbol* symbol, int32_t size)
{
    return create_bound_symbol_item(symbol, size, sb_local);
}

std::unique_ptr<tai_symbol> create_global_symbol_item(TAsmSymbol* symbol, int32_t size)
{
    return create_bound_symbol_item(symbol, size, sb_global);
}

std::unique_ptr<tai_symbol> create_symbol_item_by_name(std::string_view name, tasmsymbolkind type, int32_t size)
{
    // The symbol is defined with the same binding that the item creator then sets again, so the
    // two must be changed together.
    return create_symbol_item(active_asm_data->define_asm_symbol(name, sb_local, type), size);
}

std::unique_ptr<tai_symbol> create_global_symbol_item_by_name(std::string_view name, tasmsymbolkind type, int32_t size)
{
    return create_global_symbol_item(active_asm_data->define_asm_symbol(name, sb_global, type), size);
}

std::unique_ptr<tai_symbol_end> create_symbol_end(TAsmSymbol* symbol)
{
    auto item = std::make_unique<tai_symbol_end>();
    item->symbol = symbol;
    return item;
}

std::unique_ptr<tai_symbol_end> create_symbol_end_by_name(std::string_view name)
{
    // Only refers to the name; defining it is left to the item that starts the symbol.
    return create_symbol_end(active_asm_data->reference_asm_symbol(name));
}

std::unique_ptr<tai_label> create_label_item(TAsmLabel* label)
{
    label->is_placed = true;
    auto item = std::make_unique<tai_label>();
    item->label = label;
    // A snapshot of the binding: if the label becomes global later, this item does not follow.
    item->global_label = label->binding == sb_global;
    return item;
}

std::unique_ptr<tai_const> create_const(taiconstkind kind, int64_t value)
{
    auto item = create_valued<tai_const>(value);
    item->const_kind = kind;
    return item;
}

std::unique_ptr<tai_const> create_const_8bit(int64_t value)
{
    // The cast to an unsigned type drops the high bits and leaves no sign, so -1 is stored as 255.
    // The 16-bit version likewise stores 65535.
    return create_const(ck_8bit, static_cast<uint8_t>(value));
}

std::unique_ptr<tai_const> create_const_16bit(int64_t value)
{
    return create_const(ck_16bit, static_cast<uint16_t>(value));
}

std::unique_ptr<tai_const> create_const_32bit(int64_t value)
{
    // Here the cast is to a signed type, so 0xFFFFFFFF is stored as -1, unlike in the 8-bit and
    // 16-bit versions. The low 32 bits are the same either way.
    return create_const(ck_32bit, static_cast<int32_t>(value));
}

std::unique_ptr<tai_const> create_const_64bit(int64_t value)
{
    return create_const(ck_64bit, value);
}

std::unique_ptr<tai_const> create_const_pointer_sized(int64_t value)
{
    // Pointers are taken to be 32 bits wide; create_const_symbol uses ck_32bit for addresses on
    // the same footing.
    return create_const_32bit(value);
}

std::unique_ptr<tai_const> create_const_sleb128(int64_t value)
{
    return create_const(ck_sleb128, value);
}

std::unique_ptr<tai_const> create_const_uleb128(uint64_t value)
{
    // The cast keeps all 64 bits, and get_const_size turns them back into an unsigned number, so
    // values above the signed maximum still get the right size.
    return create_const(ck_uleb128, static_cast<int64_t>(value));
}

std::unique_ptr<tai_const> create_const_symbol_kind(taiconstkind kind, TAsmSymbol* symbol)
{
    auto item = create_const(kind, 0);
    item->symbol = counted(symbol);
    return item;
}

std::unique_ptr<tai_const> create_const_symbol(TAsmSymbol* symbol)
{
    return create_const_symbol_kind(ck_32bit, symbol);
}

std::unique_ptr<tai_const> create_const_symbol_offset(TAsmSymbol* symbol, int32_t offset)
{
    auto item = create_const_symbol(symbol);
    // Both fields start equal. `symbol_offset` still holds the given offset after `value` has been
    // overwritten.
    item->symbol_offset = item->value = offset;
    return item;
}

std::unique_ptr<tai_const> create_const_symbol_by_name(std::string_view name, int32_t offset)
{
    return create_const_symbol_offset(active_asm_data->reference_asm_symbol(name), offset);
}

std::unique_ptr<tai_const> create_const_symbol_difference(taiconstkind kind, TAsmSymbol* start, TAsmSymbol* end)
{
    // The start goes into `symbol` and the end into `end_symbol`, each counted once, and `value`
    // stays 0. With start at 16 and end at 24 the constant stands for 8.
    auto item = create_const_symbol_kind(kind, start);
    item->end_symbol = counted(end);
    return item;
}

std::unique_ptr<tai_const> create_const_rva_symbol(TAsmSymbol* symbol)
{
    return create_const_symbol_kind(ck_rva_symbol, symbol);
}

std::unique_ptr<tai_real_32bit> create_real_32bit(float value)
{
    return create_valued<tai_real_32bit>(value);
}

std::unique_ptr<tai_real_64bit> create_real_64bit(double value)
{
    return create_valued<tai_real_64bit>(value);
}

std::unique_ptr<tai_real_64bit> create_real_64bit_words_swapped(double value)
{
    auto item = create_real_64bit(value);
    // Only a flag is set and `value` stays an ordinary double; the words are exchanged when
    // real_item_bytes produces the bytes.
    item->words_swapped = true;
    return item;
}

std::unique_ptr<tai_real_64bit> create_target_double(double value)
{
    // The word order is settled when the item is made, so the target settings must be final by
    // then.
    return uses_fpa_instructions() ? create_real_64bit_words_swapped(value) : create_real_64bit(value);
}

std::unique_ptr<tai_real_80bit> create_real_80bit(long double value)
{
    return create_valued<tai_real_80bit>(value);
}

std::unique_ptr<tai_real_128bit> create_real_128bit(long double value)
{
    return create_valued<tai_real_128bit>(value);
}

std::unique_ptr<tai_comp_64bit> create_comp_64bit(int64_t value)
{
    return create_valued<tai_comp_64bit>(value);
}

std::unique_ptr<tai_stab> create_stab(StabKind kind, std::string text)
{
    auto item = std::make_unique<tai_stab>();
    item->stab_kind = kind;
    item->text = std::move(text);
    return item;
}

std::unique_ptr<tai_force_line> create_force_line()
{
    // Carries nothing but the source position, which the base class takes from
    // active_file_position.
    return std::make_unique<tai_force_line>();
}

std::unique_ptr<tai_function_name> create_function_name(std::string_view name)
{
    auto item = std::make_unique<tai_function_name>();
    item->function_name = name;
    return item;
}

std::unique_ptr<tai_cutobject> create_cutobject(CutPlace place)
{
    auto item = std::make_unique<tai_cutobject>();
    item->cut_place = place;
    return item;
}

std::unique_ptr<tai_marker> create_marker(tmarkerkind kind)
{
    auto item = std::make_unique<tai_marker>();
    item->marker_kind = kind;
    return item;
}

std::unique_ptr<tai_tempalloc> create_temp_alloc(int32_t offset, int32_t size)
{
    return create_temp_event(offset, size, true);
}

std::unique_ptr<tai_tempalloc> create_temp_dealloc(int32_t offset, int32_t size)
{
    return create_temp_event(offset, size, false);
}

std::unique_ptr<tai_regalloc> create_reg_alloc(tregcode reg, tai* instruction)
{
    return create_register_event(rae_allocate, reg, instruction);
}

std::unique_ptr<tai_regalloc> create_reg_dealloc(tregcode reg, tai* instruction)
{
    return create_register_event(rae_release, reg, instruction);
}

std::unique_ptr<tai_regalloc> create_reg_sync(tregcode reg)
{
    // A sync is tied to no instruction, so it cannot trip the check in create_register_event.
    return create_register_event(rae_sync, reg, nullptr);
}
