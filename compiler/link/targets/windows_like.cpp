// WinCE and Symbian OS, whose programs are PE images and whose files are named as on Windows.
#include "link/pe/export_table.h"
#include "link/pe/import_tables.h"
#include "link/pe/linkers.h"
#include "link/targets/targets.h"
#include "link/windows_resources.h"

namespace {

ttargetinfo windows_like_target(ttargetid id, std::string name, std::string short_name)
{
    return {.system = id,
            .name = std::move(name),
            .short_name = std::move(short_name),
            .flags = {tf_files_case_aware, tf_function_relative_addresses, tf_requires_proper_alignment, tf_no_pic},
            .exe_ext = ".exe",
            .script_ext = ".bat",
            .shared_lib_ext = ".dll",
            .shared_lib_prefix = "",
            .shared_c_lib_ext = ".dll",
            .shared_c_lib_prefix = "",
            .newline = "\r\n",
            .dir_sep = '\\',
            .internal_linker_class = internal_pe_linker_class(),
            .script_kind = script_dos,
            .alignment = word_alignment};
}

void register_with_dll_support(const ttargetinfo& target)
{
    register_import_library_class(target.system, factory<timportlib()>::of<TImportLibWin>());
    register_export_library_class(target.system, factory<texportlib()>::of<TExportLibWin>());
    register_target(target);
}

} // namespace

void register_wince_target()
{
    ttargetinfo target = windows_like_target(target_wince, "WinCE for ARM", "WinCE");
    target.flags.add(tf_smartlink_sections);
    target.extra_defines = "UNDER_CE;WINDOWS;UNICODE";
    target.archiver = archiver_gnu_scripted;
    target.res_compiler = rescompiler_wince_windres;
    target.external_linker_class = external_pe_linker_class();
    register_with_dll_support(target);
    register_pecoff_assembler();

    register_resource_compiler({.id = rescompiler_wince_windres,
                                .res_bin = "windres",
                                .res_cmd = "--include $INC -O coff -o $OBJ $RES",
                                .rc_bin = "windres",
                                .rc_cmd = "--include $INC -O res -o $RES $RC",
                                .res_file_class = factory<tresourcefile(std::string)>::of<TWinResourceFile>()});
}

void register_symbian_target()
{
    ttargetinfo target = windows_like_target(target_symbian, "Symbian OS for ARM", "Symbian");
    target.flags.add(tf_has_dll_scanner);
    target.env_unit_path = "SYMBIANUNITS";
    target.extra_defines = "SYMBIAN";
    target.c_prefix = "_";
    register_with_dll_support(target);
}
