// The encodings of DWARF entries and their attributes.
#include "debuginfo/dwarf/entry.h"

#include "asm/asm_data.h"
#include "asm/cpu/register_names.h"
#include "base/messages.h"
#include "base/target_info.h"
#include "base/text/text.h"

namespace {

// Builds entries in two assembler lists at once: attribute codes and forms go to the
// abbreviations, their values to the info list. The constructor starts both with the same code,
// the setters all end in `add`, which keeps the two in step, and the destructor ends the attribute
// list. Since all entries share these lists, one has to be destroyed before the next is begun, and
// a parent before its children are written. The functions behind the class end lists of children
// and make the strings, offsets, landmarks and lengths that the sections are built from.
taiconstkind const_kind_of(DwarfForm form)
{
    switch (form) {
    case form_data1:
    case form_flag:
    case form_block1: return ck_8bit;
    case form_data2: return ck_16bit;
    case form_data4: return ck_32bit;
    case form_sdata: return ck_sleb128;
    case form_udata: return ck_uleb128;
    // Addresses, strings and references are not plain numbers and reach `add` as finished items,
    // so a call of `number` with one of their forms is a mistake in the compiler.
    default: report_internal_error(200601263);
    }
}

} // namespace

// The code links the entry to its abbreviation, so it must be unique within the module. It must
// not be 0 either, because a zero in its place ends a list of children.
DwarfEntry::DwarfEntry(int32_t abbreviation_code, DwarfTag tag, bool has_children)
    : info(active_asm_data->lists[al_dwarf_info]), abbreviations(active_asm_data->lists[al_dwarf_abbrev])
{
    info.concat(create_const_uleb128(abbreviation_code));
    abbreviations.concat(create_comment("Abbrev " + std::to_string(abbreviation_code)));
    abbreviations.concat(create_const_uleb128(abbreviation_code));
    abbreviations.concat(create_const_uleb128(tag));
    // Once this byte is 1, a reader takes the entries that follow as children until it meets a
    // zero, so the caller owes a `close_dwarf_children`.
    abbreviations.concat(create_const_8bit(has_children));
}

DwarfEntry::~DwarfEntry()
{
    // A zero attribute with a zero form ends the list. The info list needs no such mark, because a
    // reader knows from the abbreviation which value is the last.
    abbreviations.concat(create_const_8bit(0));
    abbreviations.concat(create_const_8bit(0));
}

DwarfEntry& DwarfEntry::add(DwarfAttribute attribute, DwarfForm form, TaiPtr value)
{
    abbreviations.concat(create_const_uleb128(attribute));
    abbreviations.concat(create_const_uleb128(form));
    info.concat(std::move(value));
    return *this;
}

DwarfEntry& DwarfEntry::number(DwarfAttribute attribute, DwarfForm form, int64_t value)
{
    return add(attribute, form, create_const(const_kind_of(form), value));
}

DwarfEntry& DwarfEntry::text(DwarfAttribute attribute, std::string_view value)
{
    return add(attribute, form_string, create_dwarf_string(value));
}

DwarfEntry& DwarfEntry::address(DwarfAttribute attribute, TAsmSymbol* symbol)
{
    return add(attribute, form_addr, create_const_symbol(symbol));
}

DwarfEntry& DwarfEntry::zero_address(DwarfAttribute attribute)
{
    return add(attribute, form_addr, create_const_pointer_sized(0));
}

DwarfEntry& DwarfEntry::reference(DwarfAttribute attribute, DwarfForm form, TAsmSymbol* symbol)
{
    return add(attribute, form, create_section_offset(symbol));
}

DwarfEntry& DwarfEntry::real(DwarfAttribute attribute, TaiPtr value)
{
    // The length has to be taken before the item is moved into the list. With `form_block1`,
    // `number` writes just this length byte, and the bytes themselves follow it.
    number(attribute, form_block1, std::ssize(real_item_bytes(*value)));
    info.concat(std::move(value));
    return *this;
}

DwarfEntry& DwarfEntry::expression(DwarfAttribute attribute, uint8_t operation, std::unique_ptr<tai_const> operand,
                                   std::optional<uint8_t> then)
{
    // The length counts the operation, its operand and the optional second operation. It is
    // computed while `operand` still owns its item, which is moved away below.
    number(attribute, form_block1, 1 + operand->get_const_size() + (then ? 1 : 0));
    info.concat(create_const_8bit(operation));
    info.concat(std::move(operand));
    if (then)
        info.concat(create_const_8bit(*then));
    return *this;
}

DwarfEntry& DwarfEntry::at_member_offset(int32_t offset)
{
    // An offset of 200 takes two bytes as ULEB128, so the block has length 3 and holds 0x23, 0xc8,
    // 0x01.
    return expression(at_data_member_location, dwop_plus_uconst, create_const_uleb128(offset));
}

DwarfEntry& DwarfEntry::in_register(tregcode reg)
{
    // `dwop_regx` says that the value is in the register itself, whereas the `dwop_breg0`
    // operations use the register's content to compute an address.
    return expression(at_location, dwop_regx, create_const_uleb128(register_dwarf_number(reg)));
}

DwarfEntry& DwarfEntry::in_frame(const tmemoryref& slot)
{
    // The offset is signed because a slot may lie below its base register.
    return expression(at_location, dwop_breg0 + register_dwarf_number(slot.base), create_const_sleb128(slot.offset));
}

DwarfEntry& DwarfEntry::frame_base(tregcode reg)
{
    return expression(at_frame_base, dwop_breg0 + register_dwarf_number(reg), create_const_sleb128(0));
}

DwarfEntry& DwarfEntry::static_link(const tvaluelocation& parameter)
{
    // A parameter in memory is found in two steps: register plus offset gives its slot, and
    // `dwop_deref` loads the frame address stored there. In a register the address is at hand, so
    // an offset of 0 is enough.
    if (parameter.loc == LOC_REF)
        return expression(at_static_link, dwop_breg0 + register_dwarf_number(parameter.reference.base),
                          create_const_sleb128(parameter.reference.offset), dwop_deref);
    return expression(at_static_link, dwop_breg0 + register_dwarf_number(parameter.reg), create_const_sleb128(0));
}

DwarfEntry& DwarfEntry::vtable_slot(int32_t offset)
{
    return expression(at_vtable_elem_location, dwop_constu, create_const_uleb128(offset));
}

DwarfEntry& DwarfEntry::at_address(std::unique_ptr<tai_const> address)
{
    return expression(at_location, dwop_addr, std::move(address));
}

void close_dwarf_children()
{
    active_asm_data->lists[al_dwarf_info].concat(create_const_8bit(0));
}

TaiPtr create_dwarf_string(std::string_view text)
{
    // A reader stops at the first zero byte and would take anything behind it for the next
    // attribute. Without a zero in the text, `find` gives `npos` and the whole text is kept.
    return create_tai_string(std::string(text.substr(0, text.find('\0'))) + '\0');
}

TaiPtr create_section_offset(TAsmSymbol* symbol)
{
    // The debug sections of an ELF file all lie at address 0; those of a PE image have addresses of their own.
    const bool is_pe = active_target_record.system == target_wince || active_target_record.system == target_symbian;
    return create_const_symbol_kind(is_pe ? ck_secrel32_symbol : ck_32bit, symbol);
}

TAsmSymbol* dwarf_landmark(std::string_view name)
{
    return active_asm_data->define_asm_symbol(concat_text({asm_info.label_prefix, name}), sb_local, st_data);
}

void place_dwarf_landmark(TAsmList& list, std::string_view name)
{
    list.concat(create_symbol_item(dwarf_landmark(name)));
}

void write_length_up_to(TAsmList& list, std::string_view landmark)
{
    TAsmLabel* start = active_asm_data->get_label(lk_f);
    list.concat(create_const_symbol_difference(ck_32bit, start, dwarf_landmark(landmark)));
    // The label comes behind the word because DWARF lengths do not count themselves: with 100
    // bytes up to the landmark the word holds 100, not 104.
    list.concat(create_label_item(start));
}
