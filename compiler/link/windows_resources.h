// Resource files in the .res format of Windows: an empty entry followed by entries aligned to four bytes, each a
// header and data. Merging appends the entries, but icons, cursors and their groups are numbered from 1 in every file,
// so they are renumbered on the way, and so are the members that each group lists. Two other resources of one type,
// name and language cannot both be kept, and the program may look either up, so that is an error.
#pragma once

#include "link/resources.h"

#include <cstdint>
#include <string>
#include <unordered_map>

class TWinLikeResourceFile : public tresourcefile {
public:
    using tresourcefile::tresourcefile;

    bool is_compiled() const override;
    void add_resource_file(const std::string& name) override;
    void finalize_resource_file() override;

private:
    /// False when the file is damaged.
    bool append_entries(std::string contents, const std::string& name);

    std::string merged;
    /// The file that brought each resource that was not renumbered, so that a second one of that name is an error.
    std::unordered_map<std::string, std::string> resource_origins;
    int32_t icon_id_base = 0;
    int32_t cursor_id_base = 0;
    int32_t icon_group_id_base = 0;
    int32_t cursor_group_id_base = 0;
};

class TWinResourceFile final : public TWinLikeResourceFile {
public:
    using TWinLikeResourceFile::TWinLikeResourceFile;

protected:
    void post_process(const std::string& object_name) override;
};
