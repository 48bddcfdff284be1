// Packing the smart-link pieces of a module into its library with an outside archiver.
#include "asm/assembler.h"
#include "asm/script.h"
#include "base/files/file_names.h"
#include "base/host/file.h"
#include "base/settings.h"
#include "link/external_linker.h"
#include "symbols/module.h"

#include <span>

namespace {

/// Keeps a command within what any host accepts.
constexpr size_t max_batch_length = 2046;

// Moves files from the front of the caller's span into one batch, counting each name and a blank.
// Names of 100 characters count 101, so 20 make 2020 and a 21st would pass 2046.
CommandArguments next_file_batch(std::span<const std::string>& files)
{
    CommandArguments batch;
    for (size_t length = 0; !files.empty(); files = files.subspan(1)) {
        length += files.front().size() + 1;
        // A name that is too long by itself still goes in; an empty batch would leave the span as
        // it is, and archive_in_batches() would never end.
        if (length > max_batch_length && !batch.empty())
            break;
        batch.push_back(tool_file_argument(files.front()));
    }
    return batch;
}

bool archive_in_batches(const std::string& library)
{
    std::span<const std::string> files = smartlink_object_files;
    do {
        const CommandArguments batch = next_file_batch(files);
        if (!run_shell_command(ar_info.ar_cmd, {{"$LIB", tool_file_argument(library)}, {"$FILES", batch}},
                               announce_nothing))
            return false;
    } while (!files.empty());
    return true;
}

bool archive_by_script(const std::string& library, const std::string& script_name)
{
    TScript script(script_name);
    script.add_script_line("CREATE " + library);
    for (const std::string& file : smartlink_object_files)
        script.add_script_line("ADDMOD " + file);
    // ar writes the library at SAVE; END alone would leave nothing behind.
    script.add_script_line("SAVE");
    script.add_script_line("END");
    return script.write_script() && run_shell_command(ar_info.ar_cmd, {{"$SCRIPT", script_name}}, announce_nothing);
}

bool finish_archive(const std::string& library)
{
    return ar_info.ar_finish_cmd.empty() ||
           run_shell_command(ar_info.ar_finish_cmd, {{"$LIB", tool_file_argument(library)}}, announce_nothing);
}

void remove_pieces(const std::vector<std::string>& files, const std::string& directory)
{
    // The commands that need these files run later, from the script, so the deletions must go into
    // it behind them.
    if (in_script_mode()) {
        for (const std::string& file : files)
            asm_script->add_delete_file(file);
        asm_script->add_delete_directory(directory);
        return;
    }
    for (const std::string& file : files)
        delete_file(file);
    remove_directory(directory);
}

} // namespace

void register_archivers()
{
    // q appends without replacing members, so batches add up, and S holds back the symbol table,
    // which the finishing command then writes once.
    register_archiver({archiver_gnu, "ar qS $LIB $FILES", "ar s $LIB"});
    register_archiver({archiver_gnu_scripted, "ar -M < $SCRIPT", ""});
    register_archiver({archiver_gar, "gar qS $LIB $FILES", "gar s $LIB"});
}

bool TExternalLinker::make_static_library()
{
    const std::string& library = active_module->static_lib_file_name;
    const std::string directory =
        fix_path(change_file_ext(active_module->asm_file_name, active_target_record.smart_ext), current_as_empty);
    const std::string script_name = directory + "arscript.txt";
    const bool scripted = ar_info.id == archiver_gnu_scripted;

    // Appending to an old library would keep its old members.
    delete_file(library);
    const bool archived = scripted ? archive_by_script(library, script_name) : archive_in_batches(library);
    const bool finished = finish_archive(library);

    if (!active_settings.has(gs_keep_asm_file)) {
        // The script lies in the same directory, which must be empty before it can be removed.
        if (scripted)
            smartlink_object_files.push_back(script_name);
        // The exchange empties the shared list, so the next module's library doesn't get these
        // pieces.
        remove_pieces(std::exchange(smartlink_object_files, {}), directory);
    }
    return archived && finished;
}
