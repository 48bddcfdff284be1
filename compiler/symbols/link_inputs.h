// What a module asks of the linker: the files to link, the symbols it imports from shared libraries and those it
// exports.
#pragma once

#include "base/enum_set.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class tsym;

// Stored in unit files.
enum LinkFlag : uint8_t {
    link_always = 0, // named by the source: linked however the unit itself is
    link_static = 1,
    link_smart = 2,
    link_shared = 3,
};
using LinkFlags = enum_set<LinkFlag>;

struct tlinkcontaineritem {
    std::string name;
    LinkFlags link_flags;
};

// A queue of object files or libraries, which the linker drains as it reads them.
//
// Every module has seven of them, nearly always empty, and makes them afresh whenever it is reset. So the items stand
// in a vector, which takes no memory while it is empty, and the queue's head is an index into it.
class tlinkcontainer {
public:
    void add_link(std::string name, LinkFlags flags) { items.push_back({std::move(name), flags}); }
    // An empty name and no flags when nothing is left.
    tlinkcontaineritem take_first_link();
    // The name of the first item that shares a flag with the mask, or ""; the items before it are discarded.
    std::string take_link_matching(LinkFlags mask);
    bool contains_link(std::string_view name) const;

    bool empty() const { return first == items.size(); }
    auto begin() const { return items.begin() + static_cast<std::ptrdiff_t>(first); }
    auto end() const { return items.end(); }

private:
    std::vector<tlinkcontaineritem> items;
    size_t first = 0; ///< the items before it have been taken
};

struct TImportSymbol {
    TImportSymbol(std::string_view name, int32_t ordinal, bool is_var);

    std::string name;
    int32_t ordinal; // positive: imported by this ordinal; otherwise by name, the absolute value being a hint
    bool is_var;
    std::string mangled_name; // the name without the characters that an assembler refuses
};

class TImportLibrary {
public:
    explicit TImportLibrary(std::string_view name) : name(name) {}

    // A symbol that is listed already stays as it is.
    void add_symbol(std::string_view symbol, int32_t ordinal, bool is_var);

    std::string name;
    std::vector<TImportSymbol> import_symbols;

private:
    std::unordered_set<std::string> known_symbols;
};

// Import libraries in the order of their first mention.
class ImportLibraryList {
public:
    TImportLibrary& find_or_add(std::string_view name);

    bool empty() const { return libraries.empty(); }
    size_t size() const { return libraries.size(); }
    auto begin() const { return libraries.begin(); }
    auto end() const { return libraries.end(); }

private:
    std::vector<TImportLibrary> libraries;
    std::unordered_map<std::string, size_t> index_by_name;
};

enum ExportOption : uint8_t { export_resident, export_by_index, export_by_name };

// One entry of an exports section, or one symbol of a package.
struct texported_item {
    tsym* sym = nullptr; // null for the symbols of a package, which are known by name only
    int32_t index = -1;
    std::string name;
    enum_set<ExportOption> options;
    bool is_var = false;
    std::string symbol_name{}; // of what a package exports under another name; empty when it is `name`
};
