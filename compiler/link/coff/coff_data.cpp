// COFF section names and flags; recording relocations and applying them.
#include "link/coff/coff_data.h"

#include "asm/list.h"
#include "asm/object/little_endian.h"
#include "base/messages.h"
#include "base/text/text.h"
#include "link/coff/format.h"
#include "link/internal/exe_output.h"

#include <bit>

namespace {

// clang-format off
constexpr std::string_view coff_section_name_table[section_kind_count] = {
    "", ".text", ".data", ".data", ".data", ".bss", ".tls", ".pdata", ".text", ".stab", ".stabstr",
    ".idata$2", ".idata$4", ".idata$5", ".idata$6", ".idata$7", ".edata",
    ".eh_frame", ".debug_frame", ".debug_info", ".debug_line", ".debug_abbrev", ".vlt", "", ".init", ".fini",
    ".debug_ranges",
};
// clang-format on

/// The GNU assembler leaves type 0 on a branch that it has resolved.
constexpr std::pair<treloctype, uint16_t> relocation_numbers[] = {
    {rt_none, 0}, {rt_absolute, 1}, {rt_rva, 2}, {rt_arm_branch24, 3}, {rt_secrel32, 15}};

// Four bits of the characteristics hold the alignment's logarithm plus one.
constexpr int alignment_shift = 20;
// A larger alignment is not kept: it becomes 16 when flags are made and 4 when they are read.
constexpr uint32_t max_alignment = 64;

// The low 24 bits of an ARM branch hold a signed distance in words; the upper eight, with
// condition and opcode, must survive.
constexpr uint32_t branch_field = 0x00FFFFFF;
// 24 signed bits of four-byte words reach 32 MiB either way.
constexpr int64_t branch_reach = 32 << 20;
// On ARM the program counter reads as the address of the instruction plus 8.
constexpr int64_t pipeline_offset = 8;

// False when the target lies beyond the reach of a branch, where the sizes and addends of an outside object may put it.
bool relocate_branch(uint32_t& instruction, int64_t distance_to_target)
{
    // The left shift drops the opcode and brings the field's sign to the top; shifting back by
    // only 6 leaves the field times four. 0xEBFFFFFE gives -8.
    const int64_t addend = static_cast<int32_t>(instruction << 8) >> 6;
    const int64_t distance = distance_to_target + addend - pipeline_offset;
    if (distance < -branch_reach || distance >= branch_reach)
        return false;
    // For a target 0x100 bytes ahead and no addend the distance is 0xF8, stored as 0x3E words.
    instruction = (instruction & ~branch_field) | (static_cast<uint32_t>(distance >> 2) & branch_field);
    return true;
}

} // namespace

uint32_t pe_section_characteristics(tobjsectionoptions options, uint32_t alignment)
{
    // Zero and numbers that are not powers of two have no logarithm to store, so 0, 3 and 128 all
    // become 16.
    const uint32_t stored_alignment = std::has_single_bit(alignment) && alignment <= max_alignment ? alignment : 16;
    // An alignment of 16 has a bit width of 5, which is its logarithm plus one, and gives
    // 0x00500000.
    const uint32_t flags = static_cast<uint32_t>(std::bit_width(stored_alignment)) << alignment_shift;
    if (!options.has(sopt_load))
        return flags | section_discardable;
    // Executable is asked first, so a section that is both code and data is marked as code.
    const uint32_t contents = options.has(sopt_executable) ? section_code | section_execute
                              : options.has(sopt_data)     ? section_initialised
                                                           : section_uninitialised;
    return flags | contents | section_read | (options.has(sopt_write) ? section_write : 0);
}

tobjsectionoptions pe_characteristics_to_options(uint32_t characteristics)
{
    // True if at least one of the given flags is set, not necessarily all.
    const auto has = [&](uint32_t flags) { return (characteristics & flags) != 0; };
    tobjsectionoptions options{has(section_remove | section_discardable) ? sopt_noload : sopt_load,
                               has(section_write) ? sopt_write : sopt_readonly};
    options.set(sopt_executable, has(section_code));
    options.set(sopt_debug, has(section_discardable));
    // Code gets this option too, since only the uninitialised flag takes it away.
    options.set(sopt_data, !has(section_uninitialised));
    return options;
}

uint32_t pe_characteristics_to_alignment(uint32_t characteristics)
{
    // A field of 5 gives 32 >> 1 = 16. A field of 0 states no alignment and gives 0, which the
    // next line turns into 4.
    const uint32_t alignment = 1U << (characteristics >> alignment_shift & 0xF) >> 1;
    return alignment > 0 && alignment <= max_alignment ? alignment : 4;
}

uint16_t coff_relocation_number(treloctype type)
{
    for (const auto& [listed_type, number] : relocation_numbers)
        if (listed_type == type)
            return number;
    // A type without a number in the table, such as rt_zero, cannot be written to an object file.
    report_internal_error(200603312);
}

std::optional<treloctype> coff_relocation_type(uint16_t number)
{
    for (const auto& [type, listed_number] : relocation_numbers)
        if (listed_number == number)
            return type;
    // An unknown number comes from the file and not from a mistake in the compiler, so the caller
    // decides how to report it.
    return std::nullopt;
}

TPECoffObjData::TPECoffObjData(std::string_view file_name) : TObjData(file_name)
{
    for (tsectionkind kind : {sk_code, sk_data, sk_bss})
        create_section(kind);
}

std::string TPECoffObjData::make_section_name(tsectionkind kind, std::string_view section_name,
                                              tsectionorder order) const
{
    if (section_name.empty() || !smartlink_sections_active())
        return std::string(coff_section_name_table[kind]);
    return concat_text({coff_section_name_table[kind], section_order_infix(order), section_name});
}

void TPECoffObjData::write_reloc(int64_t value, size_t length, TObjSymbol* symbol, treloctype type)
{
    TObjSection& section = *current_section;
    // A number without a symbol needs no relocation and is written as it stands.
    if (!symbol) {
        if (type == rt_rva)
            report_internal_error(200603033);
    } else if (symbol->objsection && symbol->bind != sb_common) {
        // The relocation names the section, so the symbol's offset in it must go into the field.
        // The position is the section's present end, where the number is written afterwards.
        section.relocations.push_back({.data_offset = section.size, .type = type, .objsection = symbol->objsection});
        if (type == rt_arm_branch24)
            value = (value & ~int64_t{branch_field}) | ((value + symbol->offset / 4) & branch_field);
        else
            value += symbol->offset;
    } else {
        // An external or common symbol has no place yet, so the field holds only the addend.
        section.relocations.push_back({.data_offset = section.size, .type = type, .symbol = symbol});
    }
    section.write_section_number(value, length);
}

/// What must be added to a field to make it an address relative to the image base.
uint32_t TPECoffObjData::target_address(const TObjRelocation& relocation) const
{
    const TObjSection& target = *relocation.target_section();
    const uint32_t address = relocation.symbol ? relocation.symbol->get_symbol_address() : target.mem_pos;
    if (&target.objdata != this)
        return address;
    // The field already counts the target's offset, so only the move of its section is added. With
    // the section at 0x3000, an input address of 0 and a field of 0x10, the result is 0x3010;
    // adding the symbol's own address would count 0x10 twice. With a plain header the field lacks
    // the offset, and the symbol's address is right.
    return (has_plain_header ? address : target.mem_pos) - target.input_address;
}

void TPECoffObjData::fixup_relocations(TObjSection& section, uint32_t image_base) const
{
    for (const TObjRelocation& relocation : section.relocations) {
        if (relocation.type == rt_none)
            continue;
        const TObjSection* target = relocation.target_section();
        if (!target || !section.has_data())
            report_internal_error(200205183);
        // Only debug sections may refer to a section that was left out of the image.
        if (relocation.type != rt_zero && !target->used && !section.options.has(sopt_debug))
            report_internal_error(200603061);

        uint32_t field = get_32(section.data, relocation.data_offset);
        switch (relocation.type) {
        case rt_absolute: field += target_address(relocation) + image_base; break;
        case rt_rva: field += target_address(relocation); break;
        case rt_secrel32:
            // The field becomes a distance from the start of the output section that holds the
            // target. For a target left out, nothing is subtracted.
            field +=
                target_address(relocation) - (target->used && target->exesection ? target->exesection->mem_pos : 0);
            break;
        case rt_arm_branch24: {
            const int64_t address = relocation.symbol ? relocation.symbol->get_symbol_address() : target->mem_pos;
            // The distance runs from the branch itself to the target's full address, even within
            // one object, because a branch's field never includes the target's offset. Out of
            // reach, the instruction stays as it was.
            if (!relocate_branch(field, address - section.mem_pos - relocation.data_offset))
                emit_message(msg::branch_target_out_of_range,
                             concat_text({relocation.symbol ? relocation.symbol->name : target->name, " from ",
                                          section.get_full_name()}));
            break;
        }
        case rt_zero:
        case rt_none: field = 0; break;
        }
        put_32(section.data, relocation.data_offset, field);
    }
}
