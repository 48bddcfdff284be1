// The items of the entries that describe a module: each is named once, in file order, for the writer and the
// reader. The module's entries are lists of such items up to the end of the entry.
#pragma once

#include <string>

#include "symbols/link_inputs.h"
#include "symbols/unit_file.h"

/// A source file that the unit was compiled from, with its time then.
struct StoredSource {
    std::string name;
    int32_t time = -1;
};

/// A unit that this one uses, with the checksums that it was compiled against. Those must not count in this
/// unit's own checksums.
struct StoredUse {
    std::string name;
    uint32_t checksum = 0;
    uint32_t interface_checksum = 0;
};

struct StoredLink {
    std::string name;
    LinkFlags flags;
};

struct StoredImport {
    std::string name;
    int32_t ordinal = 0;
    bool is_var = false;
};

inline void transfer(Tcompilerppufile& file, StoredSource& source)
{
    file.shortstring(source.name);
    file.dword(source.time);
}

inline void transfer(Tcompilerppufile& file, StoredUse& use)
{
    file.shortstring(use.name);
    const auto unchecked = file.without_checksums();
    file.dword(use.checksum);
    file.dword(use.interface_checksum);
}

inline void transfer(Tcompilerppufile& file, StoredLink& link)
{
    file.shortstring(link.name);
    file.small_set(link.flags);
}

inline void transfer(Tcompilerppufile& file, StoredImport& symbol)
{
    file.shortstring(symbol.name);
    file.dword(symbol.ordinal);
    file.boolean(symbol.is_var);
}

inline void transfer(Tcompilerppufile& file, std::string& name)
{
    file.shortstring(name);
}

/// Calls `use` with each item up to the end of the entry being read.
template <typename Item, typename Use>
void read_items(Tcompilerppufile& file, Use use)
{
    while (!file.is_end_of_entry()) {
        Item item;
        transfer(file, item);
        if (file.error)
            report_damaged_unit_file();
        use(item);
    }
}

template <typename Item>
void write_item(Tcompilerppufile& file, Item item)
{
    transfer(file, item);
}
