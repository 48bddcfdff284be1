// DWARF describes a program as a tree of entries. The values of an entry's attributes go to one section; which
// attributes they are, and in which form, goes to another as its "abbreviation". Here every entry has its own.
//
//     DwarfEntry(code, tag_base_type, false).name("Byte").byte_size(form_data1, 1);
//
// Nothing is encoded yet: both sections are assembler lists of the active module.
#pragma once

#include "asm/list.h"
#include "debuginfo/dwarf/constants.h"
#include "symbols/location.h"
#include <optional>

/// Writes the attributes of one entry, and ends them when it goes out of scope.
class DwarfEntry {
public:
    DwarfEntry(int32_t abbreviation_code, DwarfTag tag, bool has_children);
    DwarfEntry(const DwarfEntry&) = delete;
    DwarfEntry& operator=(const DwarfEntry&) = delete;
    ~DwarfEntry();

    DwarfEntry& number(DwarfAttribute attribute, DwarfForm form, int64_t value);
    DwarfEntry& flag(DwarfAttribute attribute, bool value = true) { return number(attribute, form_flag, value); }
    DwarfEntry& text(DwarfAttribute attribute, std::string_view value);
    DwarfEntry& address(DwarfAttribute attribute, TAsmSymbol* symbol);
    DwarfEntry& zero_address(DwarfAttribute attribute);
    /// To another entry (`form_ref_addr`), or into another debug section (`form_data4`).
    DwarfEntry& reference(DwarfAttribute attribute, DwarfForm form, TAsmSymbol* symbol);
    /// The bytes of a real item.
    DwarfEntry& real(DwarfAttribute attribute, TaiPtr value);

    /// Left out when empty.
    DwarfEntry& name(std::string_view value) { return value.empty() ? *this : text(at_name, value); }
    /// Left out when null.
    DwarfEntry& type(TAsmSymbol* entry) { return entry ? reference(at_type, form_ref_addr, entry) : *this; }
    DwarfEntry& byte_size(DwarfForm form, int64_t size) { return number(at_byte_size, form, size); }

    DwarfEntry& at_member_offset(int32_t offset);
    DwarfEntry& in_register(tregcode reg);
    DwarfEntry& in_frame(const tmemoryref& slot);
    DwarfEntry& at_address(std::unique_ptr<tai_const> address);
    DwarfEntry& nowhere() { return number(at_location, form_block1, 0); }
    /// The register that the routine's frame is addressed from.
    DwarfEntry& frame_base(tregcode reg);
    /// The frame base of the enclosing routine, which a nested routine is passed as a parameter.
    DwarfEntry& static_link(const tvaluelocation& parameter);
    /// The slot of a virtual method in the table of its class.
    DwarfEntry& vtable_slot(int32_t offset);

private:
    DwarfEntry& add(DwarfAttribute attribute, DwarfForm form, TaiPtr value);
    /// One operation with its operand, and perhaps one without.
    DwarfEntry& expression(DwarfAttribute attribute, uint8_t operation, std::unique_ptr<tai_const> operand,
                           std::optional<uint8_t> then = std::nullopt);

    TAsmList& info;
    TAsmList& abbreviations;
};

/// Ends the children of the innermost open entry.
void close_dwarf_children();

/// Cut at the first zero byte, and ended by one.
TaiPtr create_dwarf_string(std::string_view text);
/// The offset of the symbol within its debug section.
TaiPtr create_section_offset(TAsmSymbol* symbol);

/// A fixed place in the module's sections, such as "debug_line0". It may be used before it is placed.
TAsmSymbol* dwarf_landmark(std::string_view name);
void place_dwarf_landmark(TAsmList& list, std::string_view name);
/// A word with the number of bytes from behind it to the landmark.
void write_length_up_to(TAsmList& list, std::string_view landmark);
