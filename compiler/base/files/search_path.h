// Finding files.
//
// With `look_in_cache`, a directory that is asked about often is listed once and never looked at again, so anything
// that this run may have written (unit files, objects, archives) must be looked for `look_on_disk`.
// The searches try a name as given, in lower case and in upper case. When they fail, `found` is the name itself.
#pragma once

#include "base/containers/string_list.h"

#include <cstdint>
#include <string>
#include <string_view>

enum DirectoryCacheUse : uint8_t { look_on_disk, look_in_cache };

/// Where new directories go in a search path: searched before those that are there, or after them.
enum PathPlace : uint8_t { paths_at_end, paths_at_front };

bool check_file_exists(const std::string& name, DirectoryCacheUse cache);
/// The empty path exists.
bool check_directory_exists(const std::string& path, DirectoryCacheUse cache);

bool search_file_in_directory(std::string_view directory, std::string_view name, DirectoryCacheUse cache,
                              std::string& found);
/// Looks for a tool's name with its prefix in the directory of -FD, then in the compiler's directory and those of
/// PATH, but not in the current one, whose files may come with the sources. What it finds has a directory part.
bool find_tool(std::string_view name, std::string& found);
/// For a tool that was not found: the name, followed by the Debian package that holds it when it is one of the
/// usual cross tools.
std::string tool_with_package(std::string_view name);

/// Existing directories, each with a final separator, in the order in which they are searched.
class TSearchPathList : public TCmdStrList {
public:
    TSearchPathList() : TCmdStrList(slk_file_names) {}

    /// `paths` is separated by ";". A "*" stands for every subdirectory.
    void add_search_path(std::string_view paths, PathPlace place) { add_search_path_relative({}, paths, place); }
    void add_search_path_relative(std::string_view base, std::string_view paths, PathPlace place);
    void add_search_path_list(const TSearchPathList& other, PathPlace place);

    bool find_file_in_path_list(std::string_view name, DirectoryCacheUse cache, std::string& found) const;

private:
    void add_directory(const std::string& directory, PathPlace place);
    bool add_matching_directories(const std::string& pattern, PathPlace place);
};
