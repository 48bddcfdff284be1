// The reader of message files. Texts point into their source, which lives for the run.
#include "base/messages/catalogue.h"

#include "base/arena.h"
#include "base/host/file.h"
#include "base/host/system.h"
#include "base/messages/builtin_catalogue.h"
#include "base/text/text.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr size_t number_length = 5;

// Each class has room for this many numbers, from index 0 (class 1 holds 01000 to 01023). A text whose number lies
// beyond its class's room, or in no class, is read but never found.
constexpr std::array<int, 20> class_sizes = {24, 86, 240, 83, 63, 50, 108, 22, 135, 61, 42, 1, 1, 1, 1, 1, 1, 1, 1, 1};

bool is_catalogue_number(int number)
{
    const int message_class = number / 1000;
    return message_class >= 1 && message_class <= static_cast<int>(class_sizes.size()) &&
           number % 1000 < class_sizes[message_class - 1];
}

class MessageFileReader {
public:
    MessageFileReader(std::string_view source, std::string_view name) : lines(split_lines(source)), name(name) {}

    bool read()
    {
        while (line_number < lines.size()) {
            const std::string_view line = lines[line_number++];
            if (!line.empty() && line.find_first_of("#%;") != 0)
                read_message(line);
        }
        return !failed;
    }

    std::vector<std::pair<int, std::string_view>> messages;

private:
    void read_message(std::string_view line)
    {
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return report("no = found");
        line.remove_prefix(equals + 1);

        const std::string_view digits(line.begin(), std::find_if_not(line.begin(), line.end(), is_decimal_digit));
        if (digits.empty())
            report("no number found");
        if (digits.size() != number_length)
            report("number length is not 5");

        const std::string_view text = line.substr(std::min(digits.size() + 1, line.size()));
        messages.emplace_back(parse_int32(digits).value_or(0), text.starts_with('[') ? read_long_text() : text);
    }

    std::string_view read_long_text()
    {
        const size_t first = line_number;
        while (line_number < lines.size())
            if (lines[line_number++] == "]")
                return line_number - 1 == first ? ""
                                                : std::string_view(lines[first].begin(), lines[line_number - 2].end());
        report("still in multiline mode");
        return {};
    }

    void report(std::string_view error)
    {
        write_console_line(
            concat_text({"*** KVR, file ", name, ", error in line ", std::to_string(line_number), ": ", error}));
        failed = true;
    }

    std::vector<std::string_view> lines;
    std::string_view name;
    size_t line_number = 0; ///< Of the line read last, from 1.
    bool failed = false;
};

} // namespace

bool tmessagecatalogue::install(std::string_view source, std::string_view source_name)
{
    MessageFileReader reader(source, source_name);
    if (!reader.read())
        return false;
    texts.reserve(reader.messages.size());
    for (const auto& [number, text] : reader.messages)
        if (is_catalogue_number(number))
            texts[number] = text;
    return true;
}

bool tmessagecatalogue::use_builtin_catalogue()
{
    texts.clear();
    return install(builtin_catalogue, "catalogue.msg");
}

bool tmessagecatalogue::load_catalogue_file(const std::string& name)
{
    const std::optional<std::string> contents = read_whole_file(name);
    if (!contents) {
        write_console_line("*** KVR, can not open message file " + name);
        return false;
    }
    return install(arena_copy(*contents), name);
}

std::optional<std::string_view> tmessagecatalogue::get_raw_message_text(msg number) const
{
    const auto found = texts.find(static_cast<int>(number));
    return found == texts.end() ? std::nullopt : std::optional(found->second);
}

std::string replace_placeholders(std::string_view text, MessageArguments arguments)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool is_placeholder = text[i] == '$' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9';
        if (!is_placeholder)
            result += text[i];
        else if (const size_t index = text[++i] - '1'; index < arguments.size())
            result += arguments.begin()[index].text;
    }
    return result;
}
