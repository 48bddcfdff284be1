// Patching a finished PE image.
#include "link/pe/pe_stamp.h"

#include "asm/object/little_endian.h"

#include <algorithm>

namespace {

void fill_with_zeros(std::string& image, uint64_t start, uint64_t end)
{
    // The bounds come from header fields and may lie past the end of the image, which must not
    // grow.
    end = std::min<uint64_t>(end, image.size());
    if (start < end)
        image.replace(start, end - start, end - start, '\0');
}

void clear_padding(std::string& image, size_t table_start, size_t table_end)
{
    // A copy, so that zeros written below can't alter headers that are still to be read.
    const std::string table = image.substr(table_start, table_end - table_start);
    bool is_first = true;
    for (size_t header = 0; header < table.size(); header += CoffSection::size) {
        // A section without file data, such as .bss, has 0 here and no padding.
        const uint64_t data = get_32(table, header + CoffSection::raw_data);
        if (data == 0)
            continue;
        if (is_first)
            fill_with_zeros(image, table_end, data);
        is_first = false;
        // Clears what lies past the section's own size: data at 0x400 with virtual size 0x1234 and
        // raw size 0x1400 gives zeros from 0x1634 up to 0x1800. If the virtual size is at least
        // the raw size, nothing is cleared.
        fill_with_zeros(image, data + get_32(table, header + CoffSection::virtual_size),
                        data + get_32(table, header + CoffSection::raw_size));
    }
}

} // namespace

// All checks come before the first write, so a rejected image is unchanged.
std::optional<std::string> stamp_pe_image(std::string& image, const PeStamp& stamp)
{
    if (image.size() < dos_header_size || !image.starts_with("MZ"))
        return std::nullopt;
    const size_t file_header = size_t{get_32(image, dos_signature_position)} + pe_signature_size;
    const size_t header = file_header + CoffHeader::size;
    const size_t section_table = header + PeHeader::size;
    if (section_table > image.size())
        return std::nullopt;
    const size_t end_of_headers =
        section_table + get_16(image, file_header + CoffHeader::section_count) * CoffSection::size;
    if (end_of_headers > image.size())
        return std::nullopt;

    const auto set = [&](size_t field, std::optional<uint32_t> value) {
        if (value)
            put_32(image, header + field, *value);
    };
    set(PeHeader::image_version, stamp.image_version);
    set(PeHeader::stack_reserve, stamp.stack_reserve);
    set(PeHeader::stack_commit, stamp.stack_commit);
    set(PeHeader::loader_flags, stamp.loader_flags);
    // The machine decides: an ARM image gets the WinCE subsystem even if the stamp names another.
    if (get_16(image, file_header + CoffHeader::machine) == coff_machine_arm)
        put_16(image, header + PeHeader::subsystem, subsystem_wince);
    else if (stamp.subsystem)
        put_16(image, header + PeHeader::subsystem, *stamp.subsystem);
    put_32(image, file_header + CoffHeader::time_stamp, 0);
    // The linker's sum no longer holds; 0 says that there is none.
    put_32(image, header + PeHeader::checksum, 0);

    clear_padding(image, section_table, end_of_headers);
    return image.substr(header, PeHeader::size);
}
