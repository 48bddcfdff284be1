// Aliases and weights of libraries.
#include "base/containers/link_map.h"

#include "base/containers/string_list.h"
#include "base/text/text.h"

#include <algorithm>

const TLinkRec* TLinkStrMap::find_link_entry(std::string_view key) const
{
    for (const TLinkRec& entry : entries)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

void TLinkStrMap::add_link_entry(std::string_view key, std::string_view value, int32_t weight)
{
    // The first entry for a key wins; a later one is dropped along with its value and weight.
    if (!find_link_entry(key))
        entries.push_back({std::string(key), std::string(value), weight});
}

bool TLinkStrMap::add_link_alias_text(std::string_view text)
{
    // Only the first equals sign splits, so "a=b=c" maps a to "b=c".
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return false;
    add_link_entry(text.substr(0, equals), text.substr(equals + 1), default_weight);
    return true;
}

bool TLinkStrMap::add_link_weight_text(std::string_view text)
{
    const size_t equals = text.find('=');
    // Text without an equals sign yields no weight, so the position is used below only when it is
    // valid.
    const auto weight = equals == std::string_view::npos ? std::nullopt : parse_int32(text.substr(equals + 1));
    if (weight)
        add_link_entry(text.substr(0, equals), {}, *weight);
    // True means that the text was well formed, even if the key was already present and kept its
    // old weight.
    return weight.has_value();
}

void TLinkStrMap::add_link_names(std::string_view list, int32_t weight)
{
    for (std::string_view name : split_text(list, ','))
        add_link_entry(name, {}, weight);
}

void TLinkStrMap::expand_link_names(TCmdStrList& names, TLinkStrMap& target) const
{
    for (const TCmdStrListItem* name : names) {
        // Aliases are looked up in this map and the results go to the target. If a stands for
        // "x,y", the target gets x and y but not a; x and y are not expanded again.
        if (const TLinkRec* alias = find_link_entry(name->str))
            target.add_link_names(alias->value, default_weight);
        else
            target.add_link_entry(name->str, {}, default_weight);
    }
    names.clear_linked_list();
}

void TLinkStrMap::merge_link_weights(const TLinkStrMap& other)
{
    // Only weights of keys found in both maps are copied; keys known only to the other map are not
    // added.
    for (TLinkRec& entry : entries)
        if (const TLinkRec* weighted = other.find_link_entry(entry.key))
            entry.weight = weighted->weight;
}

void TLinkStrMap::sort_link_entries_by_weight()
{
    // Lower weights come first, and equal ones keep their order: a 5, b 1, c 5 becomes b, a, c.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TLinkRec& a, const TLinkRec& b) { return a.weight < b.weight; });
}
