// The image that the internal linker builds. The link script drives it through three phases:
//
//   load      the objects are read; then symbols are resolved, with members of archives and imports from DLLs
//   order     the objects' sections are gathered into those of the image; then whatever is unreachable is dropped
//   position  the sections get their places in memory and in the file; then the relocations are applied
//
// A subclass adds the file format. Whatever the linker makes itself goes into an object of its own, which comes first.
#pragma once

#include "asm/object/object_file.h"
#include "link/internal/virtual_tables.h"

#include <list>
#include <span>

class ImportLibraryList;
class tarobjectreader;
class texemap;

class TExeSection {
public:
    explicit TExeSection(std::string_view name) : name(name) {}

    void add_object_section(TObjSection& objsection);
    bool has_data() const { return options.has(sopt_data); }

    const std::string name;
    std::vector<TObjSection*> objsections;
    tobjsectionoptions options; ///< Like the alignment, those of the first object section that has any.
    uint32_t alignment = 0;
    uint32_t size = 0;
    uint32_t data_pos = 0;
    uint32_t mem_pos = 0; ///< Relative to the image base.
    int32_t number = 0;   ///< In the file's table of sections.
};

enum texesymbolstate : uint8_t { ess_undefined, ess_defined, ess_common };

/// What all the objects' symbols of one name stand for.
class TExeSymbol {
public:
    explicit TExeSymbol(TObjSymbol& first) : name(first.name), objsymbol(&first) {}

    std::string_view name;
    TObjSymbol* objsymbol; ///< The definition; until there is one, the first reference or the largest common symbol.
    texesymbolstate state = ess_undefined;
};

class TExeOutput {
public:
    /// `map` may be null.
    TExeOutput(std::unique_ptr<TObjData> internal_object, texemap* map);
    virtual ~TExeOutput() = default;

    void add_object(std::unique_ptr<TObjData> objdata) { objdata_list.push_back(std::move(objdata)); }
    void load_symbol(std::string_view name);
    void set_entry_name(std::string_view name) { entry_name = name; }
    void set_image_base(std::string_view text);
    void set_shared_library() { is_shared_library = true; }

    void resolve_symbols(const std::deque<tarobjectreader>& static_libraries, TObjInput read_object);
    /// Defines those of the symbols still missing that come from shared libraries.
    virtual void generate_library_imports(const ImportLibraryList& libraries) = 0;
    void report_undefined_symbols();

    void order_exe_section(std::string_view name);
    void order_obj_section(std::string_view pattern);
    void order_zeros(std::string_view text);
    void order_symbol(std::string_view name);
    void order_end_exe_section();
    virtual void order_end();

    void remove_unreferenced_sections();
    void merge_stabs();
    void move_debug_sections();

    virtual void calc_pos_header() = 0;
    virtual void calc_pos_exe_section(std::string_view name);

    void fixup_all_relocations();
    void write_memory_map();
    void write_exe_file(const std::string& name);
    void write_separate_debug_file(const std::string& name);

    // Null when there is none.
    TExeSection* find_exe_section(std::string_view name);
    TExeSymbol* find_exe_symbol(std::string_view name) const;
    /// 0 when there is no such section.
    uint32_t size_of_section(std::string_view name);

protected:
    static constexpr uint32_t section_data_alignment = 512;
    static constexpr uint32_t section_mem_alignment = 4096;

    /// The contents of the file.
    virtual std::string write_exe_data() = 0;
    /// For those that one pattern has matched.
    virtual void sort_object_sections(const TExeSection& destination, std::span<TObjSection*> matched) const = 0;

    void pack_unresolved_externals(std::string_view phase);

    texemap* const map;
    TObjData& internal_objdata;
    std::list<TExeSection> exesections;
    std::deque<TExeSymbol> exesymbols;
    TObjSymbol* entry_symbol = nullptr;
    uint32_t image_base = 0;
    uint32_t current_data_pos = 0;
    uint32_t current_mem_pos = 0;
    bool is_shared_library = false;

private:
    void load_object_symbols(TObjData& objdata);
    void load_global_symbol(TObjSymbol& symbol);
    void search_library(const tarobjectreader& library, TObjInput read_object);
    void allocate_common_symbols();
    void find_entry_symbol();
    TExeSection& open_section(int64_t error_if_none) const;

    std::vector<std::unique_ptr<TObjData>> objdata_list;
    std::list<TExeSection> debug_exesections; ///< Moved out of the image, for the separate debug file.
    TExeSection* current_exesection = nullptr;
    TObjSection* image_base_section = nullptr; ///< In no section of the image, so it stays at position 0.
    int internal_section_count = 0;
    std::string entry_name = "start";

    std::unordered_map<std::string_view, TExeSymbol*> exesymbols_by_name;
    std::vector<TExeSymbol*> unresolved_exesymbols;
    std::vector<TObjSymbol*> external_objsymbols;
    std::vector<TObjSymbol*> common_objsymbols;
    VirtualTables virtual_tables;
};
