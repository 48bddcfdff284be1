// The COFF flavour of the object model: what sections are called, and what a relocated field holds.
//
// A field that refers to something in its own object already includes the target's offset in its section, whether the
// relocation names the section or a symbol. Branches differ: their field holds only what is added to the named target.
#pragma once

#include "asm/object/object_data.h"

#include <optional>

class TPECoffObjData final : public TObjData {
public:
    /// Begins with empty sections for code, data and variables. Those of the linker's own object come first in the
    /// image and give its sections their rights, which matters: the GNU assembler marks ".text.name" as data.
    explicit TPECoffObjData(std::string_view file_name);

    std::string make_section_name(tsectionkind kind, std::string_view name, tsectionorder order) const override;
    void write_reloc(int64_t value, size_t length, TObjSymbol* symbol, treloctype type) override;
    void fixup_relocations(TObjSection& section, uint32_t image_base) const override;

    /// From a tool whose fields never include the offset of a symbol; its header has a single characteristic.
    bool has_plain_header = false;

private:
    uint32_t target_address(const TObjRelocation& relocation) const;
};

uint32_t pe_section_characteristics(tobjsectionoptions options, uint32_t alignment);
tobjsectionoptions pe_characteristics_to_options(uint32_t characteristics);
uint32_t pe_characteristics_to_alignment(uint32_t characteristics);

uint16_t coff_relocation_number(treloctype type);
std::optional<treloctype> coff_relocation_type(uint16_t number);
