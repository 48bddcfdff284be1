// The directives that say something about the module or the executable: messages of the user's own, search paths,
// files to link, parts of the output's name, and values for its header.
#include "base/files/file_names.h"
#include "base/messages.h"
#include "base/text/text.h"
#include "scanner/directives/dispatcher.h"
#include "scanner/scanner.h"
#include "symbols/module.h"

namespace {

// Handles directives that print a message or record something about the module and the output
// file. Each handler reads its argument from the scanner and then writes to active_module or to a
// global such as app_type or stack_size. module_table ties the directive names to the handlers,
// and module_directives passes the table on. Several handlers are templates whose parameter names
// the message, path list or variable, so that one body serves several rows.
template <msg Message>
void user_message_directive(tscannerfile& scanner)
{
    emit_message(Message, read_directive_text(scanner));
}

template <msg Message>
void unsupported_directive(tscannerfile&)
{
    emit_message(Message);
}

// WARN and WARNING mean the same level. A word that is not in the list gives no value, which
// message_directive reports as an illegal directive.
std::optional<msg> user_message_of_level(std::string_view word)
{
    constexpr std::pair<std::string_view, msg> levels[] = {
        {"FATAL", msg::user_fatal},     {"ERROR", msg::user_error}, {"WARN", msg::user_warning},
        {"WARNING", msg::user_warning}, {"NOTE", msg::user_note},   {"HINT", msg::user_hint},
    };
    for (const auto& [name, message] : levels)
        if (name == word)
            return message;
    return std::nullopt;
}

bool at_quoted_text(tscannerfile& scanner)
{
    scanner.skip_whitespace();
    return current_char == '\'';
}

void message_directive(tscannerfile& scanner)
{
    // The level may be left out: {$MESSAGE 'text'} starts with a quote and counts as a NOTE. In
    // {$MESSAGE WARN 'text'} the identifier is read first, and the check for a quote is then made
    // again for the text.
    const std::string level = at_quoted_text(scanner) ? "NOTE" : scanner.read_identifier();
    if (const std::optional<msg> message = user_message_of_level(level))
        emit_message(*message, at_quoted_text(scanner) ? scanner.read_quoted_string() : scanner.read_comment_text());
    else
        emit_message(msg::illegal_directive, level);
}

// The parameter is a pointer to a member of tmodule, so each row of the table picks the path list
// that is extended. New paths go behind those already there.
template <TSearchPathList tmodule::*Paths>
void search_path_directive(tscannerfile& scanner)
{
    if (require_open_module_header())
        (active_module->*Paths).add_search_path(read_directive_text(scanner), paths_at_end);
}

// Unlike the other search paths, a unit path is added relative to the directory of the module's
// source.
void unitpath_directive(tscannerfile& scanner)
{
    if (require_open_module_header())
        active_module->local_unit_search_path.add_search_path_relative(active_module->source_path,
                                                                       read_directive_text(scanner), paths_at_end);
}

void frameworkpath_directive(tscannerfile&)
{
    if (require_open_module_header())
        emit_message(msg::frameworks_unsupported);
}

std::string read_file_name(tscannerfile& scanner)
{
    // Text in quotes is taken as read, with any blanks inside it. Text without quotes runs on
    // through the comment, so the blanks around it are trimmed.
    return fix_file_name(at_quoted_text(scanner) ? scanner.read_quoted_string()
                                                 : trim_blanks(scanner.read_comment_text()));
}

// Only a name without an extension is changed, so an explicit one wins over the target's default.
std::string with_default_extension(const std::string& name, std::string_view extension)
{
    return extract_file_ext(name).empty() ? change_file_ext(name, extension) : name;
}

void link_directive(tscannerfile& scanner)
{
    active_module->link_other_obj_files.add_link(
        with_default_extension(read_file_name(scanner), active_target_record.obj_ext), {link_always});
}

void remove_quotes(std::string& name)
{
    if (!name.starts_with('"') && !name.starts_with('\''))
        return;
    // The closing quote goes first, because its index would be off by one once the opening quote
    // was removed. Without a closing quote only the opening one is dropped.
    if (const size_t closing = name.find(name[0], 1); closing != std::string::npos)
        name.erase(closing, 1);
    name.erase(0, 1);
}

void linklib_directive(tscannerfile& scanner)
{
    const bool is_quoted = at_quoted_text(scanner);
    std::string name = scanner.read_quoted_string();
    // After a quoted name this holds only what follows the quotes, so a comma inside the name does
    // not separate the mode. Without quotes it holds both parts: in foo, static the comma is at
    // index 3, which gives the name foo and the mode STATIC.
    const std::string rest = scanner.read_comment_text();
    const size_t comma = rest.find(',');
    if (!is_quoted)
        name = trim_blanks(rest.substr(0, comma));
    const std::string mode = comma == std::string::npos ? "" : upper_shortstring(trim_blanks(rest.substr(comma + 1)));

    // read_quoted_string is for single quotes, so a name in double quotes arrives here by the
    // unquoted path with its quotes still on.
    remove_quotes(name);
    if (name.empty())
        return;
    name = fix_file_name(name);
    if (!mode.empty() && mode != "STATIC" && mode != "SHARED")
        emit_message_text(lvl_error, "Wrong link mode specified: \"" + mode + "\"");
    // Without a mode the extension decides: the target's static library extension selects the
    // static list, and any other the shared one.
    const bool is_static =
        mode.empty() ? extract_file_ext(name) == active_target_record.static_lib_ext : mode == "STATIC";
    (is_static ? active_module->link_other_static_libs : active_module->link_other_shared_libs)
        .add_link(name, {link_always});
}

void resource_directive(tscannerfile& scanner)
{
    std::string name = read_file_name(scanner);
    // A leading star stands for the base name of the main source: with a main source demo.pas,
    // *.res becomes demo.res.
    if (name.starts_with('*'))
        name.replace(0, 1, extract_base_name(active_module->main_source));
    if (active_target_record.res_compiler == rescompiler_none) {
        emit_message(msg::resources_unsupported);
        return;
    }
    active_module->module_flags.add(uf_has_resourcefiles);
    std::vector<std::string>& files = active_module->resource_files;
    // A resource compiler that takes a single file keeps the first one named. Later ones are
    // reported and not added.
    if (active_target_record.res_compiler == rescompiler_single_file && !files.empty())
        emit_message(msg::only_one_resource_file);
    else
        files.insert(files.begin(), with_default_extension(name, active_target_record.res_ext));
}

std::string read_output_name_part(tscannerfile& scanner)
{
    if (!at_quoted_text(scanner))
        emit_message(msg::token_expected, "'", static_cast<char>(current_char));
    return scanner.read_quoted_string();
}

// The module's file names depend on the prefix, suffix and extension set by the directives, so
// they have to be worked out again after each change. Whoever adds another such directive must
// call this too.
void derive_output_names_again()
{
    active_module->set_module_file_names(
        active_module->file_name, active_module->allow_output ? outputs_in_output_folders : outputs_beside_source);
}

// The parameter is a reference to an optional global. Assigning even an empty string gives it a
// value, which keeps an empty prefix or suffix distinct from one that was not given.
template <std::optional<std::string>& Part>
void library_name_directive(tscannerfile& scanner)
{
    Part = read_output_name_part(scanner);
    derive_output_names_again();
}

void extension_directive(tscannerfile& scanner)
{
    const std::string extension = "." + read_output_name_part(scanner);
    // An output name already chosen keeps its base and gets the new extension. Otherwise the main
    // source name supplies the base.
    output_file_name = change_file_ext(output_file_name.empty() ? main_source_name : output_file_name, extension);
    derive_output_names_again();
}

void apptype_directive(tscannerfile& scanner)
{
    const bool is_nds = active_target_record.system == target_nds;
    // Only these two targets have a choice to make. On others the directive ends in a message,
    // before its word is read.
    if (!is_nds && active_target_record.system != target_wince) {
        emit_message(active_settings.has(df_delphi) ? msg::apptype_ignored : msg::apptype_unsupported);
        return;
    }
    if (!require_open_module_header())
        return;
    const std::string word = read_directive_word(scanner);
    if (word == "GUI")
        app_type = app_gui;
    else if (word == "CONSOLE")
        app_type = app_console;
    else if (word == "ARM9" && is_nds)
        app_type = app_arm9;
    else if (word == "ARM7" && is_nds)
        app_type = app_arm7;
    else
        emit_message(msg::unsupported_app_type, word);
}

// No target's header has room for it, but it still goes into a .def file.
void description_directive(tscannerfile& scanner)
{
    emit_message(msg::description_unsupported);
    description = read_directive_text(scanner);
    description_given = true;
}

// The title is used only in the warning. The text is stored as well, in the variable that the
// table row passes in.
void read_netware_text(tscannerfile& scanner, std::string_view title, std::string& text)
{
    emit_message_text(lvl_warning, concat_text({title, " only supported for target netware"}));
    text = read_directive_text(scanner);
}

int32_t read_directive_number(tscannerfile& scanner)
{
    scanner.skip_whitespace();
    return scanner.read_number_value();
}

// The value and its flag are variables chosen by the table row. On a target other than Windows CE
// the message appears, but the number is still read and stored, and the flag marks it as given.
template <int32_t& Value, bool& Given, msg Unsupported>
void pe_header_directive(tscannerfile& scanner)
{
    if (active_target_record.system != target_wince)
        emit_message(Unsupported);
    Value = read_directive_number(scanner);
    Given = true;
}

void memory_directive(tscannerfile& scanner)
{
    // A value of 1024 or less leaves the size as it was, without a message. {$M 65536,1024}
    // therefore sets the stack size to 65536 and does not touch the heap size.
    const auto read_size = [&](int32_t& size) {
        constexpr int32_t largest_ignored_size = 1024;
        if (const int32_t value = read_directive_number(scanner); value > largest_ignored_size)
            size = value;
    };
    read_size(stack_size);
    // The heap size is optional and is read only after a comma.
    if (scanner.accept_char(','))
        read_size(heap_size);
}

// Rows that share a handler are synonyms, such as L and LINK or STOP and FATAL. A template
// argument fixes what a handler works on, so a new message or path directive often needs no more
// than a row here.
constexpr tdirectiveitem module_table[] = {
    {"FATAL", user_message_directive<msg::user_fatal>},
    {"STOP", user_message_directive<msg::user_fatal>},
    {"ERROR", user_message_directive<msg::user_error>},
    {"ERRORC", user_message_directive<msg::user_error>, dm_mac},
    {"WARNING", user_message_directive<msg::user_warning>},
    {"NOTE", user_message_directive<msg::user_note>},
    {"HINT", user_message_directive<msg::user_hint>},
    {"INFO", user_message_directive<msg::user_info>},
    {"MESSAGE", message_directive},

    {"INCLUDEPATH", search_path_directive<&tmodule::local_include_search_path>},
    {"LIBRARYPATH", search_path_directive<&tmodule::local_library_search_path>},
    {"OBJECTPATH", search_path_directive<&tmodule::local_object_search_path>},
    {"UNITPATH", unitpath_directive},
    {"FRAMEWORKPATH", frameworkpath_directive},

    {"L", link_directive},
    {"LINK", link_directive},
    {"LINKLIB", linklib_directive},
    {"LINKFRAMEWORK", unsupported_directive<msg::frameworks_unsupported>},
    {"R", resource_directive},
    {"RESOURCE", resource_directive},

    {"LIBPREFIX", library_name_directive<output_lib_prefix>, dm_normal},
    {"LIBSUFFIX", library_name_directive<output_lib_suffix>, dm_normal},
    {"EXTENSION", extension_directive, dm_normal},

    {"APPTYPE", apptype_directive},
    {"D", description_directive},
    {"DESCRIPTION", description_directive},
    {"VERSION", unsupported_directive<msg::version_unsupported>},
    {"COPYRIGHT", [](tscannerfile& scanner) { read_netware_text(scanner, "Copyright", copyright_text); }},
    {"SCREENNAME", [](tscannerfile& scanner) { read_netware_text(scanner, "Screenname", screen_name); }},
    {"THREADNAME", [](tscannerfile& scanner) { read_netware_text(scanner, "Threadname", thread_name); }},
    {"SETPEFLAGS", pe_header_directive<pe_flags, pe_flags_given, msg::pe_flags_unsupported>},
    {"IMAGEBASE", pe_header_directive<image_base, image_base_given, msg::image_base_unsupported>},
    {"MINSTACKSIZE", pe_header_directive<min_stack_size, min_stack_size_given, msg::min_stack_size_unsupported>},
    {"MAXSTACKSIZE", pe_header_directive<max_stack_size, max_stack_size_given, msg::max_stack_size_unsupported>},
    {"M", memory_directive},
    {"MEMORY", memory_directive},
};

} // namespace

DirectiveList module_directives()
{
    return module_table;
}
