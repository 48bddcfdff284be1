// The module-definition file, through which the tools of Windows-like targets learn what a library exports.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class tdeffile {
public:
    explicit tdeffile(std::string file_name) : file_name(std::move(file_name)) {}
    tdeffile(const tdeffile&) = delete;
    tdeffile& operator=(const tdeffile&) = delete;
    /// Deletes a file that has been written, unless the script needs it.
    ~tdeffile();

    void add_export_name(std::string_view line);
    /// A library with a description counts as empty too.
    bool is_empty() const;
    /// Only the first call writes.
    void write_def_file();

    std::string file_name;

private:
    std::vector<std::string> exports;
    bool written = false;
};

/// The parser creates it for the run.
extern std::unique_ptr<tdeffile> def_file;
