# Turns the message catalogue into two headers: the names of the messages and their built-in texts.
# Takes CATALOGUE and OUTPUT_DIR. A header that would not change is left alone, so rewording a text rebuilds one file.

file(READ ${CATALOGUE} message_texts)
string(REGEX MATCHALL "\n[a-z0-9_]+=[0-9][0-9][0-9][0-9][0-9]_" message_names "${message_texts}")
list(TRANSFORM message_names REPLACE "\n(.*)=0?(.*)_" "    \\1 = \\2,\n")
list(JOIN message_names "" message_names)

file(CONFIGURE OUTPUT ${OUTPUT_DIR}/message_names.h @ONLY CONTENT [[
// Generated from catalogue.msg.
#pragma once

enum class msg : int {
@message_names@};
]])

file(CONFIGURE OUTPUT ${OUTPUT_DIR}/builtin_catalogue.h @ONLY CONTENT [[
// Generated from catalogue.msg.
#pragma once

#include <string_view>

inline constexpr std::string_view builtin_catalogue = R"catalogue(@message_texts@)catalogue";
]])
