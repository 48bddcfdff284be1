// The fields of each kind of item are listed once, in a `transfer` that either writes or reads them.
#include "asm/item_io.h"

#include "asm/instruction.h"
#include "base/cast.h"
#include "base/messages.h"
#include "symbols/unit_file.h"

#include <concepts>

namespace {

constexpr uint8_t item_mark = 254;

struct ItemWriter {
    Tcompilerppufile& file;

    void byte(auto value, auto... /*last*/) { file.put_byte(static_cast<uint8_t>(value)); }
    void dword(auto value) { file.put_dword(static_cast<uint32_t>(value)); }
    void int64(int64_t value) { file.put_int64(value); }
    void real(long double value) { file.put_real(value); }
    void name(const std::string& text) { file.put_shortstring(text); }
    void symbol(const TAsmSymbol* symbol) { file.put_asm_symbol(symbol); }
    void position(const tfileposition& position) { file.put_file_position(position); }
    void unitref(tunitref ref) { file.put_unitref(ref); }
    void opcode(tarmopcode opcode) { file.put_word(opcode); }
    void text(const std::string& text)
    {
        dword(text.size());
        file.put_bytes(text);
    }
};

struct ItemReader {
    Tcompilerppufile& file;

    template <std::integral T>
    void byte(T& value)
    {
        value = static_cast<T>(file.get_byte());
    }
    template <class T>
    void byte(T& value, std::type_identity_t<T> last)
    {
        value = file.get_enum(last);
    }
    template <class T>
    void dword(T& value)
    {
        value = static_cast<T>(file.get_dword());
    }
    void int64(int64_t& value) { value = file.get_int64(); }
    void real(auto& value) { value = file.get_real(); }
    void name(std::string& text) { text = file.get_shortstring(); }
    template <class Symbol>
    void symbol(Symbol*& symbol)
    {
        symbol = as<Symbol>(file.get_asm_symbol());
    }
    void position(tfileposition& position) { position = file.get_file_position(); }
    void unitref(tunitref& ref) { ref = file.get_unitref(); }
    void opcode(tarmopcode& opcode)
    {
        const uint16_t number = file.get_word();
        if (number >= opcode_count)
            report_damaged_unit_file();
        opcode = static_cast<tarmopcode>(number);
    }
    void text(std::string& text) { text = file.get_bytes(file.get_dword()); }
};

template <class Archive>
constexpr bool is_reading = std::same_as<Archive, ItemReader>;

// What an operand owns; a reader has to make it first.
template <class Archive, class Pointer>
auto& owned(Pointer& pointer)
{
    if constexpr (is_reading<Archive>)
        pointer = std::make_unique<typename Pointer::element_type>();
    return *pointer;
}

template <class Archive>
void transfer_operand(Archive& io, auto& operand)
{
    io.byte(operand.oper_type, oper_shifterop);
    switch (operand.oper_type) {
    case oper_reg: return io.dword(operand.reg);
    case oper_const: return io.dword(operand.value);
    case oper_regset: return io.dword(operand.regset);
    case oper_shifterop:
        io.byte(operand.shifterop.shift_mode, shift_rrx);
        io.byte(operand.shifterop.shift_amount);
        return io.dword(operand.shifterop.shift_register);
    case oper_ref: {
        tmemoryref& ref = owned<Archive>(operand.ref);
        io.dword(ref.base);
        io.dword(ref.index);
        io.byte(ref.address_kind, ak_symbol_address);
        io.byte(ref.address_mode, am_postindexed);
        io.dword(ref.offset);
        io.symbol(ref.symbol);
        return io.symbol(ref.rel_symbol);
    }
    case oper_local: {
        if constexpr (is_reading<Archive>)
            operand.set_local(std::make_unique<tlocaloperand>());
        tlocaloperand& local = *operand.local;
        io.unitref(local.local_sym_unitref);
        io.dword(local.local_offset);
        io.dword(local.local_index_reg);
        io.byte(local.local_scale);
        return io.byte(local.local_get_offset);
    }
    default:
        if (is_reading<Archive>)
            report_damaged_unit_file();
        report_internal_error(2007010211);
    }
}

void transfer_instruction(auto& io, auto& instruction)
{
    io.byte(instruction.condition, cond_nv);
    io.byte(instruction.operand_count, max_operands);
    for (auto& operand : instruction.used_operands())
        transfer_operand(io, operand);
    io.opcode(instruction.opcode);
    io.byte(instruction.is_jump);
    io.byte(instruction.postfix, post_ea);
}

// `item` is const for a writer.
void transfer(auto& io, auto& item)
{
    using enum ttaikind;
    if (item.has_line_info())
        io.position(as<tailineinfo>(item).file_info);
    switch (item.item_kind) {
    case tk_instruction: return transfer_instruction(io, as<tai_cpu_abstract>(item));
    case tk_align:
        io.byte(as<tai_align>(item).alignment);
        io.byte(as<tai_align>(item).fill_byte);
        return io.byte(as<tai_align>(item).use_fill);
    case tk_section:
        io.byte(as<tai_section>(item).section_kind, sk_fini);
        io.byte(as<tai_section>(item).section_alignment);
        return io.name(as<tai_section>(item).section_name);
    case tk_comment: return io.text(as<tai_comment>(item).text);
    case tk_string: return io.text(as<tai_string>(item).text);
    case tk_datablock:
        io.symbol(as<tai_datablock>(item).symbol);
        io.dword(as<tai_datablock>(item).block_size);
        return io.byte(as<tai_datablock>(item).global_symbol);
    case tk_symbol:
        io.symbol(as<tai_symbol>(item).symbol);
        io.dword(as<tai_symbol>(item).symbol_size);
        return io.byte(as<tai_symbol>(item).global_symbol);
    case tk_symbol_end: return io.symbol(as<tai_symbol_end>(item).symbol);
    case tk_directive:
        io.name(as<tai_directive>(item).argument);
        return io.byte(as<tai_directive>(item).directive_kind, asd_no_dead_strip);
    case tk_label: io.symbol(as<tai_label>(item).label); return io.byte(as<tai_label>(item).global_label);
    case tk_const:
        io.byte(as<tai_const>(item).const_kind, ck_indirect_symbol);
        io.symbol(as<tai_const>(item).symbol);
        io.symbol(as<tai_const>(item).end_symbol);
        return io.int64(as<tai_const>(item).value);
    case tk_real_32bit: return io.real(as<tai_real_32bit>(item).value);
    case tk_real_64bit: io.real(as<tai_real_64bit>(item).value); return io.byte(as<tai_real_64bit>(item).words_swapped);
    case tk_real_80bit: return io.real(as<tai_real_80bit>(item).value);
    case tk_real_128bit: return io.real(as<tai_real_128bit>(item).value);
    case tk_comp_64bit: return io.int64(as<tai_comp_64bit>(item).value);
    case tk_cutobject: return io.byte(as<tai_cutobject>(item).cut_place, cut_trailer);
    case tk_regalloc:
        io.dword(as<tai_regalloc>(item).reg);
        return io.byte(as<tai_regalloc>(item).alloc_kind, rae_resize);
    case tk_tempalloc:
        io.dword(as<tai_tempalloc>(item).temp_offset);
        io.dword(as<tai_tempalloc>(item).temp_size);
        return io.byte(as<tai_tempalloc>(item).allocated);
    case tk_marker: return io.byte(as<tai_marker>(item).marker_kind, mk_position);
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
    TaiPtr item;
    ((Items::kind == kind ? void(item = std::make_unique<Items>()) : void()), ...);
    return item;
}

TaiPtr create_blank_item(ttaikind kind)
{
    if (kind == ttaikind::tk_instruction)
        return instruction_class(arm_none);
    return create_one_of<tai_align, tai_section, tai_comment, tai_string, tai_datablock, tai_symbol, tai_symbol_end,
                         tai_directive, tai_label, tai_const, tai_real_32bit, tai_real_64bit, tai_real_80bit,
                         tai_comp_64bit, tai_stab, tai_force_line, tai_function_name, tai_cutobject, tai_regalloc,
                         tai_tempalloc, tai_marker>(kind);
}

} // namespace

void write_tai_to_unit(Tcompilerppufile& file, const tai* item)
{
    ItemWriter writer{file};
    writer.byte(item_mark);
    writer.byte(item ? item->item_kind : ttaikind::tk_none);
    if (item)
        transfer(writer, *item);
}

TaiPtr load_tai_from_unit(Tcompilerppufile& file)
{
    if (file.get_byte() != item_mark)
        report_damaged_unit_file();
    const auto kind = static_cast<ttaikind>(file.get_byte());
    if (kind == ttaikind::tk_none)
        return nullptr;
    if (kind > ttaikind::tk_marker)
        report_damaged_unit_file();
    TaiPtr item = create_blank_item(kind);
    if (!item)
        report_damaged_unit_file();
    ItemReader reader{file};
    transfer(reader, *item);
    return item;
}
