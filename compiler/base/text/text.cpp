// Text utilities.
#include "base/text/text.h"

#include <algorithm>
#include <charconv>

namespace {

bool contains(std::string_view characters, char c)
{
    return characters.find(c) != std::string_view::npos;
}

struct QuotedText {
    std::string contents;
    size_t length; ///< With the quotes.
};

/// What stands between the first character and its next single occurrence; a doubled one stands for itself.
std::optional<QuotedText> read_quoted(std::string_view text)
{
    const char quote = text.front();
    std::string contents;
    for (size_t i = 1; i < text.size(); ++i) {
        // At a quote, i moves on to the next character. If that is no second quote, i is already
        // the length with both quotes; otherwise one quote is added below. So 'it''s' gives it's
        // with length 7.
        if (text[i] == quote && (++i == text.size() || text[i] != quote))
            return QuotedText{std::move(contents), i};
        contents += text[i];
    }
    // The closing quote is missing.
    return std::nullopt;
}

} // namespace

void upper_shortstring_in_place(std::string& text)
{
    for (char& c : text)
        c = upcase_char(c);
}

std::string upper_shortstring(std::string_view text)
{
    std::string result(text);
    upper_shortstring_in_place(result);
    return result;
}

std::string lower_shortstring(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = lowcase_char(c);
    return result;
}

bool equal_nocase(std::string_view a, std::string_view b)
{
    // The size test rejects unequal lengths early, and makes starts_with_nocase false when the
    // text is shorter than the start.
    return a.size() == b.size() && compare_shortstrings_nocase(a, b) == 0;
}

int compare_shortstrings_nocase(std::string_view a, std::string_view b)
{
    // Comparing as unsigned bytes puts codes above 127 after ASCII. Letters count as upper case,
    // so "_" sorts after both "A" and "a".
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (const int difference = static_cast<uint8_t>(upcase_char(a[i])) - static_cast<uint8_t>(upcase_char(b[i])))
            return difference;
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

int compare_byte_strings(std::string_view a, std::string_view b)
{
    return std::clamp(a.compare(b), -1, 1);
}

std::string_view trim_characters(std::string_view text, std::string_view characters)
{
    const size_t first = text.find_first_not_of(characters);
    // Nothing but trimmed characters, or an empty text.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(characters) + 1 - first);
}

std::string make_spaces(int count)
{
    // A negative count gives no blanks, so pad_with_spaces returns a text wider than its width
    // unchanged.
    return std::string(std::max(count, 0), ' ');
}

std::string pad_with_spaces(std::string_view text, int width)
{
    return std::string(text) + make_spaces(width - static_cast<int>(text.size()));
}

std::string concat_text(std::initializer_list<std::string_view> pieces)
{
    size_t length = 0;
    for (std::string_view piece : pieces)
        length += piece.size();
    std::string result;
    result.reserve(length);
    for (std::string_view piece : pieces)
        result += piece;
    return result;
}

std::vector<std::string_view> split_text(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    for (size_t end; (end = text.find(separator)) != std::string_view::npos; text.remove_prefix(end + 1))
        pieces.push_back(text.substr(0, end));
    // The rest after the last separator is always a piece, so the result is never empty: "a,,b"
    // gives "a", "" and "b", and an empty text gives one empty piece.
    pieces.push_back(text);
    return pieces;
}

std::vector<std::string_view> split_lines(std::string_view text)
{
    std::vector<std::string_view> lines = split_text(text, '\n');
    // A line feed at the end closes the last line and does not start another. Only one empty piece
    // goes, so "a\n\n" still has an empty second line, while an empty text has no lines.
    if (lines.back().empty())
        lines.pop_back();
    for (std::string_view& line : lines)
        if (line.ends_with('\r'))
            line.remove_suffix(1);
    return lines;
}

std::string get_next_token(std::string& text, char separator)
{
    text = trim_blanks(text);
    // This value stays in force when an opening quote has no partner; the whole remaining text is
    // then the token.
    size_t end = std::string::npos;
    if (!text.starts_with('"') && !text.starts_with('\''))
        end = text.find(separator);
    else if (auto quoted = read_quoted(text)) {
        // The length counts the quotes and both halves of doubled ones, so it can exceed the size
        // of the contents by more than two.
        text.erase(0, quoted->length);
        return std::move(quoted->contents);
    }
    std::string token = text.substr(0, end);
    // One more than the token, to take the separator along; erase stops at the end of the text
    // when there was none.
    text.erase(0, token.size() + 1);
    return token;
}

bool dequote_string(std::string& text)
{
    auto quoted = text.starts_with('\'') ? read_quoted(text) : std::nullopt;
    if (quoted)
        text = std::move(quoted->contents);
    return quoted.has_value();
}

void replace_all_nocase(std::string& text, std::string_view pattern, std::string_view replacement)
{
    // An empty pattern would match everywhere without shortening the text, and fill_template would
    // never end.
    if (!pattern.empty())
        text = fill_template(text, {{pattern, replacement}});
}

std::string fill_template(std::string_view text, std::initializer_list<MacroText> macros)
{
    std::string result;
    while (!text.empty()) {
        // The first match in the list wins, not the longest, so a name that begins another must be
        // listed after it. No name may be empty.
        const MacroText* macro = std::find_if(macros.begin(), macros.end(), [&](const MacroText& candidate) {
            return starts_with_nocase(text, candidate.name);
        });
        const bool found = macro != macros.end();
        result += found ? macro->value : text.substr(0, 1);
        text.remove_prefix(found ? macro->name.size() : 1);
    }
    return result;
}

bool match_wildcard(std::string_view pattern, std::string_view name)
{
    size_t in_name = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A final "*" takes whatever is left, even nothing. Past this point a "*" has a character
        // after it, which the search below relies on.
        if (pattern.substr(i) == "*")
            return true;
        if (in_name == name.size())
            return false;
        // Skips at least one character, then goes to the next occurrence of the character after
        // the "*". For "a*c" and "abbc" it moves from 1 to 3, where "c" matches. Without an
        // occurrence it goes to the end of the name, and the next round fails.
        if (pattern[i] == '*')
            in_name = std::min(name.find(pattern[i + 1], in_name + 1), name.size());
        else if (pattern[i] == '?' || name[in_name] == '?' || pattern[i] == name[in_name])
            ++in_name;
        else
            return false;
    }
    return in_name == name.size();
}

std::string escape_chars_backslash(std::string_view text, std::string_view characters)
{
    std::string result;
    for (char c : text) {
        if (contains(characters, c)) {
            result += '\\';
            // Line ends change to letters only when they are among the characters to escape.
            c = c == '\n' ? 'n' : c == '\r' ? 'r' : c;
        }
        result += c;
    }
    return result;
}

namespace {

// The length of the UTF-8 character that starts at `text[at]`, or 0 when none does.
size_t utf8_length_at(std::string_view text, size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    // C0 and C1 could only start overlong forms, and F5 and above lie beyond U+10FFFF, so they are
    // no lead bytes; neither are the continuation bytes 80 to BF.
    const size_t length = lead >= 0xF0 && lead <= 0xF4  ? 4
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xC2 && lead < 0xE0 ? 2
                                                        : 0;
    // This must come before the loop, which reads all the bytes of the sequence.
    if (length == 0 || at + length > text.size())
        return 0;
    for (size_t i = at + 1; i < at + length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    // Overlong forms, surrogates and code points beyond U+10FFFF.
    const uint8_t second = byte(at + 1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second >= 0x90))
        return 0;
    return length;
}

} // namespace

std::string printable_text(std::string_view text)
{
    std::string result;
    for (size_t at = 0; at < text.size();) {
        const auto c = static_cast<uint8_t>(text[at]);
        if (c >= 0x20 && c < 0x7F) {
            result += static_cast<char>(c);
            ++at;
        } else if (const size_t length = c >= 0x80 ? utf8_length_at(text, at) : 0) {
            result.append(text.substr(at, length));
            at += length;
        } else {
            // Only this one byte is consumed, so a valid character right after a broken sequence
            // is still recognized.
            result += "\\x" + hex_string(c, 2);
            ++at;
        }
    }
    return result;
}

std::string escape_chars_octal(std::string_view text, std::string_view characters)
{
    std::string result;
    for (char c : text) {
        if (!contains(characters, c)) {
            result += c;
            continue;
        }
        // Never a fourth digit: an assembler would take it for the next character.
        result += '\\';
        // Three digits of three bits each, the highest first: a line feed, code 10, becomes \012.
        for (int shift : {6, 3, 0})
            result += static_cast<char>('0' + (static_cast<uint8_t>(c) >> shift & 7));
    }
    return result;
}

std::string quote_if_needed(std::string_view text)
{
    constexpr std::string_view quote_trigger_chars = " \"!#$%&'()*@^`{}~";
    const bool needed = std::any_of(text.begin(), text.end(), [&](char c) {
        // Bytes beyond ASCII call for quotes as well. An empty text does not and stays empty.
        return static_cast<uint8_t>(c) >= 128 || contains(quote_trigger_chars, c);
    });
    return needed ? '"' + escape_chars_backslash(text, "\"") + '"' : std::string(text);
}

std::string group_thousands(int64_t number)
{
    std::string result = std::to_string(number);
    // Keeps a separator from following the sign: -123 stays as it is.
    const int first_digit = number < 0 ? 1 : 0;
    // Going from right to left, an insertion does not shift the places still to come: 1234567 gets
    // its points at 4 and then at 1.
    for (int place = static_cast<int>(result.size()) - 3; place > first_digit; place -= 3)
        result.insert(place, 1, '.');
    return result;
}

std::string hex_string(uint64_t number, int min_digits)
{
    std::string result;
    // Digits come out lowest first and are reversed below. The minimum never cuts a number short,
    // and the default of 1 makes zero "0".
    for (; number != 0 || min_digits > 0; number /= 16, --min_digits)
        result += "0123456789ABCDEF"[number % 16];
    std::reverse(result.begin(), result.end());
    return result;
}

bool is_hex_string(std::string_view text)
{
    // True for an empty text as well.
    return text.find_first_not_of("0123456789ABCDEFabcdef") == std::string_view::npos;
}

// The digits must have been checked with is_hex_string. Beyond eight digits the highest ones are
// lost, as the value wraps at 32 bits.
uint32_t hex_to_int(std::string_view text)
{
    uint32_t value = 0;
    for (char c : text)
        value = value * 16 + (is_decimal_digit(c) ? c - '0' : upcase_char(c) - 'A' + 10);
    return value;
}

std::optional<int32_t> parse_int32(std::string_view text)
{
    // std::from_chars takes a minus but no plus. Asking for a digit after the plus keeps "+-5"
    // from being read as -5.
    if (text.size() > 1 && text[0] == '+' && is_decimal_digit(text[1]))
        text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping early counts as malformed, so "12x" and "12 " give nothing.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}
