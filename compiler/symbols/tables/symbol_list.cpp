// A chained hash table with at least as many buckets as symbols. New symbols go to the front of their chain.

#include "symbols/tables/symbol_list.h"

#include <algorithm>

// Relies on `name_hash` being current and on the buckets existing; `add` sees to both.
void SymbolList::link(tsym* sym)
{
    tsym*& bucket = buckets[bucket_of(sym->name_hash)];
    sym->next_in_bucket = bucket;
    bucket = sym;
}

// The symbol must be in the list: the loop has no test for the end of the chain. `name_hash` must
// still be the one it was linked under.
void SymbolList::unlink(tsym* sym)
{
    tsym** link = &buckets[bucket_of(sym->name_hash)];
    while (*link != sym)
        link = &(*link)->next_in_bucket;
    *link = sym->next_in_bucket;
}

void SymbolList::add(tsym* sym)
{
    constexpr size_t first_capacity = 8;
    if (symbols.size() == buckets.size()) {
        buckets.assign(std::max(first_capacity, 4 * buckets.size()), nullptr);
        chains = buckets.data();
        bucket_mask = buckets.size() - 1;
        symbols.reserve(buckets.size());
        // Relinking in order of insertion puts newer symbols in front again, so the newest of
        // equal keys is still the one found.
        for (tsym* earlier : symbols)
            link(earlier);
    }
    sym->name_hash = thashedident(sym->name).hash;
    symbols.push_back(sym);
    link(sym);
}

void SymbolList::remove(tsym* sym)
{
    unlink(sym);
    symbols.erase(std::find(symbols.rbegin(), symbols.rend(), sym).base() - 1);
}

void SymbolList::change_key(tsym* sym, std::string key)
{
    // Must come before the name changes, because the old hash leads to the old chain.
    unlink(sym);
    sym->name = std::move(key);
    sym->name_hash = thashedident(sym->name).hash;
    link(sym);
}

void SymbolList::clear()
{
    symbols.clear();
    buckets.clear();
    // The buckets are gone, so a search must be led back to the shared empty chain.
    chains = &no_symbols;
    bucket_mask = 0;
}
