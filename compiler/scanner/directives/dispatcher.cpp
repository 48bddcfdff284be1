// Finds the handler of a directive and runs it.
#include "scanner/directives/dispatcher.h"

#include "base/messages.h"
#include "scanner/directives/conditionals.h"
#include "scanner/scanner.h"
#include "scanner/switches.h"
#include "symbols/module.h"

#include <algorithm>

namespace {

// Takes a directive from its '$' to its handler. handle_directive reads the name, applies any list
// of switch letters, and passes a remaining name to run_directive, which tries the conditionals
// before the other tables. Names found nowhere go into the scanner's ignored_directives, so each
// is reported once and passed over afterwards. Handlers may stop anywhere in the directive, since
// handle_directive reads on to the end of a comment that is still open.
const tdirectiveitem* find_in(DirectiveList directives, std::string_view name)
{
    const tdirectivemode mode = active_settings.has(df_mac) ? dm_mac : dm_normal;
    for (const tdirectiveitem& directive : directives)
        if (directive.name == name && (directive.mode == dm_both || directive.mode == mode))
            return &directive;
    return nullptr;
}

const tdirectiveitem* find_plain_directive(std::string_view name)
{
    for (const DirectiveList directives : {macro_directives(), setting_directives(), module_directives()})
        if (const tdirectiveitem* directive = find_in(directives, name))
            return directive;
    return nullptr;
}

std::string read_name_after_comma(tscannerfile& scanner)
{
    std::string name = scanner.read_identifier();
    if (!name.empty()) {
        emit_message(msg::handling_switch, "$" + name);
        return name;
    }
    // In df_vlt mode the next switch may repeat the '$', as in "R+,$I-".
    if (active_settings.has(df_vlt) && scanner.accept_char('$'))
        name = scanner.read_identifier();
    if (name.empty())
        emit_message(msg::illegal_directive, std::string{'$', static_cast<char>(current_char)});
    return name;
}

// Applies a list such as "R+,I-". Returns the name of the directive that ends the list, if one does.
std::string apply_switch_letters(tscannerfile& scanner, std::string name)
{
    while (name.size() == 1 && (current_char == '+' || current_char == '-')) {
        handle_switch_letter(name[0], static_cast<char>(current_char));
        scanner.read_char();
        name = scanner.accept_char(',') ? read_name_after_comma(scanner) : std::string();
    }
    return name;
}

void run_directive(tscannerfile& scanner, const std::string& name)
{
    if (const tdirectiveitem* conditional = find_conditional_directive(name)) {
        handle_conditional(scanner, *conditional);
    } else if (const tdirectiveitem* directive = find_plain_directive(name)) {
        emit_message(msg::handling_switch, "$" + name);
        directive->handler(scanner);
    } else {
        scanner.ignored_directives.push_back(name);
        emit_message(msg::illegal_directive, "$" + name);
    }
}

} // namespace

const tdirectiveitem* find_conditional_directive(std::string_view name)
{
    return find_in(conditional_directives(), name);
}

void handle_directive(tscannerfile& scanner)
{
    scanner.store_token_position();
    scanner.read_char();
    std::string name = scanner.read_identifier();
    if (name.empty()) {
        emit_message(msg::illegal_switch, "$");
        return;
    }

    // Letters come first: {$H ON} is unknown, but that must not make a later {$H+} an ignored directive.
    name = apply_switch_letters(scanner, std::move(name));
    // The comment is left open here; skip_comment skips the rest of it.
    if (name.empty())
        return;
    const auto& ignored = scanner.ignored_directives;
    if (std::find(ignored.begin(), ignored.end(), name) == ignored.end())
        run_directive(scanner, name);

    // A handler that used read_directive_text has already consumed the closing delimiter, and
    // reading again would swallow program text. After a skip, the open comment is that of the last
    // conditional directive found, not the one that started here.
    if (scanner.comment_nesting > 0)
        scanner.read_comment_text();
}

// The result lets a handler drop the setting after the message.
bool require_open_module_header()
{
    if (!active_module->module_header_open)
        emit_message(msg::misplaced_global_switch);
    return active_module->module_header_open;
}

std::string read_directive_word(tscannerfile& scanner)
{
    scanner.skip_whitespace();
    return scanner.read_identifier();
}

// Consumes the closing delimiter too, so a handler can read nothing more of the directive
// afterwards.
std::string read_directive_text(tscannerfile& scanner)
{
    scanner.skip_whitespace();
    return scanner.read_comment_text();
}
