// DWARF stores the table of source lines as a program for a small machine, whose registers are an address, a file, a
// line and a column, and which adds a row to the table on command. Each routine is a sequence of its own, at whose end
// the machine starts afresh, because the linker may move or drop any routine.
#pragma once

#include "asm/list.h"
#include "base/files/input_file.h"

#include <map>
#include <vector>

class LineProgram {
public:
    /// Puts a label into the code for each row.
    void add_routine(TAsmList& code);
    /// The header and all sequences.
    void write(TAsmList& list, int version);

private:
    struct FileEntry {
        std::string name;
        size_t directory; ///< 0 is the current one
    };

    size_t lookup_line_file_index(const tinputfile& file);
    void write_header(TAsmList& list, int version) const;

    void set_file(size_t index);
    void set_address(TAsmSymbol* address);
    void add_row(int32_t line_advance);
    void end_sequence(TAsmSymbol* address);
    void add_command(uint8_t opcode, TaiPtr operand);

    TAsmList line_list;
    // Both are numbered from 1.
    std::vector<std::string> directories;
    std::vector<FileEntry> files;
    std::map<std::string, size_t> file_indexes;
};

/// The way to `path` from the current directory, without a final separator; empty for that directory itself.
std::string relative_dir_name(std::string_view path);
