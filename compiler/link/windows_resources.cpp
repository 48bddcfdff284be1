// Merging .res files. They come from outside, so every size in them is checked.
#include "link/windows_resources.h"

#include "base/alignment.h"
#include "base/files/file_names.h"
#include "base/host/file.h"
#include "base/host/system.h"
#include "base/target_info.h"
#include "base/text/text.h"

#include <algorithm>
#include <optional>
#include <span>

namespace {

constexpr std::string_view empty_res_header{"\0\0\0\0\x20\0\0\0\xFF\xFF\0\0\xFF\xFF\0\0"
                                            "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0",
                                            32};

// An entry's header. A type or a name is a text, or else a marker followed by a number.
constexpr size_t data_size_offset = 0;
constexpr size_t header_size_offset = 4;
constexpr size_t type_offset = 8;
constexpr size_t name_offset = 12; ///< When the type is a number.
constexpr size_t numbered_field_size = 4;
constexpr uint16_t number_marker = 0xFFFF;
constexpr int entry_alignment = 4;

enum ResourceType : uint16_t { rt_cursor = 1, rt_icon = 3, rt_cursor_group = 12, rt_icon_group = 14 };

// The data of a group: a count and as many members.
constexpr size_t group_count_offset = 4;
constexpr size_t group_members_offset = 6;
constexpr size_t group_member_size = 14;
constexpr size_t group_member_id_offset = 12;

using ByteSpan = std::span<char>;

uint16_t read_16(ByteSpan bytes, size_t offset)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) | static_cast<uint8_t>(bytes[offset + 1]) << 8);
}

uint32_t read_32(ByteSpan bytes, size_t offset)
{
    return read_16(bytes, offset) | uint32_t{read_16(bytes, offset + 2)} << 16;
}

void add_to_16(ByteSpan bytes, size_t offset, int32_t amount)
{
    const int32_t sum = read_16(bytes, offset) + amount;
    bytes[offset] = static_cast<char>(sum);
    bytes[offset + 1] = static_cast<char>(sum >> 8);
}

/// Moves the numbers of one file's resources of one type past those of the files before it.
struct Renumbering {
    bool renumber_name(ByteSpan header)
    {
        if (header.size() < name_offset + numbered_field_size)
            return false;
        if (read_16(header, name_offset) == number_marker) {
            highest_id = std::max<int32_t>(highest_id, read_16(header, name_offset + 2));
            add_to_16(header, name_offset + 2, base);
        }
        return true;
    }

    int32_t base;
    int32_t highest_id = 0;
};

/// Icons and their groups, or cursors and theirs: a group is named like any resource, and it lists its members by
/// their numbers, which move with the members.
struct RenumberedFamily {
    bool renumber_group(ByteSpan header, ByteSpan data)
    {
        if (!groups.renumber_name(header) || data.size() < group_members_offset)
            return false;
        const size_t end = group_members_offset + read_16(data, group_count_offset) * group_member_size;
        if (end > data.size())
            return false;
        for (size_t member = group_members_offset; member < end; member += group_member_size)
            add_to_16(data, member + group_member_id_offset, images.base);
        return true;
    }

    Renumbering images;
    Renumbering groups;
};

bool renumber_entry(ByteSpan header, ByteSpan data, RenumberedFamily& icons, RenumberedFamily& cursors)
{
    if (read_16(header, type_offset) != number_marker)
        return true;
    switch (read_16(header, type_offset + 2)) {
    case rt_cursor: return cursors.images.renumber_name(header);
    case rt_icon: return icons.images.renumber_name(header);
    case rt_cursor_group: return cursors.renumber_group(header, data);
    case rt_icon_group: return icons.renumber_group(header, data);
    default: return true;
    }
}

// What tells a resource apart from the others: its type, its name and its language. The text of a type or a name is
// compared without case, as the resource loader looks it up.
struct ResourceKey {
    std::string key;
    std::string shown;
};

constexpr std::pair<uint16_t, std::string_view> type_names[] = {
    {1, "CURSOR"},        {2, "BITMAP"},        {3, "ICON"},        {4, "MENU"},        {5, "DIALOG"},
    {6, "STRING"},        {7, "FONTDIR"},       {8, "FONT"},        {9, "ACCELERATOR"}, {10, "RCDATA"},
    {11, "MESSAGETABLE"}, {12, "GROUP_CURSOR"}, {14, "GROUP_ICON"}, {16, "VERSION"},    {24, "MANIFEST"},
};

/// Reads a type or a name at `offset` and moves past it; false when it runs past the header.
bool read_id_field(ByteSpan header, size_t& offset, std::string& key, std::string& shown, bool is_type)
{
    if (offset + 2 > header.size())
        return false;
    if (read_16(header, offset) == number_marker) {
        if (offset + numbered_field_size > header.size())
            return false;
        const uint16_t number = read_16(header, offset + 2);
        offset += numbered_field_size;
        key += "#" + std::to_string(number);
        const auto* named = std::find_if(std::begin(type_names), std::end(type_names),
                                         [&](const auto& row) { return row.first == number; });
        shown += is_type && named != std::end(type_names) ? std::string(named->second) : std::to_string(number);
        return true;
    }
    std::string text;
    for (;; offset += 2) {
        if (offset + 2 > header.size())
            return false;
        const uint16_t unit = read_16(header, offset);
        if (unit == 0)
            break;
        text += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    offset += 2;
    key += "$" + upper_shortstring(text);
    shown += is_type ? text : "\"" + text + "\"";
    return true;
}

std::optional<ResourceKey> read_key(ByteSpan header)
{
    constexpr size_t language_after_name = 6; // the data version, then the memory flags
    ResourceKey result;
    size_t offset = type_offset;
    if (!read_id_field(header, offset, result.key, result.shown, true))
        return std::nullopt;
    result.key += '/';
    result.shown += ' ';
    if (!read_id_field(header, offset, result.key, result.shown, false))
        return std::nullopt;
    offset = align_up(offset, entry_alignment) + language_after_name;
    if (offset + 2 > header.size())
        return std::nullopt;
    result.key += "/" + std::to_string(read_16(header, offset));
    return result;
}

} // namespace

bool TWinLikeResourceFile::is_compiled() const
{
    return equal_nocase(extract_file_ext(file_name), active_target_record.res_ext) ||
           read_whole_file(file_name).value_or("").starts_with(empty_res_header);
}

bool TWinLikeResourceFile::append_entries(std::string contents, const std::string& name)
{
    if (contents.size() < empty_res_header.size())
        return false;
    if (merged.empty())
        merged = contents.substr(0, empty_res_header.size());

    RenumberedFamily icons{{icon_id_base}, {icon_group_id_base}};
    RenumberedFamily cursors{{cursor_id_base}, {cursor_group_id_base}};
    for (ByteSpan rest = ByteSpan(contents).subspan(empty_res_header.size()); rest.size() > name_offset;) {
        const uint64_t header_size = read_32(rest, header_size_offset);
        const uint64_t entry_size = header_size + read_32(rest, data_size_offset);
        if (header_size < name_offset || entry_size > rest.size())
            return false;
        const ByteSpan entry = rest.first(entry_size);
        if (!renumber_entry(entry.first(header_size), entry.subspan(header_size), icons, cursors))
            return false;
        const std::optional<ResourceKey> key = read_key(entry.first(header_size));
        if (!key)
            return false;
        if (const auto [earlier, is_new] = resource_origins.try_emplace(key->key, name); !is_new) {
            report_resource_error("Resource " + key->shown + " in " + name + " is already in " + earlier->second);
        } else {
            merged.append(entry.begin(), entry.end());
            merged.resize(align_up(merged.size(), entry_alignment));
        }
        rest = rest.subspan(std::min(align_up(entry.size(), entry_alignment), rest.size()));
    }
    icon_id_base += icons.images.highest_id;
    icon_group_id_base += icons.groups.highest_id;
    cursor_id_base += cursors.images.highest_id;
    cursor_group_id_base += cursors.groups.highest_id;
    return true;
}

void TWinLikeResourceFile::add_resource_file(const std::string& name)
{
    std::optional<std::string> contents = read_whole_file(name);
    if (!contents)
        report_resource_error("Can't open resource file: " + name);
    else if (!append_entries(std::move(*contents), name))
        report_resource_error("Invalid resource file: " + name);
}

void TWinLikeResourceFile::finalize_resource_file()
{
    if (merged.empty())
        return;
    if (!write_whole_file(file_name, merged))
        return report_resource_error("Can't create resource file: " + file_name);
    compile(resource_to_object, change_file_ext(file_name, active_target_record.res_obj_ext));
}

/// The resource compiler writes its COFF object for another machine; only the header's first word says so.
void TWinResourceFile::post_process(const std::string& object_name)
{
    constexpr std::string_view arm_machine = "\xC0\x01";
    HostFile object;
    if (!object.open(object_name, fm_update))
        end_with_run_time_error(rte_write);
    object.write(arm_machine);
}
