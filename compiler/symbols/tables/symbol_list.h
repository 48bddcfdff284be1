// The symbols of one table: in order of insertion, and hashed by key. Of two symbols with the same key the newer
// one is found. Chains run through the symbols themselves, so neither adding nor finding allocates per symbol.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "symbols/syms/base_symbol.h"

/// A key with its hash, so that a search through many tables hashes once. It borrows the text.
/// Only the first `max_length` characters of a key count: longer names that agree in those are one identifier.
struct thashedident {
    static constexpr size_t max_length = 127;

    std::string_view name;
    uint32_t hash;

    explicit thashedident(std::string_view key) : name(significant_part(key)), hash(hash_of(name)) {}

    static std::string_view significant_part(std::string_view key) { return key.substr(0, max_length); }

    static uint32_t hash_of(std::string_view key)
    {
        uint32_t hash = 2166136261U; // FNV-1a
        for (const char c : key)
            hash = (hash ^ static_cast<uint8_t>(c)) * 16777619U;
        return hash;
    }
};

class SymbolList {
public:
    SymbolList() = default;
    SymbolList(const SymbolList&) = delete; // `chains` points into the list's own buckets
    SymbolList& operator=(const SymbolList&) = delete;

    size_t size() const { return symbols.size(); }
    bool empty() const { return symbols.empty(); }
    tsym* operator[](size_t index) const { return symbols[index]; }

    /// `key` is a `thashedident`'s name: already cut to its significant part.
    tsym* find(std::string_view key, uint32_t hash) const
    {
        tsym* sym = chains[bucket_of(hash)];
        while (sym && (sym->name_hash != hash || thashedident::significant_part(sym->name) != key))
            sym = sym->next_in_bucket;
        return sym;
    }

    void add(tsym* sym);
    void remove(tsym* sym);
    void change_key(tsym* sym, std::string key);
    void clear();

    /// Stays valid while symbols are added, and reaches those too.
    struct iterator {
        struct sentinel {};

        const SymbolList* list;
        size_t index;

        tsym* operator*() const { return (*list)[index]; }
        void operator++() { ++index; }
        bool operator==(sentinel) const { return index >= list->size(); }
    };
    iterator begin() const { return {this, 0}; }
    iterator::sentinel end() const { return {}; }

private:
    size_t bucket_of(uint32_t hash) const { return (hash ^ hash >> 16) & bucket_mask; }
    void link(tsym* sym);
    void unlink(tsym* sym);

    // Most of the tables that a name is looked up in do not have it, so a search goes straight to its bucket: a list
    // without buckets yet has one shared empty chain, and the mask is kept beside the buckets.
    static constexpr tsym* no_symbols = nullptr;

    std::vector<tsym*> symbols;
    std::vector<tsym*> buckets; ///< a power of two of them
    tsym* const* chains = &no_symbols;
    size_t bucket_mask = 0;
};
