// Turning what the user says into settings.
//
// Options come from the command line, from the configuration file, from response files ("@name") and from
// environment variables ("!NAME"). The configuration file must be read before the command line, so that the latter has
// the last word, yet its conditions depend on the target and the macros that the command line chooses. So the command
// line is read twice, and the first pass heeds only the few options that matter that early.
#pragma once

#include "base/alignment.h"
#include "base/files/search_path.h"

#include <string>
#include <string_view>

/// What the options say beyond the settings, while they are being read.
struct TOption {
    bool first_pass = false;
    bool repeating_first_pass = false; ///< The second pass is at an argument that the first one has taken.
    bool config_file_read = false;     ///< Its sections for the target have been chosen.
    bool write_logo = false;           ///< -l
    bool no_config_file = false;       ///< -n
    int config_depth = 0;              ///< How many configuration and response files are open.
    std::string info_request;          ///< The letters of -i.
    std::string main_source_file;
    /// The command line's paths, which go in front of those of the files at the end.
    TSearchPathList includes, units, objects, libraries;
    talignmentrecord alignment; ///< -Oa
};

/// `command` stands in for the process's arguments unless it is empty. It may begin with "[name]" to choose another
/// configuration file.
void read_all_options(std::string_view command);

/// Ends the run without a further message.
[[noreturn]] void abort_option_processing();
[[noreturn]] void reject_option(std::string_view word);

/// Whether an option counts as given on the command line, as those of the environment do, or comes from a
/// configuration file.
enum OptionSource : uint8_t { option_from_file, option_from_command_line };

/// One option, or the name of the source file.
void apply_option(TOption& options, std::string_view word, OptionSource source);

void read_config_file(TOption& options, const std::string& name);
void read_environment_options(TOption& options, const std::string& variable);
