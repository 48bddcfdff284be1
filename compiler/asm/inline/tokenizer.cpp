/*
 * Splits the characters of an asm block into tokens for the parsing code. Control runs from
 * next_token through get_token to read_statement_start or read_operand_token, depending on
 * line_start, and from there to a reader for one sort of token. All of them share `ch`, which is
 * one character ahead: a reader finds the first character of its token there and leaves the first
 * one behind it. The token's text goes to asm_token_text and a register also to actual_register. A
 * reader that returns at_none makes next_token try again.
 */
#include "asm/inline/gnu_reader.h"

#include "asm/cpu/register_names.h"
#include "base/messages.h"
#include "base/text/text.h"
#include "scanner/scanner.h"

#include <charconv>

namespace {

// clang-format off
constexpr std::string_view asm_token_names[] = {
    "", "Label", "LLabel", "string", "integer", "float",
    ",", "(", ")", ":", ".", "+", "-", "*",
    ";",
    "identifier", "register", "opcode",
    "/", "$", "#", "{", "}", "[", "]",
    ".byte", ".word", ".long", ".quad", ".globl", ".align", ".balign", ".p2align", ".ascii", ".asciz",
    ".lcomm", ".comm", ".single", ".double", ".tfloat", ".data", ".text", ".init", ".fini",
    "END", "TYPE", "SIZEOF", "VMTOFFSET",
    "%", "<<", ">>", "!", "&", "|", "^", "@",
};
// clang-format on
static_assert(std::size(asm_token_names) == at_at_sign + 1);

// The token from `first` to `last` that is spelt like this in any case, or at_none.
tasmtoken find_token(std::string_view text, tasmtoken first, tasmtoken last)
{
    // The name table runs parallel to tasmtoken, so a token is its own index. The caller's range
    // keeps apart groups that must not match in its place, such as directives and keywords.
    for (int token = first; token <= last; ++token)
        if (equal_nocase(text, asm_token_names[token]))
            return static_cast<tasmtoken>(token);
    return at_none;
}

bool is_word_char(char c)
{
    return (upcase_char(c) >= 'A' && upcase_char(c) <= 'Z') || is_decimal_digit(c) || c == '_';
}

bool is_name_char(char c)
{
    // A "$" may continue a name but not begin one, because read_operand_token tests the first
    // character with is_word_char. "$5" is therefore at_dollar and a number.
    return is_word_char(c) || c == '$';
}

bool is_binary_digit(char c)
{
    return c == '0' || c == '1';
}

bool is_octal_digit(char c)
{
    return c >= '0' && c <= '7';
}

bool is_hex_digit(char c)
{
    return is_decimal_digit(c) || (upcase_char(c) >= 'A' && upcase_char(c) <= 'F');
}

struct Radix {
    int base;
    bool (*is_digit)(char);
    msg error;
};
constexpr Radix binary{2, is_binary_digit, msg::asm_bad_binary};
constexpr Radix octal{8, is_octal_digit, msg::asm_bad_octal};
constexpr Radix decimal{10, is_decimal_digit, msg::asm_bad_decimal};
constexpr Radix hexadecimal{16, is_hex_digit, msg::asm_bad_hexadecimal};

// All 32 bits may be used; the result is then negative.
int32_t convert_radix(std::string_view digits, const Radix& radix)
{
    uint32_t value = 0;
    // Fails on a value above 32 bits and on empty text, which "\x" without digits produces; the
    // value then stays 0. FFFFFFFF fits and comes out as -1.
    if (std::from_chars(digits.begin(), digits.end(), value, radix.base).ec != std::errc())
        emit_message(radix.error, digits);
    return static_cast<int32_t>(value);
}

// Cuts the character's code off the front of the text.
char take_character_code(std::string_view& text, size_t max_digits, const Radix& radix)
{
    size_t count = 0;
    // The limit matters when more digits follow: "\1012" is the code 101 octal, an "A", and then
    // an ordinary "2".
    while (count < max_digits && count < text.size() && radix.is_digit(text[count]))
        ++count;
    const int32_t code = convert_radix(text.substr(0, count), radix);
    text.remove_prefix(count);
    // Only the low byte survives, so "\777" (511) becomes 255.
    return static_cast<char>(code);
}

// Cuts what follows a backslash off the front of the text.
char take_escape(std::string_view& text)
{
    // The text must not be empty. An octal digit is already part of the number and so is not
    // removed first, unlike the "x" below.
    if (is_octal_digit(text.front()))
        return take_character_code(text, 3, octal);
    const char c = text.front();
    text.remove_prefix(1);
    switch (c) {
    case 'x': return take_character_code(text, 2, hexadecimal);
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case '"':
    case '\\': return c;
    default: emit_message(msg::asm_escape_ignored, c); return c;
    }
}

std::string unescape_string(std::string_view text)
{
    std::string result;
    while (!text.empty()) {
        const char c = text.front();
        text.remove_prefix(1);
        // A backslash at the very end has nothing to escape and stands for itself.
        result += c == '\\' && !text.empty() ? take_escape(text) : c;
    }
    return result;
}

} // namespace

void tattreader::consume_token(tasmtoken expected)
{
    if (asm_token != expected)
        emit_message(msg::token_expected, asm_token_names[expected], asm_token_names[asm_token]);
    next_token();
}

// Passes over text that has been reported as no token.
void tattreader::next_token()
{
    do
        get_token();
    while (asm_token == at_none);
}

bool tattreader::accept_token(tasmtoken token)
{
    if (asm_token != token)
        return false;
    next_token();
    return true;
}

void tattreader::consume_to_statement_end(SkipTarget target)
{
    // The token that ends the skip stays current, for the caller to consume. at_end stops both
    // kinds of skip, so an error cannot carry the reader past the end of the block.
    while (target == skip_to_operand_end ? !at_operand_end() : !at_statement_end())
        next_token();
}

tregcode tattreader::recognise_register(std::string_view word) const
{
    return find_register_by_std_name(lower_shortstring(word));
}

void tattreader::read_char()
{
    ch = active_scanner->read_asm_char();
}

void tattreader::read_while(bool (*belongs)(char))
{
    for (; belongs(ch); read_char())
        asm_token_text += ch;
}

void tattreader::get_token()
{
    // Saved before asm_token changes, because read_operand_token needs it to tell what a dot
    // means.
    prev_token = asm_token;
    asm_token_text.clear();
    while (ch == ' ' || ch == '\t')
        read_char();
    const bool is_placeless = ch == '\n' || ch == ';' || ch == '{';
    if (!is_placeless)
        active_scanner->store_token_position();
    // An empty line or a stray ";" goes to the operand reader, which returns a separator and
    // leaves line_start set.
    asm_token = line_start && !is_placeless ? read_statement_start() : read_operand_token();
}

tasmtoken tattreader::read_statement_start()
{
    const auto end_label = [&](tasmtoken label) {
        read_char();
        // A statement may follow its label on the same line, so the next word is again read as a
        // label, directive or opcode.
        line_start = true;
        return label;
    };

    line_start = false;
    if (ch == '.') {
        const tasmtoken directive = read_dotted_word();
        // The colon makes the difference: ".L1:" places a label, while ".L1" alone is no
        // statement.
        if (ch == ':' && is_local_label(asm_token_text))
            return end_label(at_local_label);
        if (directive != at_none)
            return directive;
        emit_message(msg::asm_not_directive_or_local_symbol, asm_token_text);
    }
    read_while(is_word_char);
    // Decided before opcodes are looked up, so a label may be spelt like an opcode.
    if (ch == ':')
        return end_label(at_label);
    if (recognise_opcode(upper_shortstring(asm_token_text)))
        return at_opcode;
    if (equal_nocase(asm_token_text, asm_token_names[at_end]))
        return at_end;
    emit_message(msg::asm_unknown_opcode, asm_token_text);
    // line_start is already false, so the rest of the line is read as operands.
    return at_none;
}

tasmtoken tattreader::read_operand_token()
{
    // Has to come before the test for a word, since is_word_char accepts digits too.
    if (is_decimal_digit(ch))
        return read_number();
    if (is_word_char(ch))
        return read_identifier();
    if (ch == '"' || ch == '\'')
        return read_string();
    // After ")" or a name the dot starts a field part and becomes at_dot below. Elsewhere it
    // begins a directive or a name such as .L1, which is returned as an identifier.
    if (ch == '.' && prev_token != at_right_paren && prev_token != at_identifier) {
        const tasmtoken directive = read_dotted_word();
        return directive != at_none ? directive : at_identifier;
    }

    const char first = ch == '\n' ? ';' : ch;
    const bool is_shift = first == '<' || first == '>'; // one character is as good as two
    // A shift sign is doubled for the search, so "<" and "<<" both match the table's "<<"; the
    // second character is skipped below if it is there.
    const tasmtoken token = find_token(std::string(is_shift ? 2 : 1, first), at_comma, at_at_sign);
    if (token == at_none)
        active_scanner->report_illegal_char(ch);
    read_char();
    if (is_shift && ch == first)
        read_char();
    // Only ever sets the flag: a "{" at the start of a line leaves it standing.
    line_start |= token == at_separator;
    return token;
}

// Returns the directive that the word spells, or at_none.
tasmtoken tattreader::read_dotted_word()
{
    // The dot stays in the text, and the case is kept because is_local_label wants a capital L.
    asm_token_text = ch;
    read_char();
    read_while(is_name_char);
    return find_token(asm_token_text, at_byte, at_fini);
}

tasmtoken tattreader::read_identifier()
{
    read_while(is_name_char);
    upper_shortstring_in_place(asm_token_text);
    if (const tasmtoken keyword = find_token(asm_token_text, at_end, at_vmtoffset); keyword != at_none)
        return keyword;
    // Registers are tried before any symbol, so a variable spelt like a register cannot be named
    // here.
    if (const tregcode reg = recognise_register(asm_token_text); reg != reg_none) {
        actual_register = reg;
        return at_register;
    }
    // For a used unit the dot and the next word join the token, giving one qualified name. For a
    // record variable the dot is left over and comes next as at_dot.
    if (ch == '.' && search_used_unit(asm_token_text)) {
        asm_token_text += ch;
        read_char();
        read_while(is_name_char);
        upper_shortstring_in_place(asm_token_text);
    }
    return at_identifier;
}

// The token's text becomes the value in decimal.
tasmtoken tattreader::read_number()
{
    const Radix* radix = &decimal;
    if (ch == '0') {
        // The zero is kept as a digit, so that a plain "0" is a valid octal number. 0x1F ends up
        // as "31", 0b101 as "5" and 017 as "15".
        asm_token_text = ch;
        read_char();
        const char letter = upcase_char(ch);
        if (letter == 'D')
            return read_float();
        radix = letter == 'X' ? &hexadecimal : letter == 'B' ? &binary : &octal;
        if (radix != &octal)
            read_char();
    }
    read_while(radix->is_digit);
    asm_token_text = std::to_string(convert_radix(asm_token_text, *radix));
    return at_integer;
}

// 0d-1.5e3; the "d" is current.
tasmtoken tattreader::read_float()
{
    enum DigitRun : uint8_t { digits_signed, digits_unsigned }; // only the fraction has no sign
    const auto take_char_then_digits = [&](DigitRun run) {
        read_char();
        if (run == digits_signed && (ch == '+' || ch == '-')) {
            asm_token_text += ch;
            read_char();
        }
        read_while(is_decimal_digit);
    };

    // Drops the leading zero. From 0d-1.5e3 the steps below collect "-1", ".", "5", "e" and "3",
    // so the text is "-1.5e3".
    asm_token_text.clear();
    take_char_then_digits(digits_signed);
    asm_token_text += ch;
    if (ch != '.') {
        // The character that should have been the dot is already in the text, and a line end there
        // would spoil the message. It also remains in `ch`, so the separator is still found.
        emit_message(msg::asm_invalid_float_constant, trim_characters(asm_token_text, "\n"));
        return at_none;
    }
    take_char_then_digits(digits_unsigned);
    if (upcase_char(ch) == 'E') {
        asm_token_text += ch;
        take_char_then_digits(digits_signed);
    }
    return at_float;
}

tasmtoken tattreader::read_string()
{
    const char quote = ch;
    std::string text;
    // Switched on before the first character of the string is fetched and off before the one
    // behind the closing quote, so that exactly the string is read raw.
    active_scanner->asm_raw_chars = true;
    bool escaped = false;
    for (read_char(); escaped || ch != quote; read_char()) {
        if (ch == '\n' || ch == '\r' || ch == end_of_input)
            emit_message(msg::string_exceeds_line);
        text += ch;
        // In "a\"b" the inner quote follows a backslash and does not end the string. A second
        // backslash cancels the first, so "\\" ends at its last quote.
        escaped = !escaped && ch == '\\';
    }
    active_scanner->asm_raw_chars = false;
    read_char();
    // Escapes are decoded only now, since the loop needs the backslashes to find the end.
    asm_token_text = unescape_string(text);
    return at_string;
}
