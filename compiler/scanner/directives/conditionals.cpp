// The stack of open conditionals, and the skipping of rejected text.
#include "scanner/directives/conditionals.h"

#include "base/files/input_file.h"
#include "base/messages.h"
#include "base/scoped_value.h"
#include "scanner/characters.h"
#include "scanner/directives/dispatcher.h"
#include "scanner/directives/expression.h"
#include "scanner/directives/macros.h"
#include "scanner/scanner.h"
#include "scanner/switches.h"

namespace {

// Decides which text is compiled, using scanner.preproc_stack with one entry per open conditional.
// push_conditional adds an entry, the ELSE and ELSEIF handlers rewrite the top one, and
// pop_conditional removes it. handle_conditional runs the first handler and then, while the top
// entry is rejected, searches for the next conditional directive and runs that too. An entry is
// accepted only if the text around it is, so looking at the top entry is enough to know whether
// text counts.
struct Condition {
    bool holds = false;
    std::string name; // What messages call it.
};
using ConditionReader = Condition (*)(tscannerfile&);

Condition read_ifdef(tscannerfile& scanner)
{
    const std::string name = read_directive_word(scanner);
    if (name.empty())
        emit_message(msg::conditional_evaluation_error);
    return {test_macro_defined(name), name};
}

Condition read_ifndef(tscannerfile& scanner)
{
    Condition result = read_ifdef(scanner);
    result.holds = !result.holds;
    return result;
}

Condition read_ifopt(tscannerfile& scanner)
{
    // Switch changes that are still pending must take effect first, or the test would see the old
    // state.
    apply_pending_local_switches();
    const std::string name = read_directive_word(scanner);
    if (name.size() > 1) {
        emit_message(msg::illegal_switch, name);
        return {false, name};
    }
    // read_state has already reported a bad toggle; the second message says that the condition as
    // a whole failed, and it counts as false.
    const char state = scanner.read_state();
    if (state != '+' && state != '-') {
        emit_message(msg::conditional_evaluation_error);
        return {false, name};
    }
    return {is_switch_on(name.empty() ? ' ' : name[0], state), name};
}

Condition read_if(tscannerfile& scanner)
{
    const PreprocessorValue value = evaluate_preproc_expression(scanner);
    require_preproc_type(value, {cte_boolean}, "IF or ELSEIF");
    // The value doubles as the name, so messages call this conditional "1" or "0".
    return {value.text != "0", value.text};
}

// Whether the text is compiled at a depth of so many conditionals.
bool is_accepted_at(const tscannerfile& scanner, size_t depth)
{
    return depth == 0 || scanner.preproc_stack[depth - 1].accepted;
}

bool is_accepted(const tscannerfile& scanner)
{
    return is_accepted_at(scanner, scanner.preproc_stack.size());
}

// Needs a non-empty stack: with no entry, size() - 1 would wrap around.
bool is_outer_text_accepted(const tscannerfile& scanner)
{
    return is_accepted_at(scanner, scanner.preproc_stack.size() - 1);
}

void note_branch(tscannerfile& scanner, msg trace)
{
    tpreprocstack& entry = scanner.preproc_stack.back();
    // The line is that of the latest branch, so an unclosed conditional is reported at its last
    // ELSE or ELSEIF rather than at its start.
    entry.current_line_number = scanner.current_line_number;
    emit_message(trace, entry.name, entry.accepted ? "accepted" : "rejected");
}

template <tpreproctype Kind, ConditionReader Read, msg Trace>
void push_conditional(tscannerfile& scanner)
{
    // Inside rejected text the condition is not read at all, so it can raise no errors there. The
    // entry is pushed all the same, to pair with its own ENDIF.
    Condition result = is_accepted(scanner) ? Read(scanner) : Condition{};
    scanner.preproc_stack.push_back({Kind, result.holds, std::move(result.name), 0});
    note_branch(scanner, Trace);
}

void handle_else(tscannerfile& scanner)
{
    if (scanner.preproc_stack.empty() || scanner.preproc_stack.back().cond_kind == cnd_else) {
        emit_message(msg::endif_without_if);
        return;
    }
    tpreprocstack& entry = scanner.preproc_stack.back();
    // The kind cnd_elseif means that an earlier branch was already taken, so ELSE is then rejected
    // even though the entry is currently not accepted.
    entry.accepted = !entry.accepted && entry.cond_kind != cnd_elseif && is_outer_text_accepted(scanner);
    entry.cond_kind = cnd_else;
    note_branch(scanner, msg::else_found);
}

void handle_elseif(tscannerfile& scanner)
{
    auto& stack = scanner.preproc_stack;
    if (stack.empty() || (stack.back().cond_kind != cnd_if && stack.back().cond_kind != cnd_elseif)) {
        emit_message(msg::endif_without_if);
        return;
    }
    // Once a branch has been taken, later conditions are not evaluated. With IF 1, ELSEIF 1, ELSE,
    // the ELSEIF turns the entry to rejected and cnd_elseif, and the ELSE sees that kind and stays
    // rejected.
    if (stack.back().accepted || stack.back().cond_kind == cnd_elseif) {
        stack.back().accepted = false;
        stack.back().cond_kind = cnd_elseif;
    } else if (is_outer_text_accepted(scanner)) {
        // A false condition leaves the kind as cnd_if, which keeps the following ELSEIF or ELSE
        // eligible.
        if (Condition result = read_if(scanner); result.holds)
            stack.back() = {cnd_elseif, true, std::move(result.name), 0};
    }
    note_branch(scanner, msg::else_found);
}

// Rejected text need not be Pascal, so a quoted text also ends with its line.
void skip_quoted_text(tscannerfile& scanner)
{
    // A doubled quote needs no special case: in 'a''b' the second quote ends one text and the
    // third starts another.
    while (!is_line_end(current_char) && !scanner.accept_char('\''))
        scanner.read_char_in_comment();
}

// Stops on the first character of a directive's name.
void skip_until_directive(tscannerfile& scanner)
{
    for (;;) {
        // Finishes a line comment opened below, or the remains of a directive that was found but
        // not wanted.
        scanner.skip_rest_of_comment();
        const unsigned char character = current_char;
        scanner.read_char_in_comment();
        if (character == '\'') {
            skip_quoted_text(scanner);
        } else if (character == '/' && scanner.accept_char('/')) {
            scanner.open_comment(comment_line);
        } else if (character == '{' || (character == '(' && scanner.accept_char('*'))) {
            scanner.open_comment(character == '{' ? comment_curly : comment_paren);
            // Returning with the comment still open lets the directive's handler read its argument
            // and find its end.
            if (scanner.accept_char('$'))
                return;
        }
    }
}

// The reference points into conditional_table, which has static storage, so it stays valid after
// the call.
const tdirectiveitem& skip_until_conditional(tscannerfile& scanner)
{
    scanner.store_token_position();
    emit_message(msg::skipping_until);
    for (;;) {
        skip_until_directive(scanner);
        if (const tdirectiveitem* directive = find_conditional_directive(scanner.read_identifier())) {
            scanner.store_token_position();
            emit_message(msg::handling_switch, "$" + token_text);
            return *directive;
        }
    }
}

constexpr auto handle_if = push_conditional<cnd_if, read_if, msg::if_found>;

// Entries without a mode serve both dialects. ENDIF, IFEND and ENDC share one handler, so each
// closes whichever conditional is on top.
constexpr tdirectiveitem conditional_table[] = {
    {"IFDEF", push_conditional<cnd_ifdef, read_ifdef, msg::ifdef_found>},
    {"IFNDEF", push_conditional<cnd_ifndef, read_ifndef, msg::ifndef_found>},
    {"IFOPT", push_conditional<cnd_ifopt, read_ifopt, msg::ifopt_found>, dm_normal},
    {"IF", handle_if},
    {"ELSE", handle_else},
    {"ELSEIF", handle_elseif},
    {"ENDIF", pop_conditional},
    {"IFEND", pop_conditional, dm_normal},
    {"IFC", handle_if, dm_mac},
    {"ELSEC", handle_else, dm_mac},
    {"ELIFC", handle_elseif, dm_mac},
    {"ENDC", pop_conditional, dm_mac},
};

} // namespace

DirectiveList conditional_directives()
{
    return conditional_table;
}

void handle_conditional(tscannerfile& scanner, const tdirectiveitem& directive)
{
    scoped_value position(active_file_position);
    scanner.store_token_position();
    directive.handler(scanner);
    // A nested IFDEF in rejected text pushes a rejected entry and its ENDIF pops it, so the loop
    // goes on until an ELSE, ELSEIF or ENDIF of the rejected level itself brings accepted text
    // back.
    while (!is_accepted(scanner))
        skip_until_conditional(scanner).handler(scanner);
}

void pop_conditional(tscannerfile& scanner)
{
    if (scanner.preproc_stack.empty()) {
        emit_message(msg::endif_without_if);
        return;
    }
    emit_message(msg::endif_found, scanner.preproc_stack.back().name);
    scanner.preproc_stack.pop_back();
}

void check_preproc_stack(tscannerfile& scanner)
{
    // Indexed by cond_kind, so the order must follow the enumerators of tpreproctype.
    constexpr std::string_view kind_names[] = {"$IFDEF", "$IFNDEF", "$IF", "$IFOPT", "$ELSE", "$ELSEIF"};
    while (!scanner.preproc_stack.empty()) {
        // Innermost first. The entry is used before pop_conditional removes it, after which the
        // reference would dangle.
        const tpreprocstack& entry = scanner.preproc_stack.back();
        emit_message(msg::endif_expected, kind_names[entry.cond_kind], entry.name, scanner.inputfile().name,
                     entry.current_line_number);
        pop_conditional(scanner);
    }
}
