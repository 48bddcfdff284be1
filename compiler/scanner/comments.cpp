// Comments, and the text of the directives that are written as comments.
#include "scanner/scanner.h"

#include "base/messages.h"
#include "base/scoped_value.h"
#include "scanner/characters.h"
#include "scanner/directives/dispatcher.h"

namespace {

// Skips comments and collects the text of directives, sharing comment_style and comment_nesting as
// state. skip_comment opens a comment, lets handle_directive act on a leading '$', then skips
// whatever is still open; if a directive reader has already closed the comment, nesting is 0 and
// the curly and parenthesis loops do nothing. Those loops step with read_char_in_comment, which
// deals with line ends and the end of input. Nesting counts real levels only under
// df_nested_comments; otherwise opening sets it to 1 and closing to 0.
void skip_rest_of_curly_comment(tscannerfile& scanner)
{
    for (; scanner.comment_nesting > 0; scanner.read_char_in_comment()) {
        if (current_char == '{')
            scanner.open_comment_level();
        else if (current_char == '}')
            scanner.close_comment_level();
    }
}

// An inner "(*" opens a level only once the character behind it is known, because "(*)" closes one.
void skip_rest_of_paren_comment(tscannerfile& scanner)
{
    // What stood just before the current character. It starts as other because the '*' that opened
    // the comment is already behind, so a ')' right after it closes nothing.
    enum { other, star, paren, paren_star } seen = other;
    for (; scanner.comment_nesting > 0; scanner.read_char_in_comment()) {
        if (current_char == '*') {
            seen = seen == paren ? paren_star : star;
            continue;
        }
        if (current_char == ')' && (seen == star || seen == paren_star))
            scanner.close_comment_level();
        else if (seen == paren_star)
            scanner.open_comment_level();
        seen = current_char == '(' ? paren : other;
    }
}

void skip_rest_of_line_comment(tscannerfile& scanner)
{
    if (current_char == '$')
        emit_message(msg::switch_in_line_comment);
    // The comment ends with its file, also when the last line of that has no line end.
    while (!is_line_end(current_char) && current_char != end_of_input)
        if (!scanner.read_char_in_same_text())
            break;
    // The line end itself stays unread for the caller.
    scanner.close_comment_level();
}

// A sign directly behind the name is returned but not consumed. After a blank a word is read
// instead, and any word but ON, OFF and DEFAULT gives ' ', which the callers report.
char read_toggle(tscannerfile& scanner)
{
    if (current_char != ' ')
        return static_cast<char>(current_char);
    scanner.skip_whitespace();
    const std::string& word = scanner.read_identifier();
    if (word == "ON")
        return '+';
    if (word == "OFF")
        return '-';
    return word == "DEFAULT" ? '*' : ' ';
}

} // namespace

void tscannerfile::open_comment(CommentStyle style)
{
    comment_style = style;
    open_comment_level();
}

void tscannerfile::skip_comment(CommentStyle style)
{
    open_comment(style);
    if (current_char == '$' && style != comment_line)
        handle_directive(*this);
    skip_rest_of_comment();
}

void tscannerfile::skip_rest_of_comment()
{
    switch (comment_style) {
    case comment_none: break;
    case comment_curly: skip_rest_of_curly_comment(*this); break;
    case comment_paren: skip_rest_of_paren_comment(*this); break;
    case comment_line: skip_rest_of_line_comment(*this); break;
    }
    comment_style = comment_none;
}

void tscannerfile::read_char_in_comment()
{
    // The test is on the character being left, so a line end is handled once, before the next
    // line's first character is read.
    if (is_line_end(current_char))
        handle_line_end();
    else if (current_char == end_of_input)
        end_of_file_in_comment();
    read_char();
}

void tscannerfile::open_comment_level()
{
    comment_nesting = active_settings.has(df_nested_comments) ? comment_nesting + 1 : 1;
    if (comment_nesting > 1) {
        // store_token_position moves the active position for the message only; the old one comes
        // back at the end of the block.
        scoped_value position(active_file_position);
        store_token_position();
        emit_message(msg::comment_level, comment_nesting);
    }
}

void tscannerfile::close_comment_level()
{
    // In "{ a { b }" the '}' takes nesting from 2 to 1 when comments nest; when they do not, it
    // ends the comment outright.
    comment_nesting = active_settings.has(df_nested_comments) ? comment_nesting - 1 : 0;
}

bool tscannerfile::at_directive_end() const
{
    return comment_style == comment_paren ? current_char == '*' && peek_char() == ')' : current_char == '}';
}

// Returns with the last character of the closing delimiter still current, which read_comment_text
// then steps over. Braces and line ends are dropped from the text, and what exceeds
// max_token_length is read but not kept.
std::string tscannerfile::read_comment_text_to_delimiter()
{
    std::string text;
    for (;; read_char_in_comment()) {
        if (at_directive_end()) {
            if (comment_style == comment_paren)
                read_char();
            close_comment_level();
            if (comment_nesting <= 0)
                return text;
        } else if (current_char == '{' && comment_style == comment_curly) {
            open_comment_level();
        } else if (current_char != '{' && current_char != '}' && !is_line_end(current_char) &&
                   text.size() < max_token_length) {
            text += static_cast<char>(current_char);
        }
    }
}

std::string tscannerfile::read_comment_text()
{
    std::string text = read_comment_text_to_delimiter();
    read_char();
    return text;
}

// A wrong toggle is reported but still returned, so callers must test the result themselves.
char tscannerfile::read_state()
{
    const char state = read_toggle(*this);
    if (state != '+' && state != '-')
        emit_message(msg::wrong_switch_toggle);
    return state;
}

char tscannerfile::read_state_with_default()
{
    const char state = read_toggle(*this);
    if (state != '+' && state != '-' && state != '*')
        emit_message(msg::wrong_switch_toggle_default);
    return state;
}
