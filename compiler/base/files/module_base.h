// What the lowest floor knows of a program or unit: its number, its name, its source files and the names of the files
// made from it. That is enough to turn a source position into a message's file name.
#pragma once

#include "base/files/input_file.h"

#include <cstdint>
#include <string>
#include <string_view>

enum tmoduleloadstate : uint8_t {
    mls_unknown,
    mls_registered,
    mls_load,
    mls_compile,
    mls_second_load,
    mls_second_compile,
    mls_compiled
};
std::string_view module_state_name(tmoduleloadstate state);

/// Whether a module's outputs go where the output options say, or beside its source.
enum OutputPlacement : uint8_t { outputs_beside_source, outputs_in_output_folders };

class tmodulebase {
public:
    explicit tmodulebase(std::string_view name);
    tmodulebase(const tmodulebase&) = delete;
    tmodulebase& operator=(const tmodulebase&) = delete;
    virtual ~tmodulebase();

    /// The living module that has this `module_number`, or null.
    static tmodulebase* with_number(int32_t number);

    /// Derives all file names from that of the source. Where outputs are placed, the output options apply; otherwise
    /// everything lies beside `new_file_name`.
    void set_module_file_names(std::string new_file_name, OutputPlacement placement);

    int32_t module_number; ///< From 1, and never used again.
    tmoduleloadstate state = mls_registered;
    tinputfilemanager source_files;

    std::string module_name; ///< In upper case.
    std::string real_module_name;
    std::string main_source;

    // The arguments of the last `set_module_file_names`, and its results.
    std::string file_name;
    bool allow_output = false;
    std::string source_path;
    std::string output_path;
    std::string obj_file_name;
    std::string asm_file_name;
    std::string ppu_file_name;
    std::string import_lib_file_name;
    std::string static_lib_file_name;
    std::string shared_lib_file_name;
    std::string map_file_name;
    std::string exe_file_name;
};
