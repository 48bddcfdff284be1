// The operations through which the whole parser reads tokens and resolves identifiers.
//
// The parser sees one token ahead, and the scanner has already read it: a change of `parser_block_kind` or of a
// switch takes effect with the token after the current one. A keyword that the mode does not reserve arrives as an
// identifier, and these operations match it by its keyword token all the same.
#pragma once

#include "base/position.h"
#include "base/scoped_value.h"
#include "base/token_kind.h"
#include "symbols/symbol.h"

#include <string>
#include <string_view>

// A unit is compiled in the middle of another module's `uses` clause, so a nested compilation saves the parser's
// globals that outlive a declaration (`ParserSavedState`). A global added here goes into that set, or says why it
// needs no saving.

// Routines are only declared, without bodies, as in a unit's interface or a class.
extern bool parsing_interface;
using ParserSavedState = SavedGlobals<parsing_interface>;

// Where the last `end` stood; a routine takes it as the position of its exit code. Not saved: every routine reads
// its own `end` before it asks.
extern tfileposition last_end_position;

using TokenSet = enum_set<ttokenkind, 256>;
inline constexpr TokenSet statement_end_tokens{tk_semicolon, tk_end, tk_else, tk_until, tk_except, tk_finally};
bool at_statement_end();

// Whether the current token, or the keyword that it spells, is `token`.
bool at_token(ttokenkind token);
// Consumes the token; anything else is a fatal syntax error.
void expect_token(ttokenkind token);
// Consumes the token if it is there.
bool accept_token(ttokenkind token);
// Skips up to the token, which stays current.
void skip_to(ttokenkind token);
void skip_semicolons();

// Consumes an identifier, qualified by a unit name or not, and looks it up. An unknown one is reported and gives the
// error symbol and no table.
bool expect_identifier(tsym*& symbol, TSymtable*& table);
bool expect_identifier_spelled(tsym*& symbol, TSymtable*& table, std::string& spelled_name);
// When `symbol`, found for the current identifier, is a unit: consumes its name and the point, and replaces symbol
// and table by the lookup of the next identifier in that unit. That identifier stays current.
bool accept_unit_qualifier(tsym*& symbol, TSymtable*& table);
void report_unknown_identifier(std::string_view name);

// Reads `deprecated`, `platform`, `library` and `unimplemented`; true when there was one.
bool parse_hint_directives(tsymoptions& options);

// How deep expressions, statements, types and routines may nest inside one another, in levels of expressions.
inline constexpr int max_nesting_depth = 24000;
// Some nestings cost time by the square of their depth: types, with statements and routines keep scopes open that
// every lookup inside passes through, and each index marks the index expressions within it as read once more. Each
// level of these weighs as much as this many expressions; a routine, which opens the most, weighs more.
inline constexpr int costly_nesting_weight = 16;
inline constexpr int routine_nesting_weight = 256;
// The arguments of a call are read through more frames than a parenthesis, and take the more stack.
inline constexpr int argument_nesting_weight = 2;
// A chain of operators or of selectors is read in a loop, but its tree is as deep as the chain is long, and the passes
// after the parser walk it by recursion. So many links make one level.
inline constexpr int chain_links_per_level = 2;

// One level of nested expression, statement, type or routine while it is read. Deeper nesting than any program needs
// ends the compilation with the fatal message that memory has run out, before the recursion of the parser and of the
// passes after it can exhaust the stack.
class [[nodiscard]] NestingLevel {
public:
    // Inline, as every factor and operator opens one.
    explicit NestingLevel(int weight = 1) : weight(weight) { enter(weight); }
    ~NestingLevel() { depth -= weight; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

    /// Counts one more link of a chain that this level stands for.
    void add_link()
    {
        if (++links % chain_links_per_level != 0)
            return;
        enter(1);
        ++weight;
    }

private:
    static void enter(int levels)
    {
        if (depth + levels > max_nesting_depth)
            report_too_deep();
        depth += levels;
    }
    [[noreturn, gnu::cold]] static void report_too_deep();

    // The weight of all levels open now. Not saved by a nested compilation: units are loaded between declarations,
    // where nothing is nested.
    static inline int depth = 0;

    int weight;
    int links = 0;
};
