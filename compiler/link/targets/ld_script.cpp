// The list of inputs in a script for GNU ld.
#include "link/targets/ld_script.h"

#include "base/settings.h"
#include "base/text/text.h"
#include "link/linker.h"
#include "symbols/module.h"

namespace {

/// Some characters that need no quotes elsewhere end a name in a script.
std::string quote_for_ld(std::string_view name)
{
    // A name that quote_if_needed has already changed is left as it is, so nothing is quoted
    // twice. If it comes back unchanged but holds one of these characters, the quotes go on here:
    // "a;b" would otherwise end at the semicolon.
    const std::string quoted = quote_if_needed(name);
    return quoted == name && name.find_first_of(";,|<>?\t") != std::string_view::npos ? '"' + quoted + '"' : quoted;
}

} // namespace

void LdScript::add_search_directories()
{
    // GNU ld searches directories in the order of the script, so a library on the module's own
    // path hides one of the same name on the general path.
    for (const TSearchPathList* paths : {&active_module->local_library_search_path, &libraries_path})
        for (const TCmdStrListItem* directory : *paths)
            add_link_line("SEARCH_DIR(" + quote_for_ld(script_fix_file_name(directory->str)) + ")");
}

void LdScript::add_file(std::string_view name)
{
    add_link_file_name(quote_for_ld(name));
}

void LdScript::add_files(TCmdStrList& names)
{
    // Taking a string removes it, which is what ends the loop. The caller's list is empty
    // afterwards, so a test on it must come before this call.
    while (!names.is_list_empty())
        add_file(names.take_first_string());
}

void LdScript::add_startup_object(std::string_view name)
{
    // An empty name adds nothing.
    if (!name.empty())
        add_file(find_object_file(concat_text({name, active_target_record.obj_ext}), "", object_named));
}

void LdScript::add_c_runtime_objects(std::initializer_list<std::string_view> names)
{
    // An object that is not found is skipped without a message, and the link goes on without it.
    for (std::string_view name : names)
        if (std::string found; libraries_path.find_file_in_path_list(name, look_on_disk, found))
            add_file(found);
}

void LdScript::add_library_option(std::string_view name)
{
    // The name is cut at the first occurrence of the extension. If that is ".so", "foo.so.1"
    // becomes "-lfoo"; a name without it is kept whole, as find then gives npos.
    add_link_line(concat_text({"-l", name.substr(0, name.find(active_target_record.shared_lib_ext))}));
}

void LdScript::add_text(std::string_view lines)
{
    for (std::string_view line : split_lines(lines))
        add_link_line(line);
}

// The header's extern declaration gives this constant external linkage; without that include,
// constexpr would keep it private to this unit.
constexpr std::string_view debug_sections_script = R"ld(
  .stab 0 : { *(.stab) }
  .stabstr 0 : { *(.stabstr) }
  .stab.excl 0 : { *(.stab.excl) }
  .stab.exclstr 0 : { *(.stab.exclstr) }
  .stab.index 0 : { *(.stab.index) }
  .stab.indexstr 0 : { *(.stab.indexstr) }
  .comment 0 : { *(.comment) }
  .debug 0 : { *(.debug) }
  .line 0 : { *(.line) }
  .debug_srcinfo 0 : { *(.debug_srcinfo) }
  .debug_sfnames 0 : { *(.debug_sfnames) }
  .debug_aranges 0 : { *(.debug_aranges) }
  .debug_pubnames 0 : { *(.debug_pubnames) }
  .debug_info 0 : { *(.debug_info .gnu.linkonce.wi.*) }
  .debug_abbrev 0 : { *(.debug_abbrev) }
  .debug_line 0 : { *(.debug_line) }
  .debug_frame 0 : { *(.debug_frame) }
  .debug_str 0 : { *(.debug_str) }
  .debug_loc 0 : { *(.debug_loc) }
  .debug_macinfo 0 : { *(.debug_macinfo) }
  .debug_weaknames 0 : { *(.debug_weaknames) }
  .debug_funcnames 0 : { *(.debug_funcnames) }
  .debug_typenames 0 : { *(.debug_typenames) }
  .debug_varnames 0 : { *(.debug_varnames) }
)ld";
