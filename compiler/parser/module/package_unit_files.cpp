// A unit file is rewritten entry by entry without being understood; only its flags and link lists change, which no
// checksum covers. The copy is made beside the destination and then takes its place in one step.
#include "parser/module/package_unit_files.h"

#include "base/files/file_names.h"
#include "base/host/file.h"
#include "base/messages.h"
#include "parser/module/unit_module.h"

namespace {

// The result is always false, so a caller can report and give up in one expression, as in "return
// fail(...)".
bool fail(const std::string& text)
{
    emit_message_text(lvl_error, text);
    return false;
}

bool open_for_rewrite(tppufile& source)
{
    const std::string& name = source.file_name;
    if (!source.open())
        return fail("Could not open : " + name);
    if (!source.check_file_id())
        return fail("Not a PPU File : " + name);
    if (source.get_file_version() < unit_file_version)
        return fail("Wrong PPU Version " + std::to_string(source.get_file_version()) + " in " + name);
    return true;
}

// True if the file lists object files.
bool copy_entries(tppufile& source, Tcompilerppufile& copy, const std::string& package_name)
{
    bool has_objects = false;
    for (UnitEntry entry = source.read_entry(); entry != ue_file_end && !source.error; entry = source.read_entry()) {
        copy.next_entry_type = source.get_entry_type();
        copy.put_bytes(source.get_bytes(source.bytes_left_in_entry()));
        copy.write_entry(entry);
        // The new list goes straight after each object file entry, which is itself copied
        // unchanged. A package named "rtl" adds the shared library "imprtl".
        if (entry == ue_link_unit_obj_files) {
            write_link_item(copy, "imp" + package_name, LinkFlags{link_shared});
            copy.write_entry(ue_link_unit_shared_libs);
            has_objects = true;
        }
    }
    return has_objects;
}

bool write_copy(tppufile& source, Tcompilerppufile& copy, const std::string& destination,
                const std::string& package_name)
{
    const std::string& name = source.file_name;
    if (!copy.create_file())
        return fail("Could not create : " + copy.file_name);
    if (!copy_entries(source, copy, package_name))
        return fail("No files to be linked found : " + name);
    if (source.error || source.is_damaged())
        return fail("Not a PPU File : " + name);
    // The header comes last: it takes over the source's values, then gains the flags that mark the
    // unit as part of a package. The rename is tried only once the header is written, so the
    // destination keeps its old content until the copy is complete.
    copy.header = source.header;
    copy.header.flags.add({uf_in_library, uf_shared_linked, uf_started_by_package});
    return (copy.write_header() && rename_file(copy.file_name, destination)) ||
           fail("Could not replace : " + destination);
}

} // namespace

bool refuse_unit_in_library(const std::string& file_name, bool is_in_library)
{
    // Here true means refused. A unit in no library stops at the first operand and nothing is
    // reported; otherwise fail reports and its false is turned round.
    return is_in_library && !fail("PPU is already in a library : " + file_name);
}

bool rewrite_unit_file_for_library(const std::string& file_name, const std::string& destination,
                                   const std::string& package_name)
{
    tppufile source(file_name);
    if (!open_for_rewrite(source))
        return false;
    const tunitfileflags flags = source.header.flags;
    // A unit with this flag counts as done: the result is true, yet nothing is written to the
    // destination.
    if (flags.has(uf_no_link))
        return true;
    if (refuse_unit_in_library(file_name, flags.has(uf_in_library)))
        return false;
    if (!flags.has(uf_static_linked))
        return fail("PPU is not static linked : " + file_name);

    Tcompilerppufile copy(extract_file_path(destination) + "pakunit.$$$");
    if (write_copy(source, copy, destination, package_name))
        return true;
    // Whichever step of write_copy failed, the partial copy must not stay behind in the
    // destination's directory.
    delete_file(copy.file_name);
    return false;
}
