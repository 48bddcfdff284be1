// Source text as the scanner reads it: block by block, each block followed by a zero byte. While another module is
// compiled a file is parked, that is closed and later reopened at the same place, so that deep chains of units do not
// use up the host's file handles. The text of a macro is an input file too, of one block.
#pragma once

#include "base/host/file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class tinputfile {
public:
    explicit tinputfile(std::string_view full_name);
    virtual ~tinputfile() = default;

    /// Leaves an empty buffer, so that the first character read asks for the first block.
    bool open_input();
    void close_input();
    void temp_close_input();
    /// Continues at `buffer_start`.
    bool temp_reopen_input();
    void read_next_buffer();
    void seek_buffer(int32_t offset);
    /// Says where `temp_reopen_input` is to continue.
    void set_buffer_start(int32_t offset) { buffer_start = offset; }
    void set_memory_text(std::string_view text);

    /// Records where a line begins, so that it can be quoted in the assembler file.
    void set_line_start(int32_t line, int32_t offset);
    /// At most 255 characters.
    std::string get_line_text(int32_t line);

    int32_t get_file_time();

    std::string path; ///< With its final separator.
    std::string name;
    tinputfile* next = nullptr; ///< The file that includes this one; the scanner's to set.
    bool is_macro = false;
    bool end_of_file = false; ///< Nothing follows the current block.
    bool closed = true;

    char* buffer = nullptr;   ///< Null while the file is closed.
    int32_t buffer_start = 0; ///< The offset of `buffer` in the file.
    int32_t buffer_length = 0;

    // The scanner keeps its place here while it reads another file.
    int32_t saved_input_pos = 0;
    int32_t saved_line_start = 0;
    int32_t saved_line = 0;

    int32_t ref_index = 0;  ///< What positions call this file; 0 until it is registered.
    int32_t file_time = -1; ///< Fetched by `get_file_time`.

protected:
    virtual bool file_open(const std::string& full_name) = 0;
    virtual bool file_seek(int32_t offset) = 0;
    virtual int32_t file_read(char* destination, int32_t max_count) = 0;
    virtual bool file_eof() = 0;
    virtual bool file_close() = 0;
    virtual void file_get_time() = 0;

private:
    bool open_with_buffer();
    void allocate_buffer(size_t size);
    void free_buffer();

    std::unique_ptr<char[]> storage;
    std::vector<int32_t> line_starts;
};

/// An input file on the host's disk.
class tdosinputfile final : public tinputfile {
public:
    using tinputfile::tinputfile;

protected:
    bool file_open(const std::string& full_name) override;
    bool file_seek(int32_t offset) override;
    int32_t file_read(char* destination, int32_t max_count) override;
    bool file_eof() override;
    bool file_close() override;
    void file_get_time() override;

private:
    thostfile file;
};

/// A closed input file, made by `open_input_file_hook`.
std::unique_ptr<tinputfile> create_input_file(const std::string& full_name);
/// -1 when there is no such file.
int32_t get_named_file_time(const std::string& name);

/// Owns the source files of one module and numbers them from 1.
class tinputfilemanager {
public:
    tinputfile* register_input_file(std::unique_ptr<tinputfile> file);

    int32_t last_ref_index() const { return static_cast<int32_t>(files.size()); }
    // Null or empty for an unknown number.
    tinputfile* get_input_file(int32_t ref) const;
    std::string get_input_file_name(int32_t ref) const;
    std::string get_input_file_path(int32_t ref) const;

    std::vector<std::unique_ptr<tinputfile>> files; ///< The main source first.
};
