// Source files and their numbering.
#include "base/files/input_file.h"

#include "base/files/file_names.h"
#include "base/files/search_path.h"
#include "base/hooks.h"
#include "base/host/file.h"

// The path keeps its final separator, so `path + name` gives back the full name wherever the file
// is read or asked for its time.
tinputfile::tinputfile(std::string_view full_name)
    : path(extract_file_path(full_name)), name(extract_file_name(full_name))
{
}

bool tinputfile::open_input()
{
    // A file that is already open costs nothing here. After a failed read `closed` stays true, so
    // the next call tries again.
    if (!closed)
        return true;
    std::optional<std::string> contents = read_contents();
    if (!contents)
        return false;
    text = std::move(*contents);
    closed = false;
    return true;
}

void tinputfile::close_input()
{
    // Swapping with a temporary gives the memory back, which clear() need not do. The line starts
    // are offsets into `text` and must go with it.
    std::string().swap(text);
    line_starts.clear();
    closed = true;
}

/// A line ends at a carriage return, a line feed, or one of each in either order.
void tinputfile::find_line_starts()
{
    line_starts.push_back(0);
    for (size_t end = text.find_first_of("\r\n"); end != std::string::npos; end = text.find_first_of("\r\n", end)) {
        // The two codes add up to 23 only for a pair of unlike line ends, so "\n\n" counts as two
        // lines. At the last character `text[end + 1]` is the string's terminating zero. "a\r\nb"
        // gives the starts 0 and 3.
        end += text[end] + text[end + 1] == '\r' + '\n' ? 2 : 1;
        // The end of the last line starts no other.
        if (end < text.size())
            line_starts.push_back(static_cast<uint32_t>(end));
    }
}

std::optional<std::string> tinputfile::get_line_text(int32_t line)
{
    constexpr size_t max_line_length = 255;
    if (!open_input())
        return std::nullopt;
    if (line_starts.empty())
        find_line_starts();
    if (line < 1 || static_cast<size_t>(line) > line_starts.size())
        return std::nullopt;
    const std::string_view rest = std::string_view(text).substr(line_starts[line - 1], max_line_length);
    // A zero byte is a blank to the scanner, and so it is here.
    return std::string(rest.substr(0, rest.find_first_of("\r\n")));
}

int32_t tinputfile::get_file_time()
{
    // Since -1 also means a missing file, such a file is asked for again at each call.
    if (file_time == -1)
        file_time = get_named_file_time(path + name);
    return file_time;
}

std::optional<std::string> tdosinputfile::read_contents()
{
    return check_file_exists(path + name, look_on_disk) ? read_whole_file(path + name) : std::nullopt;
}

std::unique_ptr<tinputfile> create_input_file(const std::string& full_name)
{
    return open_input_file_hook(full_name);
}

int32_t get_named_file_time(const std::string& name)
{
    return get_named_file_time_hook(name);
}

tinputfile* tinputfilemanager::register_input_file(std::unique_ptr<tinputfile> file)
{
    // The number must be taken before the file is added: the first gets 1 and lies at index 0.
    file->ref_index = last_ref_index() + 1;
    return files.emplace_back(std::move(file)).get();
}

tinputfile* tinputfilemanager::get_input_file(int32_t ref) const
{
    return ref >= 1 && ref <= last_ref_index() ? files[ref - 1].get() : nullptr;
}

std::string tinputfilemanager::get_input_file_name(int32_t ref) const
{
    const tinputfile* file = get_input_file(ref);
    return file ? file->name : std::string();
}
