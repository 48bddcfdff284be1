// Collecting the inputs of a link, and finding their files.
//
// Nothing here uses the directory cache: most of these files were written by this run.
#include "link/linker.h"

#include "asm/script.h"
#include "base/files/file_names.h"
#include "base/host/file.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/text/text.h"
#include "symbols/module.h"

#include <algorithm>

// Gathers what a module left to be linked, turns names into file paths by ordered directory
// searches, and starts the link that a target's linker class carries out.
// collect_module_link_inputs empties a module's containers into the name lists of TLinker, and
// link_executable or link_shared_library then calls the virtual make function, whose base form
// only reports that the target cannot do it. create_target_linker must run first, since it makes
// global_linker and clears the script flag. Script mode is state shared with the searches: it
// silences their messages about missing files.
std::unique_ptr<TLinker> global_linker;

namespace {

/// Unlike the switch, this is not put back when the module in which a tool failed is left.
bool script_mode_entered = false;

/// A way of linking that the user can ask for, and what is taken when a unit was not compiled for it.
struct LinkMode {
    tglobalswitchbit requested_by;
    UnitFileFlag available_if;
    LinkFlag flag;
    UnitFileFlag fallback_available_if;
    LinkFlag fallback_flag;
    msg falling_back;
    // Sent when the unit has neither form. The row then adds no flag, so the unit contributes only
    // what other rows or link_always select.
    msg impossible;
};

// The rows are tried independently, so several switches can each add a flag. With static and smart
// both requested and a unit that has only the static form, the first row adds link_static, and the
// second reports its fallback and adds link_static again, which changes nothing.
constexpr LinkMode link_modes[] = {
    {gs_link_static, uf_static_linked, link_static, uf_smart_linked, link_smart, msg::unit_switches_static_to_smart,
     msg::unit_not_smart_or_static},
    {gs_link_smart, uf_smart_linked, link_smart, uf_static_linked, link_static, msg::unit_switches_smart_to_static,
     msg::unit_not_smart_or_static},
    {gs_link_shared, uf_shared_linked, link_shared, uf_static_linked, link_static, msg::unit_switches_shared_to_static,
     msg::unit_not_shared_or_static},
};

LinkFlags choose_unit_link_flags(const tmodule& module)
{
    // Inputs marked link_always are wanted however the unit was compiled, so the mask never starts
    // empty.
    LinkFlags flags{link_always};
    for (const LinkMode& mode : link_modes) {
        if (!active_settings.has(mode.requested_by))
            continue;
        if (module.module_flags.has(mode.available_if))
            flags.add(mode.flag);
        else if (module.module_flags.has(mode.fallback_available_if)) {
            emit_message(mode.falling_back, module.module_name);
            flags.add(mode.fallback_flag);
        } else
            emit_message(mode.impossible, module.module_name);
    }
    return flags;
}

// An empty name from the container is passed over and does not end the loop; only an empty
// container does. Names outside the mask are thus used up as well, and a second collection of the
// module would find nothing.
std::vector<std::string> drain(tlinkcontainer& container, LinkFlags mask)
{
    std::vector<std::string> names;
    while (!container.empty())
        if (std::string name = container.take_link_matching(mask); !name.empty())
            names.push_back(std::move(name));
    return names;
}

/// The directories of one search, in order. The lists overlap (a unit's folder is often the output folder and on the
/// unit path as well), and nothing is written while a file is looked for, so a directory is looked in only once.
class SearchOrder {
public:
    SearchOrder& add(std::string_view directory)
    {
        // A setting that was left empty adds no place to look.
        if (!directory.empty())
            add_once(fix_path(directory, current_as_dot));
        return *this;
    }
    SearchOrder& add(const TSearchPathList& list)
    {
        // The strings of a list are compared as they stand, without fix_path, so a directory
        // counts as known only if its text equals one already held.
        for (const TCmdStrListItem* directory : list)
            add_once(directory->str);
        return *this;
    }
    SearchOrder& add_current_directory() { return add(current_directory_prefix(host_target_record)); }
    SearchOrder& add_compiler_directory() { return active_settings.has(gs_link_on_target) ? *this : add(exe_path); }

    bool find(const std::string& name, std::string& found) const
    {
        // An absolute name is tried at its own place alone; joining it to the directories would
        // make no sense.
        if (is_absolute_path(name))
            return search_file_in_directory("", name, look_on_disk, found);
        for (const std::string& directory : directories)
            if (search_file_in_directory(directory, name, look_on_disk, found))
                return true;
        return false;
    }

private:
    void add_once(std::string directory)
    {
        // The first mention fixes the rank of a directory, and a later one does not move it. The
        // callers therefore add the places that should win first.
        if (std::find(directories.begin(), directories.end(), directory) == directories.end())
            directories.push_back(std::move(directory));
    }

    std::vector<std::string> directories;
};

// Prefix and extension are taken off independently. With "lib" and ".a", "libfoo.a", "foo.a" and
// "libfoo" all become "foo", and "foo" stays as it is. The result is a view into the caller's
// text, which must outlive it.
std::string_view without_affixes(std::string_view name, std::string_view prefix, std::string_view extension)
{
    if (name.starts_with(prefix))
        name.remove_prefix(prefix.size());
    if (name.ends_with(extension))
        name.remove_suffix(extension.size());
    return name;
}

/// A target whose executables have no extension would do this to a source file without one.
bool would_overwrite_source(const std::string& output_name)
{
    // Both link functions ask this before they make anything, because the linker would replace the
    // source with the image.
    if (!is_same_file(output_name, main_source_dir + main_source_name))
        return false;
    emit_message(msg::output_is_main_source, output_name);
    return true;
}

} // namespace

bool in_script_mode()
{
    // The flag remembers a failed tool even after the switch has been restored with the settings
    // of another module; the switch alone covers a user who asked for a script.
    return script_mode_entered || active_settings.has(gs_omit_linking);
}

void enter_script_mode()
{
    script_mode_entered = true;
    active_settings.set(gs_omit_linking);
}

bool link_order_requested()
{
    return !link_order_first.entries.empty() || !link_order_last.entries.empty();
}

// Looks for a named object as written first, and for a unit's own object only along the search
// order. An empty name gives an empty result without a message.
std::string find_object_file(std::string_view name, std::string_view unit_path, ObjectOrigin origin)
{
    const bool is_unit = origin == object_of_unit;
    if (name.empty())
        return {};
    const ttargetinfo& target = active_target_record;
    std::string wanted = fix_file_name(name);
    // This comes before an extension is added, so a directive can name an existing file that has
    // none.
    if (!is_unit && check_file_exists(wanted, look_on_disk))
        return script_fix_file_name(wanted);

    // A unit that is assembled on the target has no object file yet, but will have one beside its assembler file.
    const bool assembled_later = is_unit && active_settings.has(gs_link_on_target);
    // The search is for the assembler file, and the result gets the object extension back at the
    // end. With ".s" and ".o", "foo.o" is sought as "foo.s", and a hit at "out/foo.s" is returned
    // as "out/foo.o".
    if (assembled_later)
        wanted = change_file_ext(wanted, target.asm_ext);
    else if (extract_file_ext(wanted).empty())
        wanted += target.obj_ext;

    SearchOrder order;
    // A unit's own output folder comes first, so that a freshly written object wins over an older
    // one elsewhere on the paths. Without such a folder, or for a named object, the program's
    // output folder takes that place.
    order.add(is_unit && !output_unit_dir.empty() ? output_unit_dir : output_exe_dir)
        .add(unit_path)
        .add_current_directory();
    // The local path is that of the active module, whichever module the file belongs to, so
    // active_module must be set here.
    order.add(units_path).add(active_module->local_object_search_path).add(objects_path).add_compiler_directory();
    std::string found;
    // In script mode the commands that make the file may not have run yet, so its absence says
    // nothing.
    if (!order.find(wanted, found) && !in_script_mode())
        emit_message(msg::object_not_found, wanted);
    return script_fix_file_name(assembled_later ? change_file_ext(found, target.obj_ext) : found);
}

bool find_library_file(std::string_view name, std::string_view prefix, std::string_view extension, std::string& found)
{
    // The caller's string is cleared, so that no name from an earlier search is taken for a
    // result.
    if (name.empty()) {
        found.clear();
        return false;
    }
    const std::string file = extract_file_name(name);
    // The affixes are stripped before they are added, so neither is doubled: with "lib" and ".a",
    // both "dir/foo" and "dir/libfoo.a" give "dir/libfoo.a". The path is split off first because
    // the prefix belongs to the file name.
    const std::string wanted =
        concat_text({extract_file_path(name), prefix, without_affixes(file, prefix, extension), extension});

    SearchOrder order;
    order.add_current_directory().add(active_module->output_path).add(active_module->local_library_search_path);
    order.add(libraries_path).add_compiler_directory();
    // Set beforehand, since a hit by check_file_exists skips the search that would otherwise fill
    // it in.
    found = wanted;
    const bool exists = check_file_exists(wanted, look_on_disk) || order.find(wanted, found);
    found = script_fix_file_name(found);
    return exists;
}

void TLinker::collect_module_link_inputs(tmodule& module)
{
    // The flags gather over the modules: one module with resources or exports is enough, and a
    // later one without them must not clear the flag.
    has_resources |= module.module_flags.has(uf_has_resourcefiles);
    has_exports |= module.module_flags.has(uf_has_exports);

    // This holds back only the unit's own code. What its directives name, and its imports, are
    // collected below even then.
    if (!module.module_flags.has(uf_no_link)) {
        // Chosen once for the three containers, so that a fallback is reported once and the unit's
        // objects and libraries are picked by the same rule.
        const LinkFlags mask = choose_unit_link_flags(module);
        for (const std::string& name : drain(module.link_unit_obj_files, mask))
            add_object_file(name, module.source_path, object_of_unit);
        for (const std::string& name : drain(module.link_unit_static_libs, mask))
            add_static_library(name);
        for (const std::string& name : drain(module.link_unit_shared_libs, mask))
            add_shared_library(name);
    }

    for (const std::string& name : drain(module.link_other_obj_files, {link_always}))
        add_object_file(name, module.source_path, object_named);
    for (const std::string& name : drain(module.link_other_static_libs, {link_always}))
        add_static_c_library(name);
    for (const std::string& name : drain(module.link_other_shared_libs, {link_always}))
        add_shared_c_library(name);
    for (const std::string& name : drain(module.link_other_frameworks, {link_always}))
        framework_files.concat_string(name);

    // The base class ignores these; a linker that builds import tables itself overrides
    // add_import_symbol to receive them.
    for (const TImportLibrary& library : module.import_libraries)
        for (const TImportSymbol& symbol : library.import_symbols)
            add_import_symbol(library.name, symbol.name, symbol.ordinal, symbol.is_var);
}

void TLinker::add_object_file(std::string_view name, std::string_view unit_path, ObjectOrigin origin)
{
    // The name is added even if the file was not found: in script mode it may be made later, and
    // otherwise the message has been given.
    object_files.concat_string(find_object_file(name, unit_path, origin));
}

void TLinker::add_library_file(std::string_view name, std::string_view prefix, std::string_view extension)
{
    std::string found;
    if (!find_library_file(name, prefix, extension, found) && !in_script_mode())
        emit_message(msg::library_not_found, name);
    static_library_files.concat_string(found);
}

void TLinker::add_static_library(std::string_view name)
{
    add_library_file(name, active_target_record.static_lib_prefix, active_target_record.static_lib_ext);
}

void TLinker::add_static_c_library(std::string_view name)
{
    add_library_file(name, active_target_record.static_c_lib_prefix, active_target_record.static_c_lib_ext);
}

void TLinker::add_shared_library(std::string_view name)
{
    const ttargetinfo& target = active_target_record;
    // Only the bare name is kept and no file is looked for, so a linker class can still decide
    // whether to search for it or pass it on as a library option.
    shared_library_files.concat_string(without_affixes(name, target.shared_lib_prefix, target.shared_lib_ext));
}

void TLinker::add_shared_c_library(std::string_view name)
{
    const ttargetinfo& target = active_target_record;
    shared_library_files.concat_string(without_affixes(name, target.shared_c_lib_prefix, target.shared_c_lib_ext));
}

void TLinker::apply_link_order(TCmdStrList& libraries)
{
    // Must precede the test below, as a target may put its own defaults into the order lists that
    // the test reads.
    set_default_link_order();
    // With both order lists empty, the libraries keep the order in which they were collected.
    if (!link_order_requested())
        return;
    TLinkStrMap ordered;
    link_order_first.expand_link_names(libraries, ordered);
    ordered.merge_link_weights(link_order_last);
    ordered.sort_link_entries_by_weight();
    // The heaviest comes first: a library must stand before those that it needs.
    for (const TLinkRec& library : ordered.entries)
        libraries.insert_string(library.key);
}

std::string TLinker::executable_name() const
{
    return active_module->exe_file_name;
}

bool TLinker::link_executable()
{
    // The name comes from the virtual function, so a target that leaves its file under another
    // name has that one checked. On a clash nothing is made and the link counts as failed.
    return !would_overwrite_source(executable_name()) && make_executable();
}

bool TLinker::link_shared_library()
{
    return !would_overwrite_source(active_module->shared_lib_file_name) && make_shared_library();
}

bool TLinker::make_executable()
{
    // Reached when the target's class does not override this. The false result makes the link fail
    // and not pass silently.
    emit_message(msg::executables_unsupported);
    return false;
}

bool TLinker::make_shared_library()
{
    emit_message(msg::shared_libraries_unsupported);
    return false;
}

bool TLinker::make_static_library()
{
    emit_message(msg::shared_libraries_unsupported);
    return false;
}

void create_target_linker()
{
    // A tool that failed under an earlier linker must not push this one into script mode.
    script_mode_entered = false;
    const ttargetinfo& target = active_target_record;
    // If an external linker is asked for but the target has none, the internal one is taken. With
    // neither, the plain TLinker still collects names, and reports when it is told to link.
    if (active_settings.has(gs_external_linker) && target.external_linker_class)
        global_linker = target.external_linker_class.create();
    else if (target.internal_linker_class)
        global_linker = target.internal_linker_class.create();
    else
        global_linker = std::make_unique<TLinker>();
    // Called on the finished object, since a virtual call from the base constructor would not
    // reach the derived class.
    global_linker->init();
}

void free_target_linker()
{
    global_linker.reset();
}
