// The module-definition file.
#include "link/def_file.h"

#include "base/host/file.h"
#include "base/host/system.h"
#include "base/settings.h"
#include "base/text/text.h"
#include "link/linker.h"

// Collects the export lines of a library and writes them once, under an EXPORTS heading, to a file
// that is deleted with the object unless a script still needs it.
std::unique_ptr<tdeffile> def_file;

tdeffile::~tdeffile()
{
    if (written && !in_script_mode())
        delete_file(file_name);
}

void tdeffile::add_export_name(std::string_view line)
{
    if (!line.empty())
        exports.emplace_back(line);
}

bool tdeffile::is_empty() const
{
    return exports.empty() || description_given;
}

void tdeffile::write_def_file()
{
    if (std::exchange(written, true))
        return;
    const std::string& newline = host_target_record.newline;
    std::string text = exports.empty() ? "" : newline + "EXPORTS" + newline;
    // The lines come out last added first: adding a and then b writes b above a.
    for (auto line = exports.rbegin(); line != exports.rend(); ++line)
        text += concat_text({"\t", *line, newline});
    if (!write_whole_file(file_name, text))
        end_with_run_time_error(rte_write);
}
