// Consuming tokens and identifiers.
#include "parser/parser_base.h"

#include "base/messages.h"
#include "base/text/text.h"
#include "nodes/call/overload_resolution.h"
#include "scanner/keywords.h"
#include "scanner/scanner.h"
#include "symbols/base_types.h"
#include "symbols/lookup.h"
#include "symbols/module.h"

#include <optional>

// Supplies the steps by which the parser tests, consumes and skips tokens and turns an identifier
// into a symbol with its table. Tokens are consumed through accept_token, which has the scanner
// read the next one, so the current token, its keyword and its text change with a successful call.
// Whoever needs the text of an identifier afterwards copies it first. Errors are reported here,
// and the lookups then hand back values with which a caller can go on.
bool parsing_interface = false;
tfileposition last_end_position;

namespace {

// Apart from expect_token, which runs for nearly every token, so that it need not make room for the message's texts.
[[gnu::cold]] void report_missing_token(ttokenkind token)
{
    const std::string found = cur_token == tk_id ? "identifier " + token_text : std::string(token_name(cur_token));
    emit_message(msg::token_expected, token_name(token), found);
}

} // namespace

// NestingLevel::enter calls this before it raises the depth, so the exception leaves the count
// equal to the levels that are really open.
void NestingLevel::report_too_deep()
{
    emit_message(msg::no_memory_left);
    throw ECompilerAbort(); // even if a message file has made it a mere error
}

bool at_statement_end()
{
    return statement_end_tokens.has(cur_token);
}

bool at_token(ttokenkind token)
{
    return cur_token == token || cur_keyword == token;
}

bool accept_token(ttokenkind token)
{
    if (!at_token(token))
        return false;
    // The position has to be taken before read_token moves on to the next token.
    if (token == tk_end)
        last_end_position = active_token_position;
    active_scanner->read_token();
    return true;
}

void expect_token(ttokenkind token)
{
    if (!accept_token(token))
        report_missing_token(token);
}

void skip_to(ttokenkind token)
{
    while (!at_token(token)) {
        if (cur_token == tk_eof) {
            // Names the token that was sought, and the next message adds that the file has ended.
            expect_token(token);
            emit_message(msg::unexpected_end_of_file);
            return;
        }
        // Asking for the current token cannot fail; it just consumes it.
        expect_token(cur_token);
    }
}

void skip_semicolons()
{
    while (accept_token(tk_semicolon)) {
    }
}

bool expect_identifier_spelled(tsym*& symbol, TSymtable*& table, std::string& spelled_name)
{
    // Set before anything can fail, so that both early and late failures leave the error symbol
    // and no table.
    symbol = error_symbol;
    table = nullptr;
    if (cur_token != tk_id) {
        expect_token(tk_id);
        return false;
    }
    LookupResult found = lookup_symbol(token_text);
    // For `Unit.Name` this leaves `Name` as the current token, so the spelling taken below is
    // `Name`, without the unit.
    accept_unit_qualifier(found.sym, found.table);
    if (found) {
        report_symbol_hints(found.sym, found.sym->sym_options);
        symbol = found.sym;
        table = found.table;
    } else {
        report_unknown_identifier(token_text_as_written);
    }
    // Copied before expect_token, which replaces the token's text.
    spelled_name = token_text_as_written;
    expect_token(tk_id);
    return true;
}

bool expect_identifier(tsym*& symbol, TSymtable*& table)
{
    std::string spelled_name;
    return expect_identifier_spelled(symbol, table, spelled_name);
}

bool accept_unit_qualifier(tsym*& symbol, TSymtable*& table)
{
    if (!symbol || symbol->sym_kind != symkind_unit)
        return false;
    if (!symbol->owner->is_unit_level())
        report_internal_error(200501154);
    // The interface of a used unit shows the names of the units that it uses itself; those are not ours to name.
    LookupResult found;
    // For a unit that is not ours nothing is consumed and the result stays empty. The caller then
    // reports the unit's own name as unknown.
    if (symbol->owner->belongs_to_current_module()) {
        expect_token(tk_id);
        expect_token(tk_point);
        found = lookup_in_unit(as<tunitsym>(symbol)->module, token_text);
    }
    symbol = found.sym;
    table = found.table;
    return true;
}

void report_unknown_identifier(std::string_view name)
{
    emit_message(msg::identifier_not_found, name);
    // The keyword belongs to the current token, which need not be `name`; hence the comparison of
    // the two below.
    const bool is_class_keyword = cur_keyword >= first_keyword_token && keyword_mode(cur_keyword) == df_class;
    if (is_class_keyword && !active_settings.has(df_class) && equal_nocase(name, token_text))
        emit_message(msg::object_mode_needed);
}

static std::optional<SymbolOption> hint_of_keyword(ttokenkind keyword)
{
    switch (keyword) {
    case tk_library: return sp_library;
    case tk_platform: return sp_platform;
    case tk_deprecated: return sp_deprecated;
    case tk_unimplemented: return sp_unimplemented;
    default: return std::nullopt;
    }
}

bool parse_hint_directives(tsymoptions& options)
{
    if (!active_settings.has(df_hint_directives))
        return false;
    bool found = false;
    while (const std::optional<SymbolOption> hint = hint_of_keyword(cur_keyword)) {
        options.add(*hint);
        // The hint may have arrived as an identifier; its keyword token matches it all the same.
        // So `deprecated platform` passes twice and adds two options.
        expect_token(cur_keyword);
        found = true;
    }
    return found;
}
