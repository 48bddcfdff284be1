// A unit that an image links itself, while it takes that unit's neighbours from a package, must have been compiled
// knowing that: its code then reaches their variables and tables through import slots. One compiled to link them
// statically reaches the data by its name, which only the package's image has, and no linker can give that name an
// address in another image. Such a unit is often one that cannot be compiled again: an installed run-time unit that
// the package does not hold, while the program takes the system unit from it.
//
// The idea is to read the unit's object file before anything is written, and to refuse the unit when it names data
// that is taken from a package. The trap is to refuse too much: the unit's calls of packaged routines go through the
// import library's stubs and link well, so only names of data count, and only those of units taken from a package.
#include "parser/module/package_mixing.h"

#include "asm/imported_data.h"
#include "asm/object/object_file.h"
#include "base/files/file_names.h"
#include "base/files/search_path.h"
#include "base/messages.h"
#include "link/coff/coff_reader.h"
#include "parser/module/package_sharing.h"
#include "parser/module/unit_module.h"
#include "symbols/module.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace {

// The names that the unit's object files use without defining them. The objects lie beside the unit file; one that
// is not there is left to the linker to report.
std::unordered_set<std::string> names_used_by(const tmodule& unit)
{
    std::unordered_set<std::string> names;
    for (const tlinkcontaineritem& object : unit.link_unit_obj_files) {
        const std::string file = extract_file_path(unit.ppu_file_name) + extract_file_name(object.name);
        if (!check_file_exists(file, look_on_disk))
            continue;
        const std::optional<std::string> contents = read_input_file(file);
        if (!contents)
            continue;
        const std::unique_ptr<TObjData> data = read_coff_object({.file_name = file, .contents = *contents});
        if (!data)
            continue;
        for (const TObjSymbol& symbol : data->symbols)
            if (!symbol.objsection && symbol.bind == sb_external)
                names.insert(symbol.name);
    }
    return names;
}

// The first unit that `unit` uses, taken from a package, whose data its code names; null for none.
const tmodule* packaged_unit_reached_by(const tmodule& unit)
{
    std::unordered_set<std::string> used;
    for (const tused_unit& use : unit.uses_list) {
        if (!is_taken_from_package(*use.module))
            continue;
        if (used.empty())
            used = names_used_by(unit);
        const std::vector<std::string> data = data_taken_from_package(*use.module);
        if (std::any_of(data.begin(), data.end(), [&](const std::string& name) { return used.contains(name); }))
            return use.module;
    }
    return nullptr;
}

} // namespace

void refuse_units_reaching_packaged_data()
{
    if (!any_data_imported())
        return;
    for (const tmodule* unit : used_units_list) {
        if (is_taken_from_package(*unit) || unit->module_flags.has(uf_no_link))
            continue;
        if (const tmodule* packaged = packaged_unit_reached_by(*unit))
            emit_message(msg::unit_reaches_packaged_data, unit->module_name, packaged->module_name,
                         package_of_unit(*packaged));
    }
}
