// The map file of an internal link: the script, why each archive member and section is in the image, and where.
#pragma once

#include "base/host/file.h"

#include <cstdint>
#include <string>
#include <string_view>

class TExeSection;
class TObjSection;
class TObjSymbol;

class texemap {
public:
    /// Gives an error when the file cannot be created.
    explicit texemap(const std::string& name);
    bool is_open() const { return opened; }

    void write_map_line(std::string_view text) { file.write_line(text); }
    /// An empty line, then the text.
    void write_map_header(std::string_view text);

    // Each of these two lists gets its heading with its first line.
    void write_archive_member(std::string_view member, std::string_view wanted_symbol);
    void write_common_symbol(const TObjSymbol& symbol);

    void begin_memory_map(uint32_t base);
    /// With its object sections and their symbols.
    void write_exe_section(const TExeSection& section);

private:
    void write_obj_section(const TObjSection& section);
    std::string name_column(std::string_view name, size_t width);
    std::string address_text(uint32_t position) const;

    HostFile file;
    bool opened;
    uint32_t image_base = 0;
    bool has_archive_members = false;
    bool has_common_symbols = false;
};
