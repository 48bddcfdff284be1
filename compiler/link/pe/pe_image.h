// The internal linker's output for WinCE and Symbian: a PE image, with tables for what it imports from DLLs and, if it
// may be loaded at another address, a list of the absolute addresses in it.
#pragma once

#include "link/internal/exe_output.h"

class CoffSymbolTable;

class TPECoffexeoutput final : public TExeOutput {
public:
    explicit TPECoffexeoutput(texemap* map);

    void generate_library_imports(const ImportLibraryList& libraries) override;
    void order_end() override;
    void calc_pos_header() override;
    void calc_pos_exe_section(std::string_view name) override;

private:
    void sort_object_sections(const TExeSection& destination, std::span<TObjSection*> matched) const override;
    std::string write_exe_data() override;

    void generate_base_relocations(TExeSection& destination);
    std::string make_file_header(uint32_t symbol_count);
    std::string make_optional_header();
    void write_exe_symbols(CoffSymbolTable& table) const;
};
