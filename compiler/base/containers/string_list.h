// A list of texts that is filled and drained from both ends. It never holds an empty text.
#pragma once

#include <list>
#include <string>
#include <string_view>

class TCmdStrList {
public:
    /// A list of file names: refuses duplicates, and tells names apart by case as the host does.
    static TCmdStrList of_unique_files();

    bool is_list_empty() const { return strings.empty(); }
    int count() const { return static_cast<int>(strings.size()); }
    /// Empty when the list is.
    std::string_view first_string() const { return strings.empty() ? std::string_view() : strings.front(); }

    /// At the front.
    void insert_string(std::string_view text);
    /// At the back.
    void concat_string(std::string_view text);
    void remove_string(std::string_view text);
    void clear() { strings.clear(); }

    // Empty when the list is.
    std::string take_first_string();
    std::string take_last_string();

    /// The first equal text, or null.
    const std::string* find_string(std::string_view text) const;

    auto begin() const { return strings.begin(); }
    auto end() const { return strings.end(); }

    bool allow_duplicates = true;
    bool ignore_case = true;

private:
    std::list<std::string>::const_iterator position_of(std::string_view text) const;
    bool accepts(std::string_view text) const;

    std::list<std::string> strings;
};
