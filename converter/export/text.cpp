// Paths, names and times as text.
#include "export/text.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace {

// Cuts paths apart, formats text and times, and turns titles into identifiers. The path functions
// work on the characters alone, with '/' as the separator, and those that deal with extensions
// share extension_dot. Letters and digits are tested by ASCII ranges, so a byte outside ASCII is
// neither. The one shared state is current_clock, which set_clock swaps and time_stamp reads.
constexpr size_t longest_identifier = 260;

Clock current_clock = [] { return std::time(nullptr); };

bool is_upper(char c)
{
    return c >= 'A' && c <= 'Z';
}
bool is_lower(char c)
{
    return c >= 'a' && c <= 'z';
}
bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Where the dot of the extension stands, or the length of a path that has none.
size_t extension_dot(std::string_view path)
{
    // The last '.' or '/' decides: in "art.v2/level" it is the slash, so the folder's dot does not
    // start an extension.
    const size_t last = path.find_last_of("./");
    return last != path.npos && path[last] == '.' ? last : path.size();
}

} // namespace

std::string format_text(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The first pass only measures. It uses up the va_list, which must be started again for the
    // second.
    std::string text(std::vsnprintf(nullptr, 0, format, arguments), '\0');
    va_end(arguments);
    va_start(arguments, format);
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    return text;
}

std::string to_upper(std::string text)
{
    for (char& c : text)
        if (is_lower(c))
            c += 'A' - 'a';
    return text;
}

std::string to_lower(std::string text)
{
    for (char& c : text)
        if (is_upper(c))
            c += 'a' - 'A';
    return text;
}

std::string path_directory(std::string_view path)
{
    const size_t separator = path.rfind('/');
    return std::string(path.substr(0, separator == path.npos ? 0 : separator));
}

std::string path_file_name(std::string_view path)
{
    // Without a '/', npos + 1 wraps to 0 and the whole path is the name.
    return std::string(path.substr(path.rfind('/') + 1));
}

std::string path_title(std::string_view path)
{
    return path_file_name(path.substr(0, extension_dot(path)));
}

std::string path_extension(std::string_view path)
{
    const size_t dot = extension_dot(path);
    return dot == path.size() ? "" : std::string(path.substr(dot + 1));
}

std::string replace_extension(std::string_view path, std::string_view extension)
{
    std::string result(path.substr(0, extension_dot(path)));
    if (!extension.empty())
        result.append(".").append(extension);
    return result;
}

std::string make_identifier(std::string_view text)
{
    std::string name;
    // "2d-map" becomes "_d_map": a digit counts as leading while name is empty. Empty text stays
    // empty, which validate_names refuses.
    for (char c : text.substr(0, longest_identifier))
        name += is_upper(c) || is_lower(c) || (is_digit(c) && !name.empty()) ? c : '_';
    return name;
}

std::string time_stamp()
{
    const std::time_t now = current_clock();
    std::tm local{};
    localtime_r(&now, &local);
    char text[96];
    return {text, std::strftime(text, sizeof text, "%Y-%m-%d, %H:%M:%S", &local)};
}

Clock set_clock(Clock clock)
{
    return std::exchange(current_clock, clock);
}
