// The directory cache.
#include "base/files/directory_cache.h"

#include "base/files/file_names.h"
#include "base/target_info.h"

TDirectoryCache directory_cache;

namespace {

constexpr int questions_before_listing = 20;

} // namespace

bool TCachedDirectory::try_use_listing()
{
    return listed || ++lookup_count > questions_before_listing;
}

const TVLHashObjectList<DirectoryEntry>& TCachedDirectory::entries()
{
    if (!std::exchange(listed, true))
        for (const DirectoryEntry& entry : list_directory(path))
            listing.add_hash_object(entry.name, std::make_unique<DirectoryEntry>(entry));
    return listing;
}

bool TCachedDirectory::file_exists_in_directory(const std::string& name)
{
    if (!try_use_listing())
        return host_file_exists(path + name);
    const DirectoryEntry* entry = entries().find_hash_object(name);
    return entry && !entry->is_directory;
}

bool TCachedDirectory::directory_exists_in_directory(const std::string& name)
{
    // The root has no name, and is in no listing.
    if (name.empty() || !try_use_listing())
        return host_directory_exists(path + name);
    const DirectoryEntry* entry = entries().find_hash_object(name);
    return entry && entry->is_directory;
}

TCachedDirectory& TDirectoryCache::get_directory(std::string_view path)
{
    const std::string key = path.empty() ? current_directory_prefix(host_target_record) : std::string(path);
    TCachedDirectory* directory = directories.find_hash_object(key);
    return directory ? *directory : *create_hash_object<TCachedDirectory>(directories, key, key);
}

bool TDirectoryCache::cache_file_exists(std::string_view full_name)
{
    return get_directory(extract_file_path(full_name)).file_exists_in_directory(extract_file_name(full_name));
}

bool TDirectoryCache::cache_directory_exists(std::string_view full_name)
{
    return get_directory(extract_file_path(full_name)).directory_exists_in_directory(extract_file_name(full_name));
}
