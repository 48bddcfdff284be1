// From characters to tokens: words, numbers and punctuation. String literals are in literals.cpp.
#include "scanner/scanner.h"

#include "base/messages.h"
#include "scanner/characters.h"
#include "scanner/directives/conditionals.h"
#include "scanner/keywords.h"
#include "scanner/number_text.h"
#include "scanner/switches.h"

#include <algorithm>
#include <utility>

namespace {

// Builds the parser's next token in cur_token, cur_keyword and token_text. read_token takes it
// from a replay, from pending_token or from scan_token, which skips blanks and comments and
// chooses a routine by the first character. When a comment or macro name stood in place of a
// token, scan_token returns false and read_token scans again. The routines leave current_char on
// the first character they did not use, which the next one relies on. The assembler reader at the
// end bypasses tokens and hands out single characters.
void append_to_token_text(unsigned char character)
{
    // Characters beyond the limit are dropped while the callers go on reading, so an overlong
    // number is still consumed as one token.
    if (token_text.size() < max_token_length)
        token_text += static_cast<char>(character);
}

/// False when the digits run to the end of the text that holds them.
bool append_digits(tscannerfile& scanner, int base)
{
    while (digit_value(current_char) < base) {
        append_to_token_text(current_char);
        // A number does not continue into the outer text: if a macro's text ends in 12 and a 3
        // follows the macro's name, the token is 12, not 123.
        if (!scanner.read_char_in_same_text())
            return false;
    }
    return true;
}

void append_exponent(tscannerfile& scanner)
{
    append_to_token_text('E');
    const bool same_text = scanner.read_char_in_same_text();
    if (same_text && (current_char == '+' || current_char == '-')) {
        append_to_token_text(current_char);
        if (!scanner.read_char_in_same_text())
            scanner.report_illegal_char(current_char);
    }
    // An exponent needs at least one digit in the same text. "1e-5" gives the text "1E-5", while
    // "1e-;" is reported at the semicolon.
    if (!same_text || !is_decimal_digit(current_char))
        scanner.report_illegal_char(current_char);
    append_digits(scanner, 10);
}

bool is_reading_type()
{
    return parser_block_kind == blk_type || parser_block_kind == blk_specialize;
}

// Elsewhere a caret starts a control character such as ^M.
bool is_caret_an_operator_after(ttokenkind previous)
{
    // After something that can be a value, as in `p^`, the caret is a dereference. After := it
    // opens a literal, unless a type is being read, where `^T` is a pointer type.
    switch (previous) {
    case tk_id:
    case tk_nil:
    case tk_operator:
    case tk_rparen:
    case tk_rbracket:
    case tk_caret: return true;
    default: return is_reading_type();
    }
}

} // namespace

void tscannerfile::read_token(bool record)
{
    apply_pending_local_switches();
    // Recording comes before anything below replaces cur_token, since it is the outgoing token
    // that is stored.
    if (record && record_buffer)
        record_token();

    // A replay goes before a pending token, which stays untouched until the replay is over.
    if (is_replaying())
        replay_token();
    else if (pending_token != tk_none)
        cur_token = std::exchange(pending_token, tk_none);
    else
        while (!scan_token())
            apply_pending_local_switches();
    // scan_token needs this on the next call to tell a caret operator from a control character.
    previous_token = cur_token;
}

// False when a comment or the name of a macro was found in place of a token.
bool tscannerfile::scan_token()
{
    for (skip_whitespace(); accept_char('{'); skip_whitespace())
        skip_comment(comment_curly);
    // Stored after the blanks and comments, so that messages point at the token itself. If a
    // comment of another style follows, the repeated scan stores the position again.
    store_token_position();

    if (starts_identifier(current_char))
        return scan_word();

    cur_keyword = tk_noid;
    const bool own_dialect = active_settings.has(df_vlt);
    // '$' begins a number in every mode; other base prefixes do so only under df_vlt and otherwise
    // go on to the branches below.
    if (is_decimal_digit(current_char) || current_char == '$' || (own_dialect && number_base(current_char) != 10)) {
        scan_number();
    } else if (current_char == '\'' || current_char == '#' ||
               (current_char == '^' && !is_caret_an_operator_after(previous_token))) {
        scan_literal();
    } else if (current_char == end_of_input) {
        cur_token = tk_eof;
        check_preproc_stack(*this);
    } else {
        cur_token = scan_punctuation();
    }
    return cur_token != tk_none;
}

bool tscannerfile::scan_word()
{
    // Reading the word's last letter may leave the macro text in which it stands.
    const int macro_depth = inputs.back().macro_depth;
    cur_keyword = find_keyword(read_identifier());
    cur_token = cur_keyword == tk_id ? tk_id : token_of_keyword(cur_keyword);
    // Only a word that is still tk_id can name a macro, so a reserved word cannot be replaced by
    // one. The depth is the one noted before the word was read.
    return cur_token != tk_id || !active_settings.has(ms_macros) || !expand_macro(macro_depth);
}

void tscannerfile::scan_number()
{
    // Noted first, because read_number_text moves current_char past the number.
    const bool is_decimal = is_decimal_digit(current_char);
    read_number_text();
    cur_token = tk_intconst;
    // A number with a base prefix has no fraction or exponent. One that ended with its text must
    // not pick up a point from the outer text.
    if (!is_decimal || number_ended_with_text)
        return;

    if (current_char == '.' && peek_char() == 0) // the point ends its text, so it is a token of its own
        return;
    if (accept_char('.')) {
        // The point of "1..2" and of "(.1.)" belongs to the next token.
        if (current_char == '.' || current_char == ')') {
            // For "1..2" the first point is already consumed and the second is current. The
            // integer 1 is returned now, the next read_token delivers tk_pointpoint from
            // pending_token, and scanning resumes at the 2.
            pending_token = current_char == '.' ? tk_pointpoint : tk_rbracket;
            read_char();
            return;
        }
        // Digits after the point are optional: "1." followed by a blank is a real number.
        append_to_token_text('.');
        cur_token = tk_realnumber;
        if (!append_digits(*this, 10))
            return;
    }
    // An E that is the last character of its text is left alone and read as a word.
    if (upcase_char(current_char) == 'E' && peek_char() != 0) {
        append_exponent(*this);
        cur_token = tk_realnumber;
    }
}

// tk_none when the characters opened a comment, which has been skipped.
ttokenkind tscannerfile::scan_punctuation()
{
    // The setting is tested first, so without ms_c_operators the '=' is not consumed, and "+="
    // becomes tk_plus followed by tk_equal.
    const auto accept_c_assignment = [this] { return active_settings.has(ms_c_operators) && accept_char('='); };

    const unsigned char first = current_char;
    // From here on current_char is the second character, and each accept_char consumes one more
    // only if it matches. Longer operators must therefore be tried before the shorter one is
    // returned.
    read_char();
    switch (first) {
    case ';': return tk_semicolon;
    case ',': return tk_comma;
    case '=': return tk_equal;
    case '@': return tk_atsign;
    case '^': return tk_caret;
    case '[': return tk_lbracket;
    case ']': return tk_rbracket;
    case ')': return tk_rparen;
    case ':': return accept_char('=') ? tk_assignment : tk_colon;
    case '+': return accept_c_assignment() ? tk_plusasn : tk_plus;
    case '-': return accept_c_assignment() ? tk_minusasn : tk_minus;
    case '*':
        if (accept_c_assignment())
            return tk_starasn;
        return accept_char('*') ? tk_starstar : tk_star;
    case '/':
        if (accept_char('/')) {
            skip_comment(comment_line);
            return tk_none;
        }
        return accept_c_assignment() ? tk_slashasn : tk_slash;
    case '(':
        if (accept_char('*')) {
            skip_comment(comment_paren);
            return tk_none;
        }
        return accept_char('.') ? tk_lbracket : tk_lparen;
    case '.':
        if (accept_char('.'))
            return accept_char('.') ? tk_pointpointpoint : tk_pointpoint;
        return accept_char(')') ? tk_rbracket : tk_point;
    case '<':
        if (is_reading_type())
            return tk_lsharpbracket;
        if (accept_char('<'))
            return tk_op_shl;
        if (accept_char('='))
            return tk_lte;
        return accept_char('>') ? tk_unequal : tk_lt;
    case '>':
        // In a type each bracket is a token of its own, so the end of `A<B<C>>` closes two lists
        // instead of becoming tk_op_shr.
        if (is_reading_type())
            return tk_rsharpbracket;
        if (accept_char('<'))
            return tk_symdif;
        if (accept_char('='))
            return tk_gte;
        return accept_char('>') ? tk_op_shr : tk_gt;
    case '&':
    case '|':
        if (active_settings.has(df_mac))
            return first == '&' ? tk_ampersand : tk_pipe;
        [[fallthrough]];
    default: report_illegal_char(first);
    }
}

// Every word of the source passes here, so both spellings are written once, straight from the text.
const std::string& tscannerfile::read_identifier()
{
    // No identifier here: the caller gets an empty text and current_char does not move.
    if (!continues_identifier(current_char)) {
        token_text_as_written.clear();
        token_text.clear();
        return token_text;
    }
    // The word's first character is already in current_char, so `rest` starts at its second.
    const char* const rest = input_cursor;
    const char* end = rest;
    while (continues_identifier(*end))
        ++end;
    // The outer 1 counts current_char. For "begin", `rest` holds 4 letters and the length is 5;
    // for a word of 300 letters it is min(299, 254) + 1 = 255, and the message below is given.
    const size_t length = std::min<size_t>(end - rest, max_token_length - 1) + 1;
    if (static_cast<size_t>(end - rest) >= max_token_length)
        emit_message(msg::identifier_cut, max_token_length);
    token_text_as_written.resize(length);
    token_text.resize(length);
    // A store of a char may alias anything, so each string's buffer is held here: else every character reloads it.
    char* const as_written = token_text_as_written.data();
    char* const upper = token_text.data();
    as_written[0] = static_cast<char>(current_char);
    upper[0] = upcase_char(static_cast<char>(current_char));
    for (size_t index = 1; index < length; ++index) {
        const char c = rest[index - 1];
        as_written[index] = c;
        upper[index] = upcase_char(c);
    }
    // The cursor skips the letters that were cut off as well, so they do not turn up as a second
    // token.
    input_cursor = end;
    read_char();
    return token_text;
}

const std::string& tscannerfile::read_number_text()
{
    token_text.clear();
    const int base = number_base(current_char);
    number_ended_with_text = false;
    if (base != 10) {
        // The prefix stays in the text, as in "$1F", so that whoever parses it can tell the base.
        // If the prefix is the last character of its text, the digits of the outer text are not
        // joined to it.
        append_to_token_text(current_char);
        number_ended_with_text = !read_char_in_same_text();
    }
    if (!number_ended_with_text)
        number_ended_with_text = !append_digits(*this, base);
    return token_text;
}

int32_t tscannerfile::read_number_value()
{
    // Text that does not parse as an integer, such as a missing number, gives 0.
    return static_cast<int32_t>(parse_pascal_integer(read_number_text()).value_or(0));
}

char tscannerfile::start_asm_char_reader()
{
    // The current character has not been handed out yet. Passing it through asm_pending_char lets
    // read_asm_char treat it like the others, so a comment or line end at the very start is
    // recognized.
    asm_pending_char = current_char;
    return read_asm_char();
}

char tscannerfile::read_asm_char()
{
    if (asm_pending_char != 0)
        current_char = std::exchange(asm_pending_char, 0);
    else
        read_char();
    if (asm_raw_chars)
        return static_cast<char>(current_char);

    // After a comment has been skipped, the character behind it is examined afresh, since it may
    // open another comment or end the line.
    for (;;) {
        const unsigned char character = current_char;
        switch (character) {
        case '\r':
        case '\n': handle_line_end(); return '\n';
        case end_of_input: end_of_file_in_comment();
        case '(':
        case '/':
            read_char();
            if (!accept_char(character == '(' ? '*' : '/')) {
                // One character was read too many. For "/b" the slash is returned now and the b is
                // kept for the next call, which runs it through this switch as well.
                asm_pending_char = current_char;
                return static_cast<char>(character);
            }
            skip_comment(character == '(' ? comment_paren : comment_line);
            break;
        case '{':
            // Braces enclose register lists here, so only a directive is taken for a comment.
            if (peek_char() != '$')
                return '{';
            // skip_comment expects to start behind the opening marker, here on the '$'.
            read_char();
            skip_comment(comment_curly);
            break;
        default: return static_cast<char>(character);
        }
    }
}
