// Every unit and include file is looked for in many directories and under three spellings, so most questions to the
// disk are about files that are not there. A directory that is asked about often is listed once instead.
// A listing is never refreshed.
#pragma once

#include "base/containers/hash_list.h"
#include "base/host/file.h"

#include <string>
#include <string_view>

class TCachedDirectory {
public:
    explicit TCachedDirectory(std::string_view path) : path(path) {}

    bool file_exists_in_directory(const std::string& name);
    bool directory_exists_in_directory(const std::string& name);
    /// Lists the directory now, if that has not been done.
    const TVLHashObjectList<DirectoryEntry>& entries();

private:
    bool try_use_listing();

    std::string path;
    TVLHashObjectList<DirectoryEntry> listing;
    int lookup_count = 0;
    bool listed = false;
};

class TDirectoryCache {
public:
    /// Two spellings of one path are two directories.
    TCachedDirectory& get_directory(std::string_view path);
    bool cache_file_exists(std::string_view full_name);
    bool cache_directory_exists(std::string_view full_name);
    void clear() { directories.clear_hash_objects(); }

private:
    TVLHashObjectList<TCachedDirectory> directories;
};

extern TDirectoryCache directory_cache;
