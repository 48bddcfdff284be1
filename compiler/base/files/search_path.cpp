// Finding files in directories and lists of directories.
#include "base/files/search_path.h"

#include "base/files/directory_cache.h"
#include "base/files/file_names.h"
#include "base/hooks.h"
#include "base/host/system.h"
#include "base/settings.h"
#include "base/text/text.h"
#include "base/version.h"

#include <algorithm>

namespace {

/// Goes to the hook directly: a file name is no message, and holds no macros.
void trace(std::initializer_list<std::string_view> pieces)
{
    // The text is put together only if this level is wanted.
    if (check_verbosity(lvl_tried))
        comment_hook({lvl_tried}, concat_text(pieces));
}

bool trace_search(std::string_view name, bool found)
{
    trace({"Searching file ", name, found ? "... found" : "... not found"});
    return found;
}

/// The items of a list separated by ";", of which a final one ends the list and starts no item.
std::vector<std::string_view> split_path_list(std::string_view paths)
{
    // Only one separator is dropped: "a;b;" is split as "a;b", but "a;;" as "a;".
    if (paths.ends_with(';'))
        paths.remove_suffix(1);
    return split_text(paths, ';');
}

/// The one spelling under which a directory is listed: relative inside the current directory, absolute elsewhere.
std::string canonical_directory(std::string_view base, std::string_view element)
{
    // Directories are compared as strings when they are added, so two spellings of one directory
    // would otherwise be listed and searched twice.
    std::string path = trim_blanks(element);
    dequote_string(path);
    path = fix_path(expand_file_name(std::string(base) + fix_path(path, current_as_empty)), current_as_empty);
    // Both strings end in a separator, so only whole directory names match. With "/work/" as the
    // current directory, "/work/lib/" becomes "./lib/", while "/work2/" stays as it is.
    if (path.starts_with(get_current_directory()))
        path.replace(0, get_current_directory().size(), current_directory_prefix(host_target_record));
    return path;
}

bool find_program_in(std::string_view directory, std::string_view name, std::string& found)
{
    // An absolute name ignores `directory`. Otherwise the current directory is written as "./", so
    // that the result has a directory part. `found` changes only on success, which lets callers
    // try one directory after another.
    const std::string candidate =
        is_absolute_path(name) ? std::string(name) : fix_path(directory, current_as_dot).append(name);
    if (!trace_search(candidate, is_executable_file(candidate)))
        return false;
    found = candidate;
    return true;
}

/// A tool's prefix may hold a dot, so the host's extension is appended and replaces nothing.
std::string program_file_name(std::string_view name)
{
    const std::string& extension = host_target_record.exe_ext;
    // A name that already ends in the extension gets no second one. Where the host has none, every
    // name ends in the empty string and nothing is added.
    return fix_file_name(name) + (name.ends_with(extension) ? "" : extension);
}

/// Looks in the compiler's directory and those of PATH, but not in the current one, whose files may come with the
/// sources.
bool find_executable(std::string_view name, std::string& found)
{
    const std::string program = program_file_name(name);
    std::vector<std::string> directories = host_program_directories();
    // The compiler's own directory comes first, so a tool that lies beside it wins over one of the
    // same name in PATH.
    directories.insert(directories.begin(), exe_path);
    for (const std::string& directory : directories)
        if (!directory.empty() && find_program_in(directory, program, found))
            return true;
    // After a failure the caller gets the name with the host's extension but without a directory.
    found = program;
    return false;
}

} // namespace

bool check_file_exists(const std::string& name, DirectoryCacheUse cache)
{
    return trace_search(name,
                        cache == look_in_cache ? directory_cache.cache_file_exists(name) : host_file_exists(name));
}

bool check_directory_exists(const std::string& path, DirectoryCacheUse cache)
{
    if (path.empty())
        return true;
    // The cache is asked with an absolute path, so that relative and absolute spellings lead to
    // the same entry. The host takes the path as it stands.
    return cache == look_in_cache ? directory_cache.cache_directory_exists(expand_file_name(path))
                                  : host_directory_exists(path);
}

bool search_file_in_directory(std::string_view directory, std::string_view name, DirectoryCacheUse cache,
                              std::string& found)
{
    const std::string spellings[] = {std::string(name), lower_shortstring(name), upper_shortstring(name)};
    for (const std::string& spelling : spellings) {
        // A spelling that equals the given one is not looked up again: "unit.pp" is tried as it is
        // and as "UNIT.PP". The address test keeps the first from being skipped for equalling
        // itself.
        if (&spelling != spellings && spelling == spellings[0])
            continue;
        // Nothing is put between the two parts, so `directory` must bring its final separator.
        std::string candidate = concat_text({directory, spelling});
        if (check_file_exists(candidate, cache)) {
            found = std::move(candidate);
            return true;
        }
    }
    found = spellings[0];
    return false;
}

bool find_tool(std::string_view name, std::string& found)
{
    if (!utilities_dir.empty())
        for (std::string_view directory : split_path_list(utilities_dir))
            if (find_program_in(directory.empty() ? "." : directory, program_file_name(name), found))
                return true;
    return find_executable(name, found);
}

std::string tool_with_package(std::string_view name)
{
    constexpr std::pair<std::string_view, std::string_view> packages[] = {
        {"arm-linux-gnueabi-", "binutils-arm-linux-gnueabi"},
        {"arm-none-eabi-", "binutils-arm-none-eabi"},
    };
    // The prefix is matched without the directory, but the answer keeps the whole name:
    // "/opt/arm-none-eabi-ld" is followed by the package "binutils-arm-none-eabi".
    const std::string program = extract_file_name(name);
    for (const auto& [prefix, package] : packages)
        if (program.starts_with(prefix))
            return concat_text({name, " (Debian package ", package, ")"});
    return std::string(name);
}

void TSearchPathList::add_directory(const std::string& directory, PathPlace place)
{
    // Adding at the front moves a directory that is already listed; adding at the end leaves it
    // where it is. Either way it is listed once.
    if (place == paths_at_front) {
        remove_string(directory);
        insert_string(directory);
    } else if (!find_string(directory))
        concat_string(directory);
}

/// False when there is no subdirectory at all. What stands before the "*" in its part of the path is ignored.
bool TSearchPathList::add_matching_directories(const std::string& pattern, PathPlace place)
{
    const size_t star = pattern.find('*');
    const std::string parent = extract_file_path(pattern.substr(0, star));
    bool has_subdirectory = false;
    for (const DirectoryEntry* entry : directory_cache.get_directory(parent).entries()) {
        if (!entry->is_directory)
            continue;
        // Set before the candidate is tested, so a pattern whose parent has subdirectories is not
        // reported as missing even if none of them fits.
        has_subdirectory = true;
        const std::string candidate = parent + entry->name + pattern.substr(star + 1);
        // A directory that is already listed keeps its place here, even when adding at the front.
        if (check_directory_exists(candidate, look_in_cache) && !find_string(candidate))
            add_directory(candidate, place);
    }
    return has_subdirectory;
}

void TSearchPathList::add_search_path_relative(std::string_view base, std::string_view paths, PathPlace place)
{
    if (paths.empty())
        return;
    // The elements are views into this string, so it must live, unchanged, until the loop is done.
    // Macros are replaced before the split, so a ";" from a macro's value separates too.
    std::string expanded(paths);
    replace_compiler_macros(expanded);
    std::vector<std::string_view> elements = split_path_list(expanded);
    // Each directory is put before the earlier ones, so going backwards keeps the written order:
    // for "a;b", b is added first and then a, and a is searched first.
    if (place == paths_at_front)
        std::reverse(elements.begin(), elements.end());

    for (std::string_view element : elements) {
        const std::string directory = canonical_directory(base, element);
        const bool is_pattern = directory.find('*') != std::string::npos;
        // A missing directory is only traced and left out; the remaining elements are still added.
        if (is_pattern ? !add_matching_directories(directory, place)
                       : !check_directory_exists(directory, look_in_cache))
            trace({"Path \"", directory, "\" not found"});
        else if (!is_pattern)
            add_directory(directory, place);
    }
}

void TSearchPathList::add_search_path_list(const TSearchPathList& other, PathPlace place)
{
    // Copied first, because `add_directory` changes this list, which may be `other` itself.
    std::vector<std::string> directories;
    for (const TCmdStrListItem* directory : other)
        directories.push_back(directory->str);
    if (place == paths_at_front)
        std::reverse(directories.begin(), directories.end());
    for (const std::string& directory : directories)
        add_directory(directory, place);
}

bool TSearchPathList::find_file_in_path_list(std::string_view name, DirectoryCacheUse cache, std::string& found) const
{
    const std::string wanted(name); // `name` may point into `found`.
    for (const TCmdStrListItem* directory : *this)
        if (search_file_in_directory(directory->str, wanted, cache, found))
            return true;
    // With an empty list no search has set `found`, so it is done here.
    found = wanted;
    return false;
}
