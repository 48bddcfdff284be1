// The user's say in the order of libraries: -XLA lets one name stand for several, and -XLO gives names weights.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TCmdStrList;

struct TLinkRec {
    std::string key;
    std::string value; ///< The names that `key` stands for, separated by commas.
    int32_t weight;
};

class TLinkStrMap {
public:
    static constexpr int32_t default_weight = 1000;

    /// Does nothing when the key is there already.
    void add_link_entry(std::string_view key, std::string_view value, int32_t weight);
    /// "name=name,name"; false when malformed.
    bool add_link_alias_text(std::string_view text);
    /// "name=weight"; false when malformed.
    bool add_link_weight_text(std::string_view text);
    void add_link_names(std::string_view list, int32_t weight);
    const TLinkRec* find_link_entry(std::string_view key) const;

    /// Drains `names` into `target`, each replaced by what it stands for in this map.
    void expand_link_names(TCmdStrList& names, TLinkStrMap& target) const;
    /// Takes over the weights that `other` has for this map's keys.
    void merge_link_weights(const TLinkStrMap& other);
    void sort_link_entries_by_weight();

    std::vector<TLinkRec> entries;
};
