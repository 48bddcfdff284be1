// GBFS, the archive that programs append to their cartridge image: a header, a directory sorted by name, and the
// objects, each on a 16-byte boundary. The header and the directory entries have 32 bytes each:
//
//   header   magic (16), total length (4), offset of the directory (2), number of entries (2), zeros (8)
//   entry    name padded with zeros (24), length (4), offset from the start of the archive (4)
#include "export/write/writers.h"

#include "export/log.h"
#include "image/bits.h"

#include <algorithm>

namespace {

constexpr std::string_view magic = "PinEightGBFS\r\n\x1A\n";
constexpr size_t record_size = 32;
constexpr size_t total_length_at = 16, directory_offset_at = 20, entry_count_at = 22;
constexpr size_t name_size = 24, length_at = 24, offset_at = 28;
constexpr size_t longest_symbol = 21;
constexpr size_t object_alignment = 16;

struct Object {
    std::string name; // with its padding
    ByteView data;
    size_t offset = 0;
};

// A file without the magic is no archive and has no objects. Fails for an archive that points outside itself.
bool read_objects(std::string_view file, std::vector<Object>& objects)
{
    if (!file.starts_with(magic))
        return true;
    const ByteView bytes = bytes_of(file);
    if (bytes.size() < record_size)
        return false;
    const size_t directory_end = (load_u16(&bytes[entry_count_at]) + 1) * record_size;
    if (directory_end > bytes.size())
        return false;
    for (size_t entry = record_size; entry < directory_end; entry += record_size) {
        const uint64_t length = load_u32(&bytes[entry + length_at]), offset = load_u32(&bytes[entry + offset_at]);
        if (offset + length > bytes.size())
            return false;
        objects.push_back({std::string(file.substr(entry, name_size)), bytes.subspan(offset, length)});
    }
    return true;
}

void add_exported_arrays(const tconvsettings& settings, std::vector<Object>& objects)
{
    for (const ExportedArray& array : exported_arrays(settings)) {
        std::string name = settings.symbol.substr(0, longest_symbol) + array.suffix;
        name.resize(name_size);
        std::erase_if(objects, [&](const Object& old) { return old.name == name; });
        objects.push_back({name, array.data});
    }
}

// The data stays in the order given. Gives nothing if the header cannot count that much.
std::optional<Bytes> build_archive(std::vector<Object> objects)
{
    size_t size = (objects.size() + 1) * record_size;
    for (Object& object : objects) {
        object.offset = size;
        size += round_up(object.data.size(), object_alignment);
    }
    if (objects.size() > UINT16_MAX || size > UINT32_MAX)
        return std::nullopt;

    Bytes archive(size);
    uint8_t* record = archive.data();
    std::copy(magic.begin(), magic.end(), record);
    store_u32(record + total_length_at, size);
    store_u16(record + directory_offset_at, record_size);
    store_u16(record + entry_count_at, objects.size());

    std::stable_sort(objects.begin(), objects.end(), [](const Object& a, const Object& b) { return a.name < b.name; });
    for (const Object& object : objects) {
        record += record_size;
        std::copy(object.name.begin(), object.name.end(), record);
        store_u32(record + length_at, object.data.size());
        store_u32(record + offset_at, object.offset);
        std::copy(object.data.begin(), object.data.end(), archive.begin() + object.offset);
    }
    return archive;
}

} // namespace

bool export_gbfs(const tconvsettings& settings, OutputFiles& files)
{
    const std::string& path = settings.dst_path;
    log_message(log_status, "Export to GBFS: %s into %s .\n", settings.symbol.c_str(), path.c_str());

    std::string old_file;
    if (settings.file_flags.append && !is_missing(path) && !read_file(path, old_file))
        return false;
    std::vector<Object> objects;
    if (!read_objects(old_file, objects))
        return log_failure("  Can't append to %s: the archive is damaged.\n", path.c_str());
    add_exported_arrays(settings, objects);

    const std::optional<Bytes> archive = build_archive(std::move(objects));
    if (!archive)
        return log_failure("  Can't append to %s: the archive is full.\n", path.c_str());
    return files.add(path, *archive);
}
