// Small steps that all declaration parsers take.
#pragma once

#include "base/position.h"
#include "symbols/constint.h"
#include "symbols/syms/variable_symbols.h"
#include "symbols/symtable.h"

#include <optional>
#include <string>

// A name that has been consumed. Its symbol is often made much later, but is declared where the name stood.
struct DeclaredIdentifier {
    std::string key;
    std::string spelled;
    tfileposition position;
};

DeclaredIdentifier read_declared_identifier();

inline TSymtable& current_table()
{
    return *scope_stack->top_table();
}

template <class Symbol>
Symbol* declare(TSymtable& table, Symbol* symbol, const tfileposition& position)
{
    symbol->decl_pos = position;
    table.add_symbol(symbol);
    return symbol;
}

// PUBLIC, PRIVATE and their like are no reserved words, but end a run of declarations in an object type.
bool at_visibility_keyword();

// VAR, CONST, OUT or none of them.
tparamkind parse_parameter_kind();

// The type of an open array parameter.
tdef* create_open_array(tdef* element);

// The characters of a string or Char constant; nothing for any other expression.
std::optional<std::string> constant_text_of(const tnode& node);

bool fits_in_int32(const tconstint& value);
// Reports a value that does not fit.
std::optional<int32_t> checked_int32(const tconstint& value);
