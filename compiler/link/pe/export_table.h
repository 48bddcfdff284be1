// The export table of a DLL, which is assembled with the library's main module. The loader finds an export by its
// index in the table of addresses, or by a binary search of the names, beside which the indexes are listed.
#pragma once

#include "link/import_export.h"

class TExportLibWin final : public texportlib {
public:
    void prepare_exports(std::string_view /*module_name*/) override {}
    void export_procedure(texported_item item) override;
    void export_variable(texported_item item) override { export_procedure(std::move(item)); }
    void generate_export_table() override;

private:
    std::vector<texported_item> indexed;
    std::vector<texported_item> unindexed;
};
