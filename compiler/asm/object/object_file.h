// Where object files go and come from. Files of their own and members of archives look alike to the code that knows
// the object format. Both directions work on the whole file in memory.
#pragma once

#include "asm/object/object_data.h"

#include <memory>
#include <optional>

// Writes files of their own; the archive writer overrides it to collect members.
class tobjectwriter {
public:
    virtual ~tobjectwriter() = default;

    // A failure is an error, and leaves no file.
    virtual bool write_file(const std::string& name, std::string_view contents);
    // Announces a symbol that the next file defines.
    virtual void write_symbol(std::string_view /*name*/) {}
    // After the last file.
    virtual void finish() {}
};

class TObjOutput {
public:
    explicit TObjOutput(tobjectwriter& writer) : writer(writer) {}
    virtual ~TObjOutput() = default;

    virtual std::unique_ptr<TObjData> create_output_obj_data(std::string_view name) const = 0;
    // Writes nothing once there have been errors. A failure ends the compilation.
    void write_object_file(const std::string& name, TObjData& objdata);
    // Local and external symbols are ignored.
    void export_symbol_to_writer(const TObjSymbol& symbol);

protected:
    // The contents of the file.
    virtual std::string write_obj_data(TObjData& objdata) const = 0;

private:
    tobjectwriter& writer;
};

// A view of a file that comes from outside, so that every offset and length in it is suspect.
struct tobjectreader {
    // Nothing unless the whole range lies inside the file.
    std::optional<std::string_view> read_bytes(uint64_t position, uint64_t length) const;
    void report_input_error(std::string_view text) const;

    std::string file_name; // "library.a(member.o)" for a member
    std::string_view contents;
};

// Reports a file that cannot be opened.
std::optional<std::string> read_input_file(const std::string& name);

// The reader of an object format. It gives null after reporting that the file is damaged.
using TObjInput = std::unique_ptr<TObjData> (*)(const tobjectreader& reader);
