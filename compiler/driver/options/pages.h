// What the compiler prints in place of compiling. The texts are in the message catalogue.
#pragma once

#include <string_view>

void write_logo();
/// -i
[[noreturn]] void write_info_page();
/// -h and -?
/// Whether the help stops after each screenful until Enter is pressed.
enum HelpPaging : uint8_t { paging_none, paging_pause };

[[noreturn]] void write_help_pages(HelpPaging paging);
/// -i with letters. Ends the run, unless nothing was asked.
void write_info_answers(std::string_view request);
