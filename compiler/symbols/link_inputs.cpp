// The link lists and import lists of a module.
#include "symbols/link_inputs.h"

#include <algorithm>

// Drains link items from the head of a vector by advancing an index, and files imported symbols
// under their library, which is created on first mention.
tlinkcontaineritem tlinkcontainer::take_first_link()
{
    if (empty())
        return {};
    tlinkcontaineritem taken = std::move(items[first++]);
    // The vector and the index are reset together, because empty() compares the one with the
    // other.
    if (empty()) {
        items.clear();
        first = 0;
    }
    return taken;
}

std::string tlinkcontainer::take_link_matching(LinkFlags mask)
{
    while (!empty()) {
        tlinkcontaineritem item = take_first_link();
        if (item.link_flags.has_any(mask))
            return item.name;
    }
    return {};
}

bool tlinkcontainer::contains_link(std::string_view name) const
{
    return std::any_of(begin(), end(), [&](const tlinkcontaineritem& item) { return item.name == name; });
}

TImportSymbol::TImportSymbol(std::string_view name, int32_t ordinal, bool is_var)
    : name(name), ordinal(ordinal), is_var(is_var)
{
    for (char c : name) {
        if (c == '?')
            mangled_name += "__q$$";
        else if (c == '@')
            mangled_name += "__a$$";
        else
            mangled_name += c;
    }
}

void TImportLibrary::add_symbol(std::string_view symbol, int32_t ordinal, bool is_var)
{
    if (known_symbols.emplace(symbol).second)
        import_symbols.emplace_back(symbol, ordinal, is_var);
}

TImportLibrary& ImportLibraryList::find_or_add(std::string_view name)
{
    // For a known name emplace keeps the stored index, so the size passed here counts only for a
    // new library, whose position it becomes.
    const auto [entry, is_new] = index_by_name.emplace(name, libraries.size());
    if (is_new)
        libraries.emplace_back(name);
    // A later call that adds a library may move the elements and invalidate this reference.
    return libraries[entry->second];
}
