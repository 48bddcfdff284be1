// File names and their parts.
#include "base/files/file_names.h"

#include "base/host/system.h"
#include "base/target_info.h"
#include "base/text/text.h"

#include <algorithm>

namespace {

size_t name_start(std::string_view name)
{
    const size_t separator = name.find_last_of("/\\");
    return separator == std::string_view::npos ? 0 : separator + 1;
}

size_t extension_start(std::string_view name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot < name_start(name) ? name.size() : dot;
}

std::string in_form_of(const ttargetinfo& system, std::string_view name)
{
    const bool keeps_case = system.flags.has_any({tf_files_case_sensitive, tf_files_case_aware});
    std::string result = keeps_case ? std::string(name) : lower_shortstring(name);
    std::replace_if(
        result.begin(), result.end(), [](char c) { return c == '/' || c == '\\'; }, system.dir_sep);
    return result;
}

} // namespace

std::string extract_file_path(std::string_view name)
{
    return std::string(name.substr(0, name_start(name)));
}

std::string extract_file_name(std::string_view name)
{
    return std::string(name.substr(name_start(name)));
}

std::string extract_file_ext(std::string_view name)
{
    return std::string(name.substr(extension_start(name)));
}

std::string change_file_ext(std::string_view name, std::string_view extension)
{
    return concat_text({name.substr(0, extension_start(name)), extension});
}

std::string extract_base_name(std::string_view name)
{
    return change_file_ext(extract_file_name(name), "");
}

bool is_absolute_path(std::string_view path)
{
    return path.starts_with('/') || path.starts_with('\\');
}

std::string expand_file_name(std::string_view name)
{
    const std::string full = (is_absolute_path(name) ? "" : get_current_directory()) + backslashes_to_slashes(name);
    std::string result;
    for (std::string_view part : split_text(full, '/')) {
        if (part == "..")
            result.erase(std::min(result.rfind('/'), result.size()));
        else if (!part.empty() && part != ".")
            result += concat_text({"/", part});
    }
    return result.empty() ? "/" : result;
}

std::string backslashes_to_slashes(std::string_view text)
{
    std::string result(text);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

std::string fix_path(std::string_view path, CurrentDirectory current)
{
    if (path.empty())
        return {};
    std::string result = fix_file_name(path);
    if (!result.ends_with(host_target_record.dir_sep))
        result += host_target_record.dir_sep;
    if (current == current_as_empty && result == current_directory_prefix(host_target_record))
        return {};
    return result;
}

std::string fix_file_name(std::string_view name)
{
    return in_form_of(host_target_record, name);
}

std::string fix_target_file_name(std::string_view name)
{
    return in_form_of(active_target_record, name);
}

const std::string& get_current_directory()
{
    static const std::string current_directory = fix_path(host_current_directory(), current_as_empty);
    return current_directory;
}

std::string current_directory_prefix(const ttargetinfo& system)
{
    return {'.', system.dir_sep};
}
