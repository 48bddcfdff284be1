// An object file in memory: named sections with their bytes and relocations, and the symbols that it defines or needs.
// The internal assembler builds one from a module's lists, a reader fills one from a file, and the internal linker
// combines many. What depends on the file format is left to a subclass of TObjData.
#pragma once

#include "asm/section_kind.h"
#include "asm/symbol.h"
#include "base/enum_set.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TExeSection;
class TExeSymbol;
class TObjData;
class TObjSection;

enum ObjectSectionOption : uint8_t {
    sopt_data, // has contents in the file
    sopt_load,
    sopt_noload,
    sopt_readonly,
    sopt_write,
    sopt_executable,
    sopt_keep, // is linked even if nothing refers to it
    sopt_debug,
    sopt_strings,
};
using tobjsectionoptions = enum_set<ObjectSectionOption>;

tobjsectionoptions get_section_kind_options(tsectionkind kind);
// ".b_", ".n_" or ".z_", between the kind's name and the section's own, so that sorting by name keeps the order.
std::string_view section_order_infix(tsectionorder order);

enum treloctype : uint8_t {
    rt_absolute,
    rt_arm_branch24, // the distance in words from the branch plus 8, in its low 24 bits
    rt_rva,          // relative to the image base
    rt_secrel32,     // relative to the start of the image section that holds the target
    rt_zero,         // the field becomes 0: a virtual method that nothing calls
    rt_none,         // changes nothing, but keeps its target in the image
};

class TObjSymbol {
public:
    explicit TObjSymbol(std::string_view name) : name(name) {}

    // Relative to the image base; 0 while the symbol has no section.
    uint32_t get_symbol_address() const;

    const std::string name;
    tasmsymbolbinding bind = sb_external;
    tasmsymbolkind symbol_type = st_none;
    uint8_t pass = 0; // of the assembler, in which it was last defined
    TObjSection* objsection = nullptr;
    uint32_t offset = 0;
    uint32_t size = 0;   // of a common symbol
    uint32_t symidx = 0; // its record in the file being written
    TExeSymbol* exesymbol = nullptr;
};

// The field holds the addend. The target is a symbol or else the start of a section.
struct TObjRelocation {
    TObjSection* target_section() const { return symbol ? symbol->objsection : objsection; }

    uint32_t data_offset = 0;
    treloctype type = rt_none;
    TObjSymbol* symbol = nullptr;
    TObjSection* objsection = nullptr;
};

class TObjSection {
public:
    TObjSection(TObjData& objdata, std::string_view name, uint32_t alignment, tobjsectionoptions options)
        : objdata(objdata), name(name), alignment(alignment), options(options)
    {
    }

    bool has_data() const { return options.has(sopt_data); }
    // "unit.o(.text)"
    std::string get_full_name() const;

    void write_section_bytes(std::string_view bytes);
    void write_section_number(uint64_t value, size_t length);
    // A section without data only grows.
    void write_section_zeros(uint32_t count);
    void pad_to(uint32_t multiple);
    void release_section_data();

    TObjData& objdata;
    const std::string name;
    uint32_t alignment; // 0 or 1 for none
    tobjsectionoptions options;
    std::string data;
    uint32_t size = 0;
    std::vector<TObjRelocation> relocations;
    uint32_t number = 0;        // from 1, in the order of creation
    uint32_t input_address = 0; // the address that the file it was read from assumes

    // During a link.
    std::vector<TObjSymbol*> symbol_defines; // the global ones, for the map file
    TExeSection* exesection = nullptr;
    bool used = false;
    uint32_t data_pos = 0;
    uint32_t mem_pos = 0; // relative to the image base
};

class TObjData {
public:
    explicit TObjData(std::string_view file_name);
    TObjData(const TObjData&) = delete;
    TObjData& operator=(const TObjData&) = delete;
    virtual ~TObjData() = default;

    // The kind's name, then the order and the name when there is one: "code.n_main". Formats have names of their own.
    virtual std::string make_section_name(tsectionkind kind, std::string_view name, tsectionorder order) const;
    // Appends a field that is to hold the symbol's address plus `value` to the current section.
    virtual void write_reloc(int64_t value, size_t length, TObjSymbol* symbol, treloctype type) = 0;
    // Fills in the fields of one of its sections, once every address is known.
    virtual void fixup_relocations(TObjSection& section, uint32_t image_base) const = 0;

    // These make the section current. The first two take an existing one of that name as it is.
    TObjSection& create_section(tsectionkind kind, std::string_view name = {}, tsectionorder order = sord_normal);
    TObjSection& create_section_named(std::string_view name, uint32_t alignment, tobjsectionoptions options);
    TObjSection& add_section(std::string_view name, uint32_t alignment, tobjsectionoptions options);
    // The newest of that name, or null.
    TObjSection* find_section(std::string_view name) const;

    // A new symbol is external until it is defined.
    TObjSymbol& reference_obj_symbol(std::string_view name);
    // One that is not found by its name, which therefore need not be unique.
    TObjSymbol& add_symbol(std::string_view name) { return symbols.emplace_back(name); }
    // Both define the symbol at the end of the current section.
    TObjSymbol& define_obj_symbol(std::string_view name, tasmsymbolbinding bind, tasmsymbolkind type);
    void set_symbol_address(TObjSymbol& symbol, tasmsymbolbinding bind, tasmsymbolkind type) const;

    // Pads each section with data to its alignment.
    void after_write();
    /// Drops the sections that a format creates for writing, before the sections of a file are read into this.
    void forget_sections();

    const std::string name; // without a directory
    std::deque<TObjSection> sections;
    std::deque<TObjSymbol> symbols;
    TObjSection* current_section = nullptr;
    uint8_t current_pass = 0;

private:
    std::unordered_map<std::string_view, TObjSection*> sections_by_name;
    std::unordered_map<std::string_view, TObjSymbol*> symbols_by_name;
};

inline uint32_t TObjSymbol::get_symbol_address() const
{
    return objsection ? objsection->mem_pos + offset : 0;
}
