// Each object has a table of stabs with its own header and strings; the image has a single one. The entries that
// describe removed code and data are left out on the way.
#include "asm/object/little_endian.h"
#include "asm/object/stab_table.h"
#include "link/internal/exe_output.h"

#include <utility>

namespace {

// Copies the stabs that still describe something in the image into one table owned by the internal
// object, then puts that table in place of the objects' own sections. For each object, StabMerger
// steps through entries and relocations side by side. An entry whose relocation leads to an unused
// section is dropped, and when it starts a function, the entries belonging to that function go
// with it. The used flags must therefore be final before merge_stabs runs.
bool belongs_to_function(const StabEntry& entry)
{
    static constexpr enum_set<StabType, 256> types{n_register, n_line,        n_type,     n_included_file,
                                                   n_frame,    n_block_begin, n_block_end};
    return types.has(static_cast<StabType>(entry.type));
}

// The letter after the colon tells a global function (F) from a local one (f), so "main:F1" starts
// a function. The nameless entry that closes one does not match.
bool starts_function(const StabEntry& entry, std::string_view text)
{
    return entry.type == n_function && (text.find(":F") != text.npos || text.find(":f") != text.npos);
}

class StabMerger {
public:
    explicit StabMerger(TObjData& internal_objdata) : merged(internal_objdata) {}

    void add_stabs(const TObjSection& stabs, std::string_view strings);

    StabTable merged;

private:
    void add_relocation(const TObjRelocation& relocation, const TObjData& origin);
};

void StabMerger::add_stabs(const TObjSection& stabs, std::string_view strings)
{
    // This iterator moves only forwards, which relies on the relocations being sorted by offset.
    auto relocation = stabs.relocations.begin();
    bool in_removed_function = false;
    for (size_t position = 0; position + StabEntry::size <= stabs.data.size(); position += StabEntry::size) {
        StabEntry entry = StabEntry::decode(std::string_view(stabs.data).substr(position));
        // The objects' own headers are left out, since the merged table gets a single one.
        // Skipping here leaves the flag set, so the rest of the removed function is skipped too.
        if (entry.type == n_header || (in_removed_function && belongs_to_function(entry)))
            continue;
        const bool has_text = entry.string_offset != 0 && entry.string_offset < strings.size();
        const std::string_view text = has_text ? zero_terminated(strings.substr(entry.string_offset)) : "";
        // The entry without a name that closes a function.
        if (std::exchange(in_removed_function, false) && entry.type == n_function && text.empty())
            continue;

        const size_t value_position = position + StabEntry::value_offset;
        // Passes over the relocations of entries that were skipped above.
        while (relocation != stabs.relocations.end() && relocation->data_offset < value_position)
            ++relocation;
        const bool is_relocated = relocation != stabs.relocations.end() && relocation->data_offset == value_position;
        if (is_relocated && !relocation->target_section()->used) {
            // A dropped variable takes just its own entry with it, whereas a dropped function also
            // takes the lines, blocks and types that follow.
            in_removed_function = starts_function(entry, text);
            continue;
        }

        // The old offset refers to the object's own strings and means nothing in the merged table.
        entry.string_offset = merged.add_string(text);
        merged.add_entry(entry);
        if (is_relocated)
            add_relocation(*relocation, stabs.objdata);
    }
}

/// The field of a reference within one object includes the symbol's offset, so the moved relocation names the section.
void StabMerger::add_relocation(const TObjRelocation& relocation, const TObjData& origin)
{
    TObjSection* target = relocation.target_section();
    TObjRelocation moved = relocation;
    // The entry has just been added, so its value is found by counting back from the end. If an
    // entry has 12 bytes with the value at 8, the third one gives 36 - 12 + 8 = 32.
    moved.data_offset = merged.stab_section->size - StabEntry::size + StabEntry::value_offset;
    if (&target->objdata == &origin) {
        moved.symbol = nullptr;
        moved.objsection = target;
    } else if (&target->objdata == &merged.stab_section->objdata) {
        // A common symbol or an import, which now lies in the same object as the field.
        std::string& data = merged.stab_section->data;
        // The field now has to include the symbol's offset, as in any reference within one object.
        // A target in some other object needs no change, and its relocation keeps its symbol.
        put_32(data, moved.data_offset, get_32(data, moved.data_offset) + relocation.symbol->offset);
    }
    merged.stab_section->relocations.push_back(moved);
}

void replace_object_sections(TExeSection& exesection, TObjSection& replacement)
{
    // The list is emptied before the loop, so the replacement becomes its sole section.
    for (TObjSection* section : std::exchange(exesection.objsections, {})) {
        section->release_section_data();
        section->exesection = nullptr;
    }
    exesection.add_object_section(replacement);
}

} // namespace

void TExeOutput::merge_stabs()
{
    TExeSection* stabs = find_exe_section(".stab");
    TExeSection* strings = find_exe_section(".stabstr");
    if (!stabs || !strings || stabs->objsections.empty())
        return;

    StabMerger merger(internal_objdata);
    for (const TObjSection* section : stabs->objsections)
        if (const TObjSection* own_strings = section->objdata.find_section(".stabstr"))
            merger.add_stabs(*section, own_strings->data);
    // The header waits until the last object is in, when the number of entries and the length of
    // the strings are final.
    if (merger.merged.stab_section->size > StabEntry::size)
        merger.merged.write_header();

    // The old sections lose their data here, so this has to come after the loop that reads them.
    replace_object_sections(*stabs, *merger.merged.stab_section);
    replace_object_sections(*strings, *merger.merged.stabstr_section);
}
