// Source files. A file is read whole, so none stays open while another unit is compiled.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class tinputfile {
public:
    explicit tinputfile(std::string_view full_name);
    virtual ~tinputfile() = default;

    /// Fills `text`, unless that has been done; false when the file cannot be opened.
    bool open_input();
    /// Frees `text`.
    void close_input();

    /// Counted from 1, without its line end, and cut to 255 characters; nothing when there is no such line.
    std::optional<std::string> get_line_text(int32_t line);
    /// -1 when there is no such file.
    int32_t get_file_time();

    std::string path; ///< With its final separator.
    std::string name;
    std::string text;
    bool closed = true;
    int32_t ref_index = 0;  ///< What positions call this file; 0 until it is registered.
    int32_t file_time = -1; ///< Fetched by `get_file_time`.

protected:
    virtual std::optional<std::string> read_contents() = 0;

private:
    void find_line_starts();

    std::vector<uint32_t> line_starts;
};

/// An input file on the host's disk.
class tdosinputfile final : public tinputfile {
public:
    using tinputfile::tinputfile;

protected:
    std::optional<std::string> read_contents() override;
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

    std::vector<std::unique_ptr<tinputfile>> files; ///< The main source first.
};
