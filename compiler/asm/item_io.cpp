// The fields of each kind of item are listed once, in a `transfer` that either writes or reads them through the
// unit file's field operations.
#include "asm/item_io.h"

#include "asm/instruction.h"
#include "base/cast.h"
#include "base/messages.h"
#include "symbols/syms/base_symbol.h"
#include "symbols/unit_file.h"

namespace {

// Stands before each item, so that a reader that has lost its place notices it at the next item
// instead of taking field data for a kind.
constexpr uint8_t item_mark = 254;

// What an operand owns; a reader has to make it first.
template <class Pointer>
auto& owned(Tcompilerppufile& file, Pointer& pointer)
{
    // When reading, a fresh object replaces whatever the pointer held, and the field operations
    // then fill it. When writing, the pointer must already be set, since it is dereferenced
    // without a test.
    if (file.is_reading())
        pointer = std::make_unique<typename Pointer::element_type>();
    return *pointer;
}

void transfer_operand(Tcompilerppufile& file, tinstroperand& operand)
{
    // The type has to come first: on reading, the switch below depends on the value just loaded.
    file.enumeration(operand.oper_type, oper_shifterop);
    switch (operand.oper_type) {
    case oper_reg: return file.dword(operand.reg);
    case oper_const: return file.dword(operand.value);
    case oper_regset: return file.dword(operand.regset);
    case oper_shifterop:
        file.enumeration(operand.shifterop.shift_mode, shift_rrx);
        file.byte(operand.shifterop.shift_amount);
        return file.dword(operand.shifterop.shift_register);
    case oper_ref: {
        tmemoryref& ref = owned(file, operand.ref);
        file.dword(ref.base);
        file.dword(ref.index);
        file.enumeration(ref.address_kind, ak_symbol_address);
        file.enumeration(ref.address_mode, am_postindexed);
        file.dword(ref.offset);
        file.asm_symbol(ref.symbol);
        return file.asm_symbol(ref.rel_symbol);
    }
    case oper_local: {
        // The local operand goes through set_local and must exist before its fields are
        // transferred. When writing, it is taken as already there.
        if (file.is_reading())
            operand.set_local(std::make_unique<tlocaloperand>());
        tlocaloperand& local = *operand.local;
        file.reference<tsym>(local.local_sym_unitref, ur_required);
        file.dword(local.local_offset);
        file.dword(local.local_index_reg);
        file.byte(local.local_scale);
        return file.byte(local.local_get_offset);
    }
    default:
        // The same branch means two things. On reading, the type came from the file, so the file
        // is damaged; on writing, the compiler itself built an operand that cannot be stored.
        if (file.is_reading())
            report_damaged_unit_file();
        report_internal_error(2007010211);
    }
}

// Writing and reading run through the same statements, so their order is the file layout. Moving,
// adding or dropping one makes unit files written before the change unreadable.
void transfer_instruction(Tcompilerppufile& file, tai_cpu_abstract& instruction)
{
    file.enumeration(instruction.condition, cond_nv);
    file.byte(instruction.operand_count);
    // The count is checked before used_operands relies on it, because a damaged count could lead
    // past the operands an instruction has room for.
    file.expect(instruction.operand_count <= max_operands);
    for (auto& operand : instruction.used_operands())
        transfer_operand(file, operand);
    file.word(instruction.opcode);
    // On reading, this turns away a number that names no opcode before anything can use it as one.
    file.expect(instruction.opcode < opcode_count);
    file.byte(instruction.is_jump);
    file.enumeration(instruction.postfix, post_ea);
}

void transfer(Tcompilerppufile& file, tai& item)
{
    using enum ttaikind;
    // The position precedes the kind's own fields, and has_line_info decides on the item's kind
    // alone, so writer and reader agree on whether it is there.
    if (item.has_line_info())
        file.position(as<tailineinfo>(item).file_info);
    // The kind itself is not transferred here: write_tai_to_unit has stored it already, and
    // load_tai_from_unit has used it to create an item of the matching class.
    switch (item.item_kind) {
    case tk_instruction: return transfer_instruction(file, as<tai_cpu_abstract>(item));
    case tk_align:
        file.byte(as<tai_align>(item).alignment);
        file.byte(as<tai_align>(item).fill_byte);
        return file.byte(as<tai_align>(item).use_fill);
    case tk_section:
        file.enumeration(as<tai_section>(item).section_kind, sk_fini);
        file.byte(as<tai_section>(item).section_alignment);
        return file.shortstring(as<tai_section>(item).section_name);
    case tk_comment: return file.text(as<tai_comment>(item).text);
    case tk_string: return file.text(as<tai_string>(item).text);
    case tk_datablock:
        file.asm_symbol(as<tai_datablock>(item).symbol);
        file.dword(as<tai_datablock>(item).block_size);
        return file.byte(as<tai_datablock>(item).global_symbol);
    case tk_symbol:
        file.asm_symbol(as<tai_symbol>(item).symbol);
        file.dword(as<tai_symbol>(item).symbol_size);
        return file.byte(as<tai_symbol>(item).global_symbol);
    case tk_symbol_end: return file.asm_symbol(as<tai_symbol_end>(item).symbol);
    case tk_directive:
        file.shortstring(as<tai_directive>(item).argument);
        // The second argument is the last enumerator of the type, as it is for the constant, cut,
        // register event and marker kinds. If an enumerator is added behind it, this argument has
        // to change too.
        return file.enumeration(as<tai_directive>(item).directive_kind, asd_no_dead_strip);
    case tk_label: file.asm_symbol(as<tai_label>(item).label); return file.byte(as<tai_label>(item).global_label);
    case tk_const:
        file.enumeration(as<tai_const>(item).const_kind, ck_indirect_symbol);
        file.asm_symbol(as<tai_const>(item).symbol);
        file.asm_symbol(as<tai_const>(item).end_symbol);
        return file.int64(as<tai_const>(item).value);
    case tk_real_32bit: return file.real(as<tai_real_32bit>(item).value);
    case tk_real_64bit:
        file.real(as<tai_real_64bit>(item).value);
        return file.byte(as<tai_real_64bit>(item).words_swapped);
    case tk_real_80bit: return file.real(as<tai_real_80bit>(item).value);
    case tk_real_128bit: return file.real(as<tai_real_128bit>(item).value);
    case tk_comp_64bit: return file.int64(as<tai_comp_64bit>(item).value);
    case tk_cutobject: return file.enumeration(as<tai_cutobject>(item).cut_place, cut_trailer);
    // The pointer to the instruction is not stored, as it serves the register allocator only. A
    // loaded event has null there.
    case tk_regalloc:
        file.dword(as<tai_regalloc>(item).reg);
        return file.enumeration(as<tai_regalloc>(item).alloc_kind, rae_resize);
    case tk_tempalloc:
        file.dword(as<tai_tempalloc>(item).temp_offset);
        file.dword(as<tai_tempalloc>(item).temp_size);
        return file.byte(as<tai_tempalloc>(item).allocated);
    case tk_marker: return file.enumeration(as<tai_marker>(item).marker_kind, mk_position);
    // No fields of their own are transferred for these kinds. For tk_force_line the position above
    // is all there is, and tk_none does not get this far because a null item is never passed in.
    case tk_none:
    case tk_stab:
    case tk_force_line:
    case tk_function_name: return;
    }
}

// Null unless one of the classes has that kind.
template <class... Items>
TaiPtr create_one_of(ttaikind kind)
{
    // Stays null unless one comparison in the fold below matches. The kinds of the listed classes
    // differ, so at most one item is made.
    TaiPtr item;
    ((Items::kind == kind ? void(item = std::make_unique<Items>()) : void()), ...);
    return item;
}

TaiPtr create_blank_item(ttaikind kind)
{
    // Instructions are made through instruction_class and not through the list below. arm_none is
    // a placeholder until transfer_instruction reads the real opcode.
    if (kind == ttaikind::tk_instruction)
        return instruction_class(arm_none);
    return create_one_of<tai_align, tai_section, tai_comment, tai_string, tai_datablock, tai_symbol, tai_symbol_end,
                         tai_directive, tai_label, tai_const, tai_real_32bit, tai_real_64bit, tai_real_80bit,
                         tai_comp_64bit, tai_stab, tai_force_line, tai_function_name, tai_cutobject, tai_regalloc,
                         tai_tempalloc, tai_marker>(kind);
}

} // namespace

void write_tai_to_unit(Tcompilerppufile& file, tai* item)
{
    file.put_byte(item_mark);
    // A null item becomes the two bytes 254 and 0 with no fields after them, while an alignment
    // item starts with 254 and 1.
    file.put_byte(static_cast<uint8_t>(item ? item->item_kind : ttaikind::tk_none));
    if (item)
        transfer(file, *item);
}

TaiPtr load_tai_from_unit(Tcompilerppufile& file)
{
    if (file.get_byte() != item_mark)
        report_damaged_unit_file();
    // The cast is valid for any byte, since the enumeration has uint8_t as its underlying type.
    // The range is checked afterwards: 23 is tk_marker, and 24 or more is refused.
    const auto kind = static_cast<ttaikind>(file.get_byte());
    // Null is a regular result that marks the end of a sequence, so callers must test for it
    // before using the item.
    if (kind == ttaikind::tk_none)
        return nullptr;
    if (kind > ttaikind::tk_marker)
        report_damaged_unit_file();
    TaiPtr item = create_blank_item(kind);
    // The dereference below relies on report_damaged_unit_file not returning.
    if (!item)
        report_damaged_unit_file();
    transfer(file, *item);
    return item;
}
