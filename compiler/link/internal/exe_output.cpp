// What the commands of a link script do to the image: its sections, their order and their places.
#include "link/internal/exe_output.h"

#include "asm/object/little_endian.h"
#include "base/alignment.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/text/text.h"
#include "link/internal/map_file.h"
#include "scanner/number_text.h"

#include <algorithm>

namespace {

/// A symbol of the script lies in an empty section of its own, which is placed like any other.
std::string symbol_section_name(std::string_view symbol)
{
    // load_symbol creates the section under this name and order_symbol looks it up again, so both
    // must build the name here.
    return concat_text({"*", symbol});
}

int32_t parse_script_number(std::string_view text)
{
    const std::optional<int64_t> number = parse_pascal_integer(text);
    // The range covers signed and unsigned 32-bit values: 4294901760 becomes -65536 here and turns
    // back into 4294901760 when set_image_base stores it unsigned.
    if (number && *number >= INT32_MIN && *number <= UINT32_MAX)
        return static_cast<int32_t>(*number);
    emit_message_text(lvl_error, concat_text({"Invalid number ", text}));
    return 0;
}

bool is_worth_writing(const TExeSection& section)
{
    // It is filled when the others have their places.
    if (section.name == ".reloc" && relocatable)
        return true;
    if (section.options.has(sopt_debug) && !section.options.has(sopt_keep) && active_settings.has(gs_strip))
        return false;
    return std::any_of(section.objsections.begin(), section.objsections.end(),
                       [](const TObjSection* objsection) { return objsection->size > 0; });
}

/// The separate debug file has no padding, and offsets into one of its sections count from the section's start.
void pack_debug_section(TExeSection& section)
{
    // Data of 10 and 6 bytes lands at 0 and 10, whatever the alignment, and the section's size
    // becomes 16. This counts on the size still being 0, so the section must not have been placed
    // before.
    for (TObjSection* objsection : section.objsections) {
        objsection->mem_pos = section.size;
        section.size += static_cast<uint32_t>(objsection->data.size());
    }
}

} // namespace

void TExeSection::add_object_section(TObjSection& objsection)
{
    // An object section without options leaves these empty, so the next one still decides. After
    // that, mixing sections with and without data is an error, but those of size 0 fit anywhere.
    if (options.empty()) {
        options = objsection.options;
        alignment = objsection.alignment;
    } else if (objsection.size > 0 && objsection.has_data() != has_data()) {
        emit_message_text(lvl_error, "Incompatible section options");
    }
    objsections.push_back(&objsection);
    objsection.exesection = this;
    objsection.used = true;
}

// The reference is bound before the pointer is moved. The object itself stays where it is, and
// objdata_list owns it from then on.
TExeOutput::TExeOutput(std::unique_ptr<TObjData> internal_object, texemap* map)
    : map(map), internal_objdata(*internal_object)
{
    add_object(std::move(internal_object));
}

TExeSection* TExeOutput::find_exe_section(std::string_view name)
{
    for (TExeSection& section : exesections)
        if (section.name == name)
            return &section;
    return nullptr;
}

uint32_t TExeOutput::size_of_section(std::string_view name)
{
    const TExeSection* section = find_exe_section(name);
    return section ? section->size : 0;
}

void TExeOutput::load_symbol(std::string_view name)
{
    internal_objdata.create_section_named(symbol_section_name(name), 0, {});
    internal_objdata.define_obj_symbol(name, sb_global, st_function);
}

void TExeOutput::set_image_base(std::string_view text)
{
    image_base = parse_script_number(text);
    load_symbol("__image_base__");
    // This relies on load_symbol leaving the section it has just created as the current one.
    image_base_section = internal_objdata.current_section;
}

TExeSection& TExeOutput::open_section(int64_t error_if_none) const
{
    if (!current_exesection)
        report_internal_error(error_if_none);
    return *current_exesection;
}

void TExeOutput::order_exe_section(std::string_view name)
{
    // Naming a section again reopens it. The pointer stays valid while more sections are added,
    // because they are in a list.
    current_exesection = find_exe_section(name);
    if (!current_exesection)
        current_exesection = &exesections.emplace_back(name);
}

void TExeOutput::order_obj_section(std::string_view pattern)
{
    TExeSection& destination = open_section(200602181);
    std::vector<TObjSection*> matched;
    // A section goes to the first pattern that matches it, since adding it marks it as used. The
    // matches are gathered first so that the subclass can sort them before they are added.
    for (const auto& objdata : objdata_list)
        for (TObjSection& section : objdata->sections)
            if (!section.used && match_wildcard(pattern, section.name))
                matched.push_back(&section);
    sort_object_sections(destination, matched);
    for (TObjSection* section : matched)
        destination.add_object_section(*section);
}

void TExeOutput::order_zeros(std::string_view text)
{
    constexpr int32_t max_count = 1024;
    // A count above INT32_MAX has wrapped to a negative number by now and is ignored like 0, while
    // 1025 ends in the internal error.
    const int32_t count = parse_script_number(text);
    if (count <= 0)
        return;
    if (count > max_count)
        report_internal_error(200602254);

    TExeSection& destination = open_section(200602181);
    TObjSection& zeros = internal_objdata.add_section("*zeros" + std::to_string(++internal_section_count), 0,
                                                      destination.options | tobjsectionoptions{sopt_data, sopt_keep});
    zeros.write_section_zeros(count);
    destination.add_object_section(zeros);
}

void TExeOutput::order_symbol(std::string_view name)
{
    TObjSection* section = internal_objdata.find_section(symbol_section_name(name));
    if (!section)
        report_internal_error(200603041);
    open_section(200602181).add_object_section(*section);
}

void TExeOutput::order_end_exe_section()
{
    open_section(200602184);
    current_exesection = nullptr;
}

void TExeOutput::order_end()
{
    internal_objdata.after_write();
}

void TExeOutput::move_debug_sections()
{
    for (auto next = exesections.begin(); next != exesections.end();) {
        // The iterator moves on first, because the section may be taken out of this list below.
        // Splicing keeps its address, so the exesection pointers of its object sections stay
        // right.
        const auto section = next++;
        if (section->options.has(sopt_debug) && active_settings.has(gs_separate_debug_file)) {
            emit_message_text(lvl_debug, "Adding debug section " + section->name + " to debugfile");
            pack_debug_section(*section);
            debug_exesections.splice(debug_exesections.end(), exesections, section);
        } else if (!is_worth_writing(*section)) {
            emit_message_text(lvl_debug, "Deleting empty section " + section->name);
            // The object sections live on in their objects, so they must not keep a pointer to the
            // section that is about to be erased.
            for (TObjSection* objsection : section->objsections)
                objsection->exesection = nullptr;
            exesections.erase(section);
        }
    }
}

// Places follow from the order of the calls. With memory at 0x1234 and the file at 1000, a section
// with data starts at 0x2000 and 1024. Object sections of 10 and 6 bytes, aligned to 4, get 0x2000
// and 0x200C in memory, 1024 and 1036 in the file. The size is 18, padding included, and the file
// position moves to 1042. A section without data takes memory but no room in the file.
void TExeOutput::calc_pos_exe_section(std::string_view name)
{
    TExeSection* section = find_exe_section(name);
    if (!section)
        return;
    section->mem_pos = current_mem_pos = align_up(current_mem_pos, section_mem_alignment);
    if (section->has_data())
        section->data_pos = current_data_pos = align_up(current_data_pos, section_data_alignment);

    for (TObjSection* objsection : section->objsections) {
        objsection->mem_pos = align_up(current_mem_pos, objsection->alignment);
        objsection->data_pos = section->data_pos + (objsection->mem_pos - section->mem_pos);
        current_mem_pos = objsection->mem_pos + objsection->size;
    }
    section->size = current_mem_pos - section->mem_pos;
    if (section->has_data())
        current_data_pos += section->size;
}

void TExeOutput::fixup_all_relocations()
{
    // Sections moved out for the debug file are fixed up too. The positions must be final by now,
    // as must the image base.
    for (const auto* sections : {&exesections, &debug_exesections})
        for (const TExeSection& section : *sections)
            for (TObjSection* objsection : section.objsections)
                objsection->objdata.fixup_relocations(*objsection, image_base);
}

void TExeOutput::write_memory_map()
{
    if (!map)
        return;
    map->begin_memory_map(image_base);
    for (const TExeSection& section : exesections)
        map->write_exe_section(section);
}

void TExeOutput::write_exe_file(const std::string& name)
{
    if (!tobjectwriter().write_file(name, write_exe_data()))
        emit_message_text(lvl_fatal, "Can't create executable " + name);
}

/// A signature, the number of sections, the position and name of each, and their data.
void TExeOutput::write_separate_debug_file(const std::string& name)
{
    std::string file = "VLTDBG" + number_bytes(debug_exesections.size(), 4);
    // The table holds positions from the start of the file, so its whole length is summed before
    // the first entry is written. With a single section named .debug the data starts at 10 + 4 + 6
    // + 1 = 21.
    size_t position = file.size();
    for (const TExeSection& section : debug_exesections)
        position += 4 + section.name.size() + 1;

    for (const TExeSection& section : debug_exesections) {
        file += number_bytes(position, 4) + section.name + '\0';
        position += section.size;
    }
    // The data must follow in the table's order and add up to the sizes from pack_debug_section,
    // or the positions written above would be wrong.
    for (const TExeSection& section : debug_exesections)
        for (const TObjSection* objsection : section.objsections)
            file += objsection->data;
    tobjectwriter().write_file(name, file);
}
