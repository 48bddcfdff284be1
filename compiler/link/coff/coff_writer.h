// Writing COFF object files: the header, the section headers, the sections' data, their relocations, the symbols and
// the long names. An image has the same section headers and symbols.
#pragma once

#include "asm/object/object_file.h"
#include "link/coff/format.h"

class CoffSymbolTable {
public:
    /// A header that is empty but for the name.
    std::string make_section_header(std::string_view name);
    /// Returns the symbol's index. `auxiliary` is cut or padded to one record.
    uint32_t add_symbol(std::string_view name, uint32_t value, int32_t section, CoffStorageClass storage_class,
                        std::optional<std::string_view> auxiliary = {});

    uint32_t count() const { return static_cast<uint32_t>(records.size() / CoffSymbol::size); }
    /// The records followed by the string table.
    std::string bytes() const;

private:
    size_t add_string(std::string_view text);

    std::string records;
    std::string strings;
};

class TPECoffObjOutput final : public TObjOutput {
public:
    using TObjOutput::TObjOutput;

    std::unique_ptr<TObjData> create_output_obj_data(std::string_view name) const override;

private:
    std::string write_obj_data(TObjData& objdata) const override;
};
