// What the compiler prints in place of compiling. The texts are in the message catalogue.
#pragma once

#include <string_view>

void write_logo();
/// -i
[[noreturn]] void write_info_page();
/// -h and -?
[[noreturn]] void write_help_pages(bool pause_between_pages);
/// -i with letters. Ends the run, unless nothing was asked.
void write_info_answers(std::string_view request);
