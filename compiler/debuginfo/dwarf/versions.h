// Version 2 is for older debuggers: names are in upper case, and types that C lacks are described as ones that it has.
// Version 3 keeps the declared spelling, and has entries for files, sets, interfaces and variants.
#pragma once

#include "debuginfo/dwarf/dwarf_writer.h"

class TDebugInfoDwarf2 final : public TDebugInfoDwarf {
    int dwarf_version() const override { return 2; }
    std::string_view dwarf_symbol_name(const tsym& sym) const override;
    void write_file_def(const tfiledef& def) override;
    void write_set_def(const tsetdef& def) override;
    void write_variant_def() override { write_record_def(*variant_record_def); }
    void write_unspecified_def(const tdef& /*def*/) override { write_base_type("FormalDef", ate_unsigned, 0); }
    void open_object_structure(tobjectdef& object) override;
};

class TDebugInfoDwarf3 final : public TDebugInfoDwarf {
    int dwarf_version() const override { return 3; }
    std::string_view dwarf_symbol_name(const tsym& sym) const override;
    void write_file_def(const tfiledef& def) override;
    void write_set_def(const tsetdef& def) override { write_set_type(def); }
    void write_variant_def() override;
    void write_unspecified_def(const tdef& def) override;
    void open_object_structure(tobjectdef& object) override;

    void write_variant_field(std::string_view key, int64_t error);
};
