// Finding the definition of every symbol that the objects need: in another object, in a member of an archive, or, for
// a common symbol that nobody defines, in space that the linker sets aside.
#include "base/alignment.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/text/text.h"
#include "link/archive.h"
#include "link/internal/exe_output.h"
#include "link/internal/map_file.h"

// Joins the objects' global symbols by name: symbols with the same name share one TExeSymbol,
// which points to the best definition found so far. resolve_symbols takes the loaded objects
// first, then the archives in order, then gives space to common symbols that are still undefined.
// unresolved_exesymbols is the list of work for the archive search and is thinned out between
// these steps. report_undefined_symbols runs later, once imports exist, and copies each definition
// into the symbols that refer to it.
TExeSymbol* TExeOutput::find_exe_symbol(std::string_view name) const
{
    const auto found = exesymbols_by_name.find(name);
    return found == exesymbols_by_name.end() ? nullptr : found->second;
}

void TExeOutput::resolve_symbols(const std::deque<tarobjectreader>& static_libraries, TObjInput read_object)
{
    for (const auto& objdata : objdata_list)
        load_object_symbols(*objdata);
    pack_unresolved_externals("in objects");

    for (const tarobjectreader& library : static_libraries)
        search_library(library, read_object);
    pack_unresolved_externals("after static libraries");

    // An archive member may still define a name that is common elsewhere, so space is set aside
    // after the libraries have been searched.
    allocate_common_symbols();
    pack_unresolved_externals("after defining COMMON symbols");

    find_entry_symbol();
    // The tables are looked up by name and must be defined, which is settled only at this point.
    virtual_tables.disable_all_entries(*this);
}

void TExeOutput::load_object_symbols(TObjData& objdata)
{
    for (TObjSymbol& symbol : objdata.symbols) {
        if (symbol.bind != sb_local)
            load_global_symbol(symbol);
        else if (active_settings.has(gs_link_vtable_pass))
            virtual_tables.note_symbol(symbol);
    }
}

void TExeOutput::load_global_symbol(TObjSymbol& symbol)
{
    const auto [slot, is_new] = exesymbols_by_name.try_emplace(symbol.name);
    // Objects and lists keep pointers to these elements, so the container must not move them as it
    // grows.
    if (is_new)
        slot->second = &exesymbols.emplace_back(symbol);
    TExeSymbol& exesymbol = *(symbol.exesymbol = slot->second);

    if (symbol.bind == sb_external) {
        // Each reference is recorded, even to a known name, because report_undefined_symbols has
        // to fill in each one. The name itself joins the unresolved list once, when it is first
        // met.
        external_objsymbols.push_back(&symbol);
        if (is_new)
            unresolved_exesymbols.push_back(&exesymbol);
    } else if (symbol.bind == sb_common) {
        common_objsymbols.push_back(&symbol);
        // Among common symbols of one name the largest wins: after sizes 4 and 8, the one of 8
        // stands for both. A real definition is not displaced.
        if (exesymbol.state != ess_defined && symbol.size > exesymbol.objsymbol->size) {
            exesymbol.objsymbol = &symbol;
            exesymbol.state = ess_common;
        }
    } else if (exesymbol.state == ess_defined) {
        emit_message_text(lvl_error, "Multiple defined symbol " + symbol.name);
    } else {
        exesymbol.objsymbol = &symbol;
        exesymbol.state = ess_defined;
    }
}

/// What a member needs in its turn is looked for in the same library and in later ones, but not in earlier ones.
void TExeOutput::search_library(const tarobjectreader& library, TObjInput read_object)
{
    // A loaded member appends its own needs to this list, and the same loop reaches them later.
    // Growth may move the list's storage, hence the index; `wanted` refers to the symbol itself
    // and stays valid.
    for (size_t index = 0; index < unresolved_exesymbols.size(); ++index) { // NOLINT(*-loop-convert): the list grows
        const TExeSymbol& wanted = *unresolved_exesymbols[index];
        // A member loaded earlier in this loop may have defined the name already, and the list is
        // not thinned out until later. A common symbol does not pull in a member either.
        const auto member = wanted.state == ess_undefined ? library.open_member(wanted.name) : std::nullopt;
        if (!member)
            continue;
        if (map)
            map->write_archive_member(member->file_name, wanted.name);
        if (std::unique_ptr<TObjData> objdata = read_object(*member)) {
            load_object_symbols(*objdata);
            add_object(std::move(objdata));
        }
    }
}

void TExeOutput::allocate_common_symbols()
{
    TObjSection& section = internal_objdata.create_section(sk_bss);
    for (const TObjSymbol* common : common_objsymbols) {
        TExeSymbol& exesymbol = *common->exesymbol;
        const uint32_t size = exesymbol.objsymbol->size;
        // The first symbol of a name makes the definition. Those that follow find it defined and
        // just have their size compared.
        if (exesymbol.state != ess_defined) {
            // Padding comes before the definition, so that the symbol starts at the aligned
            // offset. With an alignment of 4, a symbol of 4 bytes in a section of 5 starts at 8
            // and the section grows to 12.
            section.pad_to(var_alignment_for_size(size));
            TObjSymbol& definition = internal_objdata.define_obj_symbol(common->name, sb_global, st_function);
            definition.size = size;
            section.write_section_zeros(size);
            if (map)
                map->write_common_symbol(definition);
            exesymbol.objsymbol = &definition;
            exesymbol.state = ess_defined;
        }
        if (common->size != size)
            emit_message_text(lvl_debug,
                              concat_text({"Size of common symbol ", common->name, " is different, expected ",
                                           std::to_string(common->size), " got ", std::to_string(size)}));
    }
}

void TExeOutput::find_entry_symbol()
{
    const TExeSymbol* entry = find_exe_symbol(entry_name);
    // On this error entry_symbol is not set. The error count then keeps order_phase, which would
    // use it, from running.
    if (!entry || entry->state != ess_defined)
        return emit_message_text(lvl_error, "Entrypoint " + entry_name + " not defined");
    entry_symbol = entry->objsymbol;
    if (map)
        map->write_map_header("Entry symbol " + entry_name);
}

void TExeOutput::pack_unresolved_externals(std::string_view phase)
{
    std::erase_if(unresolved_exesymbols, [](const TExeSymbol* symbol) { return symbol->state != ess_undefined; });
    emit_message_text(lvl_debug, concat_text({"Number of unresolved externals ", phase, " ",
                                              std::to_string(unresolved_exesymbols.size())}));
}

void TExeOutput::report_undefined_symbols()
{
    for (const TExeSymbol* symbol : unresolved_exesymbols)
        if (symbol->state != ess_defined)
            emit_message_text(lvl_error, concat_text({"Undefined symbol: ", symbol->name}));

    // From here on, a relocation finds its target through the symbol of its own object.
    for (const auto* references : {&common_objsymbols, &external_objsymbols}) {
        for (TObjSymbol* reference : *references) {
            // An undefined symbol may be its own objsymbol, in which case the copying changes
            // nothing.
            const TObjSymbol& definition = *reference->exesymbol->objsymbol;
            reference->bind = definition.bind;
            reference->objsection = definition.objsection;
            reference->offset = definition.offset;
        }
    }
}
