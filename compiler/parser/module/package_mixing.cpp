// A unit that an image links itself, while it takes that unit's neighbours from a package, must have been compiled
// knowing that: its code then reaches their variables and tables through import slots. One compiled to link them
// statically reaches the data by its name, which only the package's image has, and no linker can give that name an
// address in another image. Such a unit is often one that cannot be compiled again: an installed run-time unit that
// the package does not hold, while the program takes the system unit from it.
//
// The idea is to read the unit's object file before anything is written, and to refuse the unit when it names data
// that is taken from a package, or the import slot of data that the image links itself. The trap is to refuse too much:
// the unit's calls of packaged routines go through the import library's stubs and link well, so only names of data
// count, and only those of units taken from a package.
//
// The unit files that say a unit is in a package can also lie beside a package that has since changed, or without
// its import library. Both are found here as well, so that the link does not end in a list of undefined symbols:
// the package from which the run-time units are taken must still hold a run-time library, which its import library
// shows by the word that such a package exports.
#include "parser/module/package_mixing.h"

#include "asm/imported_data.h"
#include "asm/object/object_file.h"
#include "base/files/file_names.h"
#include "base/files/search_path.h"
#include "base/messages.h"
#include "base/target_info.h"
#include "base/text/text.h"
#include "link/archive.h"
#include "link/coff/coff_reader.h"
#include "link/linker.h"
#include "parser/module/package_sharing.h"
#include "parser/module/unit_module.h"
#include "symbols/module.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace {

// In the words of the other texts about unit files in libraries, which have no numbers either.
void report(const std::string& text)
{
    emit_message_text(lvl_error, text);
}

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

// How a unit's code reaches the data of a unit that a package holds.
enum DataRoad : uint8_t {
    road_by_name, // compiled to link it statically
    road_by_slot, // compiled to take it from the package
};

struct ReachedUnit {
    const tmodule* unit = nullptr;
    DataRoad road = road_by_name;
};

bool names_any(const std::unordered_set<std::string>& used, const tmodule& packaged, DataRoad road)
{
    const std::vector<std::string> data = data_taken_from_package(packaged);
    return std::any_of(data.begin(), data.end(), [&](const std::string& name) {
        return used.contains(road == road_by_slot ? import_slot_name(name) : name);
    });
}

// The first unit that `unit` uses from a package whose data its code reaches in the other way than this image does.
ReachedUnit packaged_unit_reached_wrongly(const tmodule& unit)
{
    std::unordered_set<std::string> used;
    for (const tused_unit& use : unit.uses_list) {
        const tmodule& packaged = *use.module;
        if (import_library_of_unit(packaged).empty())
            continue;
        // What the image does not take from the package, it links.
        const DataRoad wrong_road = is_taken_from_package(packaged) ? road_by_name : road_by_slot;
        if (used.empty())
            used = names_used_by(unit);
        if (names_any(used, packaged, wrong_road))
            return {&packaged, wrong_road};
    }
    return {};
}

// Whether the package's import library says that it holds a run-time library; nothing once it is reported missing
// or damaged.
std::optional<bool> package_holds_runtime(const tmodule& unit)
{
    const std::string library = import_library_of_unit(unit);
    std::string found;
    if (!find_library_file(library, active_target_record.static_c_lib_prefix, active_target_record.static_c_lib_ext,
                           found)) {
        report("Import library " + library + " of package " + package_of_unit(unit) + " not found, from which unit " +
               unit.module_name + " is taken");
        return std::nullopt;
    }
    // A damaged archive is reported as such, and says nothing about the package.
    const int32_t errors_before = get_error_count();
    const tarobjectreader archive(found);
    if (get_error_count() != errors_before)
        return std::nullopt;
    return archive.open_member(import_slot_name(package_users_name(package_of_unit(unit)))).has_value();
}

} // namespace

void refuse_stale_package_units()
{
    if (in_script_mode())
        return;
    std::vector<std::string> checked;
    for (const tmodule* unit : used_units_list) {
        if (!is_taken_from_package(*unit))
            continue;
        const std::string package = package_of_unit(*unit);
        if (std::find(checked.begin(), checked.end(), package) != checked.end())
            continue;
        checked.push_back(package);
        const std::optional<bool> holds_runtime = package_holds_runtime(*unit);
        const bool gives_runtime = runtime_taken_from_package() && package == upper_shortstring(runtime_package_name());
        if (gives_runtime && holds_runtime == false)
            report("The unit file of " + unit->module_name + " names package " + package +
                   ", which no longer holds a run-time library; the unit file is stale");
    }
}

void refuse_units_reaching_packaged_data()
{
    if (!target_has_packages())
        return;
    for (const tmodule* unit : used_units_list) {
        if (is_taken_from_package(*unit) || unit->module_flags.has(uf_no_link))
            continue;
        const ReachedUnit reached = packaged_unit_reached_wrongly(*unit);
        if (!reached.unit)
            continue;
        const std::string& name = unit->module_name;
        const std::string& packaged = reached.unit->module_name;
        if (reached.road == road_by_name)
            report("Unit " + name + " reaches the data of " + packaged + " directly, but " + packaged +
                   " is taken from package " + package_of_unit(*reached.unit) + "; put " + name +
                   " into a package, or compile it again to take " + packaged + " from there");
        else
            report("Unit " + name + " was compiled to take " + packaged + " from package " +
                   package_of_unit(*reached.unit) + ", but " + packaged + " is linked here; compile " + name +
                   " again, or link with -XD");
    }
}
