// A list of texts that is filled and drained from both ends: search paths, file lists, defines, linker options.
// It never holds an empty text. Texts are compared as identifiers are, ignoring the case of ASCII letters, except
// in lists of file names, which tell names apart by case as the host does.
#pragma once

#include "base/containers/linked_list.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TCmdStrListItem : public TLinkedListItem<TCmdStrListItem> {
public:
    explicit TCmdStrListItem(std::string_view text) : str(text) {}

    std::unique_ptr<TCmdStrListItem> make_copy() const override { return std::make_unique<TCmdStrListItem>(*this); }
    const std::string& get_string() const { return str; }

    std::string str;
};

/// How a list compares its texts and whether it takes one that it already holds.
enum StringListKind : uint8_t {
    slk_texts,             ///< ignores case; takes duplicates
    slk_unique_texts,      ///< ignores case; refuses a text it finds
    slk_file_names,        ///< tells case apart; takes duplicates
    slk_unique_file_names, ///< tells case apart; refuses a name it finds
};

class TCmdStrList : public TLinkedList<TCmdStrListItem> {
public:
    explicit TCmdStrList(StringListKind kind = slk_texts)
        : allow_duplicates(kind == slk_texts || kind == slk_file_names),
          ignore_case(kind == slk_texts || kind == slk_unique_texts)
    {
    }

    // Both ignore an empty text, and in a list without duplicates one that it finds.
    /// At the front.
    void insert_string(std::string_view text);
    /// At the back.
    void concat_string(std::string_view text);

    /// Frees the first item that `find_string` gives.
    void remove_string(std::string_view text);
    // These free the item; empty when the list is.
    std::string take_first_string();
    std::string take_last_string();

    /// The first item from the front with an equal text; null for the empty text.
    TCmdStrListItem* find_string(std::string_view text) const;

    bool allow_duplicates;
    bool ignore_case;

private:
    bool accepts(std::string_view text) const;
};
