// A comment that starts with '$' is a directive: a list of switch letters, or a name from the directive table.
//
// A handler starts on the character behind the directive's name and reads as much as it needs; the rest of the
// directive is skipped for it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class tscannerfile;

// The Macintosh dialect has directives of its own and lacks a few of the others.
enum tdirectivemode : uint8_t { dm_both, dm_normal, dm_mac };

struct tdirectiveitem {
    std::string_view name;
    void (*handler)(tscannerfile&);
    tdirectivemode mode = dm_both;
};
using DirectiveList = std::span<const tdirectiveitem>;

// The directive table, by topic.
DirectiveList conditional_directives();
DirectiveList macro_directives();
DirectiveList setting_directives();
DirectiveList module_directives();

// Null when the current dialect has no such conditional directive.
const tdirectiveitem* find_conditional_directive(std::string_view name);

// Called on the '$'.
void handle_directive(tscannerfile& scanner);

// Some directives act on the whole module and must precede its declarations; this warns when it is too late.
bool require_open_module_header();

// The argument of a directive, after any blanks: one word in upper case, or all that is left.
std::string read_directive_word(tscannerfile& scanner);
std::string read_directive_text(tscannerfile& scanner);
