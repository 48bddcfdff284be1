// Module numbers and the names of a module's files.
#include "base/files/module_base.h"

#include "base/arena.h"
#include "base/files/file_names.h"
#include "base/settings.h"
#include "base/text/text.h"

namespace {

/// Indexed by module number. It is in the arena because modules may be destroyed as late as the globals are.
std::vector<tmodulebase*>& numbered_modules()
{
    static auto* modules = arena_new<std::vector<tmodulebase*>>(1, nullptr);
    return *modules;
}

// The names are derived several times while a unit is searched for, each time in code that has gone cold. One small
// routine that joins the pieces into the room that the names already have keeps that code short.
void join_into(std::string& name, std::initializer_list<std::string_view> pieces)
{
    name.clear();
    for (const std::string_view piece : pieces)
        name += piece;
}

} // namespace

std::string_view module_state_name(tmoduleloadstate state)
{
    constexpr std::string_view names[] = {"Unknown",     "Registered",     "Load",    "Compile",
                                          "Second_Load", "Second_Compile", "Compiled"};
    return names[state];
}

tmodulebase::tmodulebase(std::string_view name)
    : module_number(static_cast<int32_t>(numbered_modules().size())), module_name(upper_shortstring(name)),
      real_module_name(name)
{
    numbered_modules().push_back(this);
}

tmodulebase::~tmodulebase()
{
    numbered_modules()[module_number] = nullptr;
}

tmodulebase* tmodulebase::with_number(int32_t number)
{
    return static_cast<size_t>(number) < numbered_modules().size() ? numbered_modules()[number] : nullptr;
}

void tmodulebase::set_module_file_names(std::string new_file_name, OutputPlacement placement)
{
    file_name = std::move(new_file_name);
    allow_output = placement == outputs_in_output_folders;
    source_path = fix_path(extract_file_path(file_name), current_as_empty);
    const std::string& exe_dir = allow_output && !output_exe_dir.empty() ? output_exe_dir : source_path;
    output_path = allow_output && !output_unit_dir.empty() ? output_unit_dir : exe_dir;

    const ttargetinfo& target = active_target_record;
    const std::string base = fix_file_name(extract_base_name(file_name));
    join_into(asm_file_name, {output_path, base, target.asm_ext});
    join_into(obj_file_name, {output_path, base, target.obj_ext});
    join_into(ppu_file_name, {output_path, base, target.unitfile_ext});
    join_into(import_lib_file_name, {output_path, target.static_c_lib_prefix, "imp", base, target.static_lib_ext});
    join_into(static_lib_file_name, {output_path, target.static_lib_prefix, base, target.static_lib_ext});
    join_into(map_file_name, {exe_dir, base, ".map"});

    if (allow_output && compile_depth == 1 && !output_file_name.empty()) {
        join_into(exe_file_name, {exe_dir, output_file_name});
        shared_lib_file_name = exe_file_name;
        return;
    }
    join_into(exe_file_name, {exe_dir, base, target.exe_ext});
    join_into(shared_lib_file_name, {exe_dir, output_lib_prefix ? *output_lib_prefix : target.shared_lib_prefix, base,
                                     output_lib_suffix ? *output_lib_suffix : "", target.shared_lib_ext});
}
