/*
 * Creates and finds a module's symbols. `symbols` owns each of them, while the dictionary holds
 * plain pointers for lookup by name. A name may be referenced before it is defined: the definition
 * updates the symbol already handed out. Labels are numbered by one counter per kind, and only
 * data labels can be found by name.
 */
#include "asm/asm_data.h"

#include "base/messages.h"
#include "base/target_info.h"
#include "base/text/text.h"

#include <array>
#include <charconv>
#include <limits>

TAsmData* active_asm_data = nullptr;

namespace {

// A routine makes a label for every branch and loop, so the name is put together in one piece.
std::string label_name(std::string_view prefix, tlabelkind kind, int32_t number)
{
    // Indexed by the label kind, so the letters must keep the order of that enumeration.
    constexpr std::string_view kind_letters = "jadlftc";
    // digits10 is 9 for int32_t, so there are 11 characters, just enough for -2147483648. to_chars
    // adds no terminating zero.
    std::array<char, std::numeric_limits<int32_t>::digits10 + 2> digits; // and a sign
    const std::string_view number_text(digits.data(),
                                       std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr);
    std::string name;
    name.reserve(prefix.size() + 1 + number_text.size());
    name.append(prefix).append(1, kind_letters[kind]).append(number_text);
    return name;
}

} // namespace

std::string_view asm_list_name(tasmlistkind kind)
{
    // In the order of tasmlistkind. A name left out would still compile, but shift those behind it
    // and leave the last one empty.
    static constexpr std::string_view names[asm_list_count] = {
        "al_begin",       "al_stabs",         "al_procedures",      "al_globals",    "al_const",
        "al_typedconsts", "al_rotypedconsts", "al_threadvars",      "al_imports",    "al_exports",
        "al_resources",   "al_rtti",          "al_dwarf",           "al_dwarf_info", "al_dwarf_abbrev",
        "al_dwarf_line",  "al_picdata",       "al_resourcestrings", "al_end",
    };
    return names[kind];
}

TAsmData::TAsmData(std::string_view name)
{
    set_module_name(name);
}

void TAsmData::set_module_name(std::string_view name)
{
    module_name = name;
    // Data labels made earlier keep the name they were built with.
    module_name_upper = upper_shortstring(name);
}

template <class Symbol>
Symbol* TAsmData::add_symbol(std::unique_ptr<Symbol> symbol)
{
    Symbol* added = symbol.get();
    // The key is a view of the symbol's own name, not a copy, so the name must not change while
    // the symbol is in the dictionary.
    symbol_dictionary[added->name] = added;
    symbols.push_back(std::move(symbol));
    return added;
}

TAsmSymbol* TAsmData::find_asm_symbol(std::string_view name) const
{
    const auto found = symbol_dictionary.find(name);
    return found == symbol_dictionary.end() ? nullptr : found->second;
}

TAsmSymbol* TAsmData::reference_asm_symbol(std::string_view name)
{
    if (TAsmSymbol* symbol = find_asm_symbol(name))
        return symbol;
    return add_symbol(std::make_unique<TAsmSymbol>(std::string(name), sb_external, st_none));
}

TAsmSymbol* TAsmData::define_asm_symbol(std::string_view name, tasmsymbolbinding binding, tasmsymbolkind symbol_type)
{
    TAsmSymbol* symbol = reference_asm_symbol(name);
    if (symbol->binding != sb_external && symbol->binding != binding && symbol->symbol_type != symbol_type)
        report_internal_error(200603261);
    // Changed in place, so that code which referenced the symbol before its definition holds the
    // same pointer.
    symbol->binding = binding;
    symbol->symbol_type = symbol_type;
    return symbol;
}

void TAsmData::ensure_alternative_symbol(TAsmSymbol* symbol)
{
    // Within one copy, a symbol used several times keeps its first alternative.
    if (symbol->alternative)
        return;
    symbol->alternative = add_symbol(symbol->create_alternative_symbol(next_alternative_number));
    alternative_symbols.push_back(symbol);
}

void TAsmData::reset_alternative_symbols()
{
    // Only the links are cut; the alternatives stay in `symbols`, since the code of the finished
    // copy may still name them.
    for (TAsmSymbol* symbol : alternative_symbols)
        symbol->alternative = nullptr;
    alternative_symbols.clear();
    // The first copy's alternatives are made with number 1, those after one reset with 2.
    ++next_alternative_number;
}

TAsmLabel* TAsmData::get_label(tlabelkind kind)
{
    // The counters start at 0 and go up first, so the first label of a kind has number 1.
    const int32_t number = ++label_counters[kind];
    auto label = std::make_unique<TAsmLabel>(label_name(asm_info.label_prefix, kind, number), sb_local,
                                             kind == lk_addr ? st_addr_label : st_label, number, kind);
    // Code reaches its local labels by pointer only, and there are a great many of them: they stay out of the
    // dictionary, whose lookups would only ever miss them.
    TAsmLabel* made = label.get();
    symbols.push_back(std::move(label));
    return made;
}

TAsmLabel* TAsmData::get_data_label()
{
    // Shares its counter with get_label(lk_data). In a module Foo the first name is `_$FOO$_L`,
    // the kind's letter and 1. Unlike the local labels, it enters the dictionary.
    const int32_t number = ++label_counters[lk_data];
    return add_symbol(std::make_unique<TAsmLabel>(label_name("_$" + module_name_upper + "$_L", lk_data, number),
                                                  sb_global, st_data, number, lk_data));
}
