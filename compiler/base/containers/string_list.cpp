// Lists of texts.
#include "base/containers/string_list.h"

#include "base/text/text.h"

TCmdStrListItem* TCmdStrList::find_string(std::string_view text) const
{
    if (text.empty())
        return nullptr;
    for (TCmdStrListItem* item : *this)
        if (ignore_case ? equal_nocase(item->str, text) : item->str == text)
            return item;
    return nullptr;
}

bool TCmdStrList::accepts(std::string_view text) const
{
    return !text.empty() && (allow_duplicates || !find_string(text));
}

void TCmdStrList::insert_string(std::string_view text)
{
    if (accepts(text))
        insert_first(std::make_unique<TCmdStrListItem>(text));
}

void TCmdStrList::concat_string(std::string_view text)
{
    if (accepts(text))
        concat(std::make_unique<TCmdStrListItem>(text));
}

void TCmdStrList::remove_string(std::string_view text)
{
    remove_item(find_string(text));
}

static std::string string_of(std::unique_ptr<TCmdStrListItem> item)
{
    return item ? std::move(item->str) : std::string();
}

std::string TCmdStrList::take_first_string()
{
    return string_of(take_first());
}

std::string TCmdStrList::take_last_string()
{
    return string_of(take_last());
}
