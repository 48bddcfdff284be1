// Every routine and constant has a section of its own, so the image need only hold those that can be reached, through
// relocations, from the entry point and from the sections that are always kept. Debug information stays, but keeps
// nothing else alive.
#include "base/messages.h"
#include "base/text/text.h"
#include "link/internal/exe_output.h"
#include "link/internal/map_file.h"

#include <utility>

namespace {

// Finds the sections that can be reached and drops the others from the exe sections. start_with
// resets the used flag of a section and queues those to be kept; mark then sets the flag and
// queues what it reaches, and mark_all_reachable follows relocations until the queue is empty.
// Code that is reached can also switch on entries of virtual method tables, whose targets then
// count as reached. remove_unreferenced_sections reads the flags at the end.
class SectionMarker {
public:
    SectionMarker(texemap* map, const TObjSection* image_base_section)
        : map(map), image_base_section(image_base_section)
    {
    }

    void start_with(TObjSection& section);
    void mark(TObjSection& section);
    void mark_all_reachable(VirtualTables& virtual_tables);

private:
    void follow(const TObjSection& section, const TObjRelocation& relocation);

    texemap* map;
    const TObjSection* image_base_section;
    std::vector<TObjSection*> pending;
};

void SectionMarker::start_with(TObjSection& section)
{
    // A debug section counts as used but is not queued, so its relocations are not followed and
    // keep nothing alive.
    section.used = section.options.has(sopt_debug);
    if (section.used || !section.options.has(sopt_keep))
        return;
    pending.push_back(&section);
    // This one exists only to keep others.
    section.used = section.name != ".vlt.n_links";
}

void SectionMarker::mark(TObjSection& section)
{
    // Stops at a section that is already marked, which also ends cycles such as two routines that
    // call each other.
    if (std::exchange(section.used, true))
        return;
    // An exe section should have taken it in the order phase. The image base section is the
    // exception. The walk goes on after the error, so further misplaced sections are reported too.
    if (!section.exesection && &section != image_base_section)
        emit_message_text(lvl_error, "Section " + section.get_full_name() + " has no place in the link script");
    pending.push_back(&section);
}

void SectionMarker::mark_all_reachable(VirtualTables& virtual_tables)
{
    while (!pending.empty()) {
        const TObjSection& section = *pending.back();
        pending.pop_back();
        if (map)
            map->write_map_line(concat_text(
                {"Keeping ", section.get_full_name(), " ", std::to_string(section.relocations.size()), " references"}));
        for (const TObjRelocation& relocation : section.relocations)
            follow(section, relocation);
        // The table may have been walked while these entries were disabled, so their targets are
        // followed from here. The map then names the calling section as the source.
        for (const TObjRelocation* relocation : virtual_tables.enable_entries_called_by(section))
            follow(section, *relocation);
    }
}

void SectionMarker::follow(const TObjSection& section, const TObjRelocation& relocation)
{
    // This is the type given to a disabled virtual method entry. If the entry is enabled later,
    // the relocation gets its old type back and is followed then.
    if (relocation.type == rt_zero)
        return;
    TObjSection* target = relocation.target_section();
    if (!target)
        report_internal_error(200603062);
    // Debug sections are rewritten or left out of the image, so nothing that runs can point into one.
    if (target->options.has(sopt_debug))
        emit_message_text(lvl_error, "Section " + section.get_full_name() + " refers to the debug section " +
                                         target->get_full_name());
    if (map && relocation.symbol) {
        // A global symbol may be a mere reference, so the shared symbol leads to its definition. A
        // local one stands for itself.
        const TObjSymbol& symbol =
            relocation.symbol->exesymbol ? *relocation.symbol->exesymbol->objsymbol : *relocation.symbol;
        map->write_map_line(concat_text({"  References  ", symbol.name, " in ", target->get_full_name()}));
    } else if (map) {
        map->write_map_line("  References " + target->get_full_name());
    }
    mark(*target);
}

} // namespace

void TExeOutput::remove_unreferenced_sections()
{
    if (map)
        map->write_map_header("Removing unreferenced sections");
    SectionMarker marker(map, image_base_section);
    // The flags have to be reset in all these objects before the first mark, or a later reset
    // would wipe out a section already reached.
    for (const auto& objdata : objdata_list)
        for (TObjSection& section : objdata->sections)
            marker.start_with(section);
    marker.mark(*entry_symbol->objsection);
    marker.mark_all_reachable(virtual_tables);

    for (TExeSection& exesection : exesections) {
        for (TObjSection* section : exesection.objsections) {
            if (section->used)
                continue;
            if (map)
                map->write_map_line("Removing " + section->get_full_name());
            section->release_section_data();
            section->exesection = nullptr;
        }
        // The removed sections are taken out after the loop, as erasing during it would upset the
        // iteration.
        std::erase_if(exesection.objsections, [](const TObjSection* section) { return !section->used; });
    }
}
