// The texts of the messages, by number.
//
// The built-in catalogue and the translations that -Fr loads have one syntax:
//
//     # a comment, as is a line that begins with % or ;
//     any_name=01002_I_Target OS: $1
//     any_name=11023_[
//     the lines of a long text
//     ]
//
// What stands between the number and the next "_" are the level letters; they are part of the stored text.
#pragma once

#include "base/messages.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class tmessagecatalogue {
public:
    /// False when the built-in text is malformed.
    bool use_builtin_catalogue();
    /// Replaces the texts that the file has. After an error, which is written to the console, nothing is replaced.
    bool load_catalogue_file(const std::string& name);

    std::optional<std::string_view> get_raw_message_text(msg number) const;

private:
    bool install(std::string_view source, std::string_view source_name);

    std::unordered_map<int, std::string_view> texts;
};

/// Puts the arguments in for $1 to $9; those that are not given are empty.
std::string replace_placeholders(std::string_view text, MessageArguments arguments);
