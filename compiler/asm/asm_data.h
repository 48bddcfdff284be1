// Everything that one module hands to the assembler: its lists of code and data, and the symbols they name.
#pragma once

#include "asm/assembler.h"
#include "asm/list.h"

#include <array>
#include <unordered_map>
#include <vector>

// The assembler gets the lists in this order.
enum tasmlistkind : uint8_t {
    al_begin,
    al_stabs,
    al_procedures,
    al_globals,
    al_const,
    al_typedconsts,
    al_rotypedconsts,
    al_threadvars,
    al_imports,
    al_exports,
    al_resources,
    al_rtti,
    al_dwarf,
    al_dwarf_info,
    al_dwarf_abbrev,
    al_dwarf_line,
    al_picdata,
    al_resourcestrings,
    al_end,
};
constexpr int asm_list_count = al_end + 1;

std::string_view asm_list_name(tasmlistkind kind);

class TAsmData {
public:
    explicit TAsmData(std::string_view name);

    // Data labels carry the module's name, which is only known for sure once its header has been read.
    void set_module_name(std::string_view name);

    TAsmSymbol* define_asm_symbol(std::string_view name, tasmsymbolbinding binding, tasmsymbolkind symbol_type);
    // The symbol of that name; a new one is external until it is defined.
    TAsmSymbol* reference_asm_symbol(std::string_view name);
    TAsmSymbol* find_asm_symbol(std::string_view name) const;

    // Each copy of an inlined asm block needs its own labels: give them alternatives, then reset for the next copy.
    void ensure_alternative_symbol(TAsmSymbol* symbol);
    void reset_alternative_symbols();

    TAsmLabel* get_label(tlabelkind kind);
    TAsmLabel* get_jump_label() { return get_label(lk_jump); }
    TAsmLabel* get_addr_label() { return get_label(lk_addr); }
    // A global label named after the module, so that it can be reached from another smart-link piece.
    TAsmLabel* get_data_label();

    std::string module_name;
    std::string module_name_upper;
    std::vector<std::unique_ptr<TAsmSymbol>> symbols; // in the order of their creation
    std::array<TAsmList, asm_list_count> lists;
    TAsmList current_code_list;                                   // what the code generator appends to
    std::unordered_map<std::string, TAsmSymbol*> shared_literals; // those among the typed constants, by content
    std::unique_ptr<TAssembler> code_writer; // holds the text of the code written ahead; null while there is none

private:
    template <class Symbol>
    Symbol* add_symbol(std::unique_ptr<Symbol> symbol);

    std::unordered_map<std::string_view, TAsmSymbol*> symbol_dictionary;
    std::vector<TAsmSymbol*> alternative_symbols;
    int32_t next_alternative_number = 1;
    std::array<int32_t, label_kind_count> label_counters{}; // the last number given out
};

// That of the module being compiled.
extern TAsmData* active_asm_data;
