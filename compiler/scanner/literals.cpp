// String and character literals. A literal is a run of quoted parts, #numbers and ^letters with nothing between
// them. It is collected as bytes until a character turns up that needs 16 bits, and as UTF-16 from then on.
#include "scanner/scanner.h"

#include "base/messages.h"
#include "base/text/code_pages.h"
#include "base/text/wide_string.h"
#include "scanner/characters.h"

namespace {

// Collects a literal in `token_text` or `token_text_wide`.
class LiteralBuilder {
public:
    LiteralBuilder() { token_text.clear(); }

    void add_byte(unsigned char byte)
    {
        if (is_wide) {
            token_text_wide += ansi_char_to_wide(static_cast<char>(byte));
        } else if (token_text.size() < max_token_length) {
            token_text += static_cast<char>(byte);
        } else if (!too_long) {
            too_long = true;
            emit_message(msg::string_constant_too_long);
        }
    }

    void add_unit(char16_t unit)
    {
        if (!is_wide) {
            is_wide = true;
            token_text_wide.clear();
            for (const char byte : token_text)
                add_byte(byte);
        }
        token_text_wide += unit;
    }

    ttokenkind token() const
    {
        if (is_wide)
            return token_text_wide.size() == 1 ? tk_cwchar : tk_cwstring;
        return token_text.size() == 1 ? tk_cchar : tk_cstring;
    }

private:
    bool is_wide = false;
    bool too_long = false;
};

enum QuotedChar : uint8_t { quoted_char, quoted_end, quoted_cut };

// Advances within a quoted text; at its end the character behind the closing apostrophe is current. A quoted text is
// cut where the file or macro text that holds it ends, as a line end would cut it, and a doubled apostrophe does not
// reach across that end either.
QuotedChar next_quoted_char(tscannerfile& scanner)
{
    const bool same_text = scanner.read_char_in_same_text();
    if (current_char == end_of_input)
        scanner.end_of_file_in_comment();
    if (!same_text || is_line_end(current_char))
        emit_message(msg::string_exceeds_line);
    if (!same_text)
        return quoted_cut;
    if (current_char != '\'')
        return quoted_char;
    return scanner.read_char_in_same_text() && current_char == '\'' ? quoted_char : quoted_end;
}

// Decodes the sequence that starts at the current character, and stops on its last byte.
void read_utf8_sequence(tscannerfile& scanner, LiteralBuilder& literal)
{
    if (current_char >= 0xF0) {
        emit_message(msg::utf8_code_too_large);
        return;
    }
    if (current_char < 0xC0) {
        emit_message(msg::malformed_utf8);
        return;
    }
    const int continuation_count = current_char >= 0xE0 ? 2 : 1;
    unsigned code = current_char & (0x3F >> continuation_count);
    for (int i = 0; i < continuation_count; ++i) {
        scanner.read_char();
        if ((current_char & 0xC0) != 0x80)
            emit_message(msg::malformed_utf8);
        code = code << 6 | (current_char & 0x3F);
    }
    literal.add_unit(static_cast<char16_t>(code));
}

/// False when the part was cut, which ends the literal.
bool read_quoted_part(tscannerfile& scanner, LiteralBuilder& literal)
{
    const bool is_utf8 = active_settings.source_code_page == utf8_code_page;
    for (QuotedChar next; (next = next_quoted_char(scanner)) != quoted_end;) {
        if (next == quoted_cut)
            return false;
        if (is_utf8 && current_char >= 0x80)
            read_utf8_sequence(scanner, literal);
        else
            literal.add_byte(current_char);
    }
    return true;
}

// The number of digits decides the width as much as the value does: #65 is a Char, #0065 a WideChar. False when the
// number ends with its text, which ends the literal.
bool read_char_number(tscannerfile& scanner, LiteralBuilder& literal)
{
    constexpr int max_length = 6;
    constexpr int max_byte_length = 3;

    const int prefix_length = scanner.accept_char('$') ? 1 : 0;
    const int base = prefix_length != 0 ? 16 : 10;
    int length = prefix_length;
    int value = 0;
    bool cut = false;
    while (!cut && length < max_length && digit_value(current_char) < base) {
        value = value * base + digit_value(current_char);
        ++length;
        cut = !scanner.read_char_in_same_text();
    }

    if (length == prefix_length || value > 0xFFFF)
        emit_message(msg::illegal_char_constant);
    else if (value <= 0xFF && length <= max_byte_length)
        literal.add_byte(static_cast<unsigned char>(value));
    else
        literal.add_unit(static_cast<char16_t>(value));
    return !cut;
}

void read_control_char(tscannerfile& scanner, LiteralBuilder& literal)
{
    const unsigned char code = upcase_char(current_char);
    literal.add_byte(code < 64 ? code + 64 : code - 64);
    scanner.read_char();
}

} // namespace

void tscannerfile::scan_literal()
{
    LiteralBuilder literal;
    for (;;) {
        if (current_char == '\'') {
            if (!read_quoted_part(*this, literal))
                break;
        } else if (accept_char('#')) {
            if (!read_char_number(*this, literal))
                break;
        } else if (accept_char('^')) {
            read_control_char(*this, literal);
        } else {
            break;
        }
    }
    cur_token = literal.token();
}

std::string tscannerfile::read_quoted_string()
{
    std::string text;
    if (current_char != '\'')
        return text;
    while (next_quoted_char(*this) == quoted_char)
        text += static_cast<char>(current_char);
    if (text.size() > max_token_length) {
        emit_message(msg::string_constant_too_long);
        text.resize(max_token_length);
    }
    return text;
}
