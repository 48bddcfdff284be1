// Writing and reading ar archives.
#include "link/archive.h"

#include "asm/object/little_endian.h"
#include "base/alignment.h"
#include "base/files/file_names.h"
#include "base/host/file.h"
#include "base/host/system.h"
#include "base/messages.h"
#include "base/text/text.h"

#include <algorithm>

namespace {

// Builds an ar archive in memory and finds the members of an existing one by symbol. The writer
// gathers members, symbol names, their offsets and long names separately, and finish() joins them
// behind the magic as index, long names and members. A symbol is tied to the place where the next
// member will begin, so write_symbol must be called before the write_file of the member that
// defines it. The reader loads the whole file, maps each symbol in the index to the position of a
// member's header, and cuts out a member only when open_member asks for it.
constexpr std::string_view archive_magic = "!<arch>\n";

// A member's header holds texts that are padded with blanks.
struct HeaderField {
    size_t offset, width;
};
constexpr HeaderField name_field{0, 16}, date_field{16, 12}, user_field{28, 6}, group_field{34, 6}, mode_field{40, 8},
    size_field{48, 10}, end_field{58, 2};
constexpr size_t header_size = 60;

// Copies at most the field's width and adds no padding, so the header must already be filled with
// blanks.
void put_field(std::string& header, HeaderField field, std::string_view text)
{
    text.copy(&header[field.offset], field.width);
}

std::string_view get_field(std::string_view header, HeaderField field)
{
    const std::string_view text = header.substr(field.offset, field.width);
    // Without a blank, find gives npos and the whole width is the text.
    return text.substr(0, text.find(' '));
}

// The numbers in the index are big-endian on every machine.
constexpr size_t index_number_size = 4;

std::string index_number(size_t value)
{
    // number_bytes puts the lowest byte first, so the bytes are turned round: 0x0102 is stored as
    // 00 00 01 02.
    const std::string bytes = number_bytes(value, index_number_size);
    return {bytes.rbegin(), bytes.rend()};
}

uint32_t get_index_number(std::string_view index, size_t position)
{
    // The position counts numbers, not bytes. Number 0 is the count of symbols, and the offsets
    // start at number 1.
    const std::string_view bytes = index.substr(position * index_number_size, index_number_size);
    return get_32(std::string(bytes.rbegin(), bytes.rend()), 0);
}

void pad_to_even(std::string& bytes)
{
    bytes.resize(align_up(bytes.size(), 2));
}

} // namespace

tarobjectwriter::tarobjectwriter(std::string archive_name)
    : archive_name(std::move(archive_name)), timestamp(std::to_string(current_local_time()))
{
}

void tarobjectwriter::write_symbol(std::string_view name)
{
    // The offset is relative to the first member, because the sizes of the index and the long
    // names are not known until finish().
    symbol_offsets.push_back(members.size());
    symbol_names += name;
    symbol_names += '\0';
}

bool tarobjectwriter::write_file(const std::string& name, std::string_view contents)
{
    // The header records the padded size: contents of 5 bytes are entered as 6, and a reader gets
    // the zero byte as part of the data.
    members += make_member_header(extract_file_name(name) + "/", align_up(contents.size(), 2), "644", "42");
    members += contents;
    pad_to_even(members);
    return true;
}

std::string tarobjectwriter::make_member_header(std::string_view name, size_t size, std::string_view mode,
                                                std::string_view owner)
{
    std::string header(header_size, ' ');
    // The name arrives with its closing slash, so a file name of up to 15 characters fits in the
    // field.
    if (name.size() > name_field.width) {
        // The reference is the offset at which the name is about to be added, so it must be taken
        // first. After a first name of 20 characters and its newline, the next one is "/21".
        put_field(header, name_field, "/" + std::to_string(long_names.size()));
        long_names += concat_text({name, "\n"});
    } else {
        put_field(header, name_field, name);
    }
    // The member of long names has no owner, and its date stays blank.
    if (!owner.empty())
        put_field(header, date_field, timestamp);
    put_field(header, user_field, owner);
    put_field(header, group_field, owner);
    put_field(header, mode_field, mode);
    put_field(header, size_field, std::to_string(size));
    put_field(header, end_field, "`\n");
    return header;
}

std::string tarobjectwriter::make_index(size_t long_names_member_size)
{
    // The padding must come before the size is taken, since both the header and the offsets of all
    // members depend on it.
    pad_to_even(symbol_names);
    const size_t size = (1 + symbol_offsets.size()) * index_number_size + symbol_names.size();
    // For symbols "a" and "bc" the names take 5 bytes, padded to 6, and the index 3 * 4 + 6 = 18.
    // Without long names the first member is then at 8 + 60 + 18 = 86.
    const size_t first_member = archive_magic.size() + header_size + size + long_names_member_size;

    std::string index = make_member_header("/", size, "0", "0") + index_number(symbol_offsets.size());
    for (size_t offset : symbol_offsets)
        index += index_number(first_member + offset);
    return index + symbol_names;
}

void tarobjectwriter::finish()
{
    if (get_error_count() > 0)
        return;
    pad_to_even(long_names);
    const std::string names =
        long_names.empty() ? "" : make_member_header("//", long_names.size(), "", "") + long_names;
    // The names come first because their size shifts every offset in the index.
    const std::string index = symbol_offsets.empty() ? "" : make_index(names.size());
    if (!write_whole_file(archive_name, concat_text({archive_magic, index, names, members})))
        emit_message(msg::cannot_create_archive_file, archive_name);
}

tarobjectreader::tarobjectreader(const std::string& archive_name)
{
    if (std::optional<std::string> whole_file = read_input_file(archive_name)) {
        // The text must be in its final place before anything is read: the long names and the keys
        // of member_offsets are views into it.
        contents = std::move(*whole_file);
        file = {archive_name, contents};
        read_archive_index();
    }
}

void tarobjectreader::report(std::string_view text) const
{
    emit_message_text(lvl_error, concat_text({text, file.file_name}));
}

void tarobjectreader::read_archive_index()
{
    if (!contents.starts_with(archive_magic))
        return report("Not a ar file, illegal magic: ");
    const std::optional<std::string_view> index = read_member_data(archive_magic.size());
    if (!index)
        return;
    if (!read_symbols(*index))
        return report("Illegal symtable in ar file ");

    // Members start at even positions, so an index of 17 bytes is followed by the next header at 8
    // + 60 + 18 = 86.
    const uint64_t next = archive_magic.size() + header_size + align_up(index->size(), 2);
    // The second special member is optional. An archive that ends here, or goes on with an
    // ordinary member, is accepted without a message.
    if (const auto header = file.read_bytes(next, header_size); header && get_field(*header, name_field) == "//")
        long_names = read_member_data(next).value_or("");
}

bool tarobjectreader::read_symbols(std::string_view index)
{
    if (index.size() < index_number_size)
        return false;
    // With 64 bits the product below cannot wrap, however large a count the file claims.
    const uint64_t count = get_index_number(index, 0);
    if ((1 + count) * index_number_size > index.size())
        return false;

    std::string_view names = index.substr((1 + count) * index_number_size);
    for (uint64_t position = 1; position <= count; ++position) {
        const std::string_view name = zero_terminated(names);
        // The name reaches the end of the text, so its closing zero is missing or there are fewer
        // names than the count says.
        if (name.size() == names.size())
            return false;
        // If a symbol is listed twice, the later entry replaces the earlier. Entries made before a
        // failure stay in the map.
        member_offsets[name] = get_index_number(index, position);
        names.remove_prefix(name.size() + 1);
    }
    return true;
}

std::optional<std::string_view> tarobjectreader::read_member_data(uint64_t header_position) const
{
    const std::optional<std::string_view> header = file.read_bytes(header_position, header_size);
    // A header that cannot be read and a size that is no number both become 0, which is reported
    // below just as an empty member is.
    const int32_t size = header ? parse_int32(get_field(*header, size_field)).value_or(0) : 0;
    const auto data = size > 0 ? file.read_bytes(header_position + header_size, size) : std::nullopt;
    if (!data)
        report("Invalid ar member size in ");
    return data;
}

std::optional<std::string_view> tarobjectreader::read_member_name(uint64_t header_position) const
{
    // The position must lie within the file, or substr throws. open_member makes sure of it by
    // reading the member's data first.
    std::string_view name = get_field(file.contents.substr(header_position), name_field);
    // A digit must follow the slash, which tells a reference such as "/21" from the special names
    // "/" and "//".
    if (name.size() > 1 && name[0] == '/' && is_decimal_digit(name[1])) {
        const std::optional<int32_t> offset = parse_int32(name.substr(1));
        if (!offset || static_cast<size_t>(*offset) >= long_names.size()) {
            report("Invalid ar member lfn name index in ");
            return std::nullopt;
        }
        name = long_names.substr(*offset);
        name = name.substr(0, name.find('\n'));
    }
    name.remove_suffix(name.ends_with('/') ? 1 : 0);
    return name;
}

std::optional<tobjectreader> tarobjectreader::open_member(std::string_view symbol) const
{
    const auto found = member_offsets.find(symbol);
    if (found == member_offsets.end())
        return std::nullopt;
    const std::optional<std::string_view> data = read_member_data(found->second);
    const std::optional<std::string_view> name = data ? read_member_name(found->second) : std::nullopt;
    if (!data || !name)
        return std::nullopt;
    // The object is named after both files, as in "lib.a(unit.o)", so that messages about it show
    // where it came from.
    return tobjectreader{concat_text({file.file_name, "(", *name, ")"}), *data};
}
