// Lists of texts.
#include "base/containers/string_list.h"

#include "base/text/text.h"

#include <algorithm>

TCmdStrList TCmdStrList::of_unique_files()
{
    TCmdStrList list;
    list.allow_duplicates = false;
    list.ignore_case = false;
    return list;
}

std::list<std::string>::const_iterator TCmdStrList::position_of(std::string_view text) const
{
    return std::find_if(begin(), end(),
                        [&](const std::string& item) { return ignore_case ? equal_nocase(item, text) : item == text; });
}

const std::string* TCmdStrList::find_string(std::string_view text) const
{
    const auto position = position_of(text);
    return position == end() ? nullptr : &*position;
}

bool TCmdStrList::accepts(std::string_view text) const
{
    return !text.empty() && (allow_duplicates || !find_string(text));
}

void TCmdStrList::insert_string(std::string_view text)
{
    if (accepts(text))
        strings.emplace_front(text);
}

void TCmdStrList::concat_string(std::string_view text)
{
    if (accepts(text))
        strings.emplace_back(text);
}

void TCmdStrList::remove_string(std::string_view text)
{
    if (const auto position = position_of(text); position != end())
        strings.erase(position);
}

std::string TCmdStrList::take_first_string()
{
    if (strings.empty())
        return {};
    std::string text = std::move(strings.front());
    strings.pop_front();
    return text;
}

std::string TCmdStrList::take_last_string()
{
    if (strings.empty())
        return {};
    std::string text = std::move(strings.back());
    strings.pop_back();
    return text;
}
