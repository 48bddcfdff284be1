// The places in a routine's code where the source line changes. Both formats make their line tables from them.
#pragma once

#include "asm/list.h"
#include "base/files/input_file.h"

#include <string_view>
#include <vector>

struct SourceStep {
    tai* instruction;
    tfileposition position;
    const tinputfile* new_file; ///< null when the file stays the same
    bool goes_back;             ///< to an earlier line of the same file
};

std::vector<SourceStep> find_source_steps(const TAsmList& code);

/// The symbol that line addresses are relative to; empty on a target where they are absolute.
std::string_view find_function_name(const TAsmList& code);

const tinputfile& main_source_file();
