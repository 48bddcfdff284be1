// Lists whose items can also be found by name: `TVLHashList` borrows its items and `TVLHashObjectList` owns them.
//
// Items keep the order in which they were added, and so does everything the compiler writes from them. Names are
// compared exactly. A name may occur twice, and then the newer item is found; a null item is never found.
#pragma once

#include "base/containers/list.h"

#include <string>
#include <string_view>

constexpr uint32_t compute_name_hash(std::string_view name)
{
    uint32_t hash = 0;
    for (char c : name)
        hash = (hash * 31) ^ static_cast<uint8_t>(c);
    return hash;
}

/// The names of a hash list, numbered like its items and chained from the newest to the oldest in each bucket.
class tnameindex {
public:
    void add(std::string_view name);
    void erase(size_t index);
    void rename(size_t index, std::string_view name);
    void clear();

    /// Valid until the index is next changed.
    std::string_view name_at(size_t index) const
    {
        return {pool.data() + entries[index].offset, entries[index].length};
    }

    /// The newest entry of that name for which `accept(index)` holds, or -1.
    template <typename Accept>
    int find(std::string_view name, uint32_t hash, Accept accept) const
    {
        if (buckets.empty())
            return -1;
        for (int32_t i = buckets[bucket_of(hash)]; i >= 0; i = entries[i].next)
            if (entries[i].hash == hash && name_at(i) == name && accept(i))
                return i;
        return -1;
    }

private:
    struct entry {
        uint32_t hash;
        int32_t next;
        uint32_t offset;
        uint32_t length;
    };

    /// Names that differ in their last characters have hashes that lie close together; the product spreads them.
    size_t bucket_of(uint32_t hash) const { return (uint64_t{hash * 0x9E3779B1U} * buckets.size()) >> 32; }
    entry store(std::string_view name);
    void link(size_t index);
    void unlink(size_t index);
    void rehash_all();

    std::vector<entry> entries;
    std::vector<int32_t> buckets;
    std::string pool;
};

/// What the two lists share. `Slot` is `T*` or `std::unique_ptr<T>`.
template <typename T, typename Slot>
class basic_hash_list {
public:
    int count() const { return items.count(); }
    bool empty() const { return items.empty(); }
    T* operator[](int64_t index) const { return items[index]; }
    /// Valid until the list is next changed.
    std::string_view name_at(int64_t index) const { return names.name_at(checked_list_index(index, count())); }

    /// Null when there is none. `hash` is for callers that search many lists for one name.
    T* find(std::string_view name) const { return find(name, compute_name_hash(name)); }
    T* find(std::string_view name, uint32_t hash) const
    {
        const int index = find_index(name, hash);
        return index < 0 ? nullptr : items[index];
    }
    /// -1 when there is none.
    int find_index(std::string_view name) const { return find_index(name, compute_name_hash(name)); }
    int find_index(std::string_view name, uint32_t hash) const
    {
        return names.find(name, hash, [this](int index) { return items[index] != nullptr; });
    }
    /// A linear search; -1 when the item is not in the list.
    int index_of(const T* item) const { return items.index_of(item); }

    /// Returns the new item's index.
    int add(std::string_view name, Slot item)
    {
        names.add(name);
        return items.add(std::move(item));
    }
    /// Adds a `Derived(args...)` to an owning list.
    template <typename Derived = T, typename... Args>
    Derived* create(std::string_view name, Args&&... args)
    {
        names.add(name);
        auto item = std::make_unique<Derived>(std::forward<Args>(args)...);
        Derived* result = item.get();
        items.add(std::move(item));
        return result;
    }
    /// Putting null is the cheap way to take an item out.
    void put(int64_t index, Slot item) { items.put(index, std::move(item)); }
    /// Takes time in proportion to the list's length.
    void erase(int64_t index)
    {
        items.erase(index);
        names.erase(static_cast<size_t>(index));
    }
    /// Returns the index that the item had, or -1.
    int remove(const T* item)
    {
        const int index = index_of(item);
        if (index >= 0)
            erase(index);
        return index;
    }
    /// The item keeps its index, which is returned; -1 when there is no such item.
    int rename(std::string_view old_name, std::string_view new_name)
    {
        const int index = find_index(old_name);
        if (index >= 0)
            names.rename(index, new_name);
        return index;
    }
    /// Drops the null items.
    void pack()
    {
        tnameindex kept;
        for (int i = 0; i < count(); ++i)
            if (items[i])
                kept.add(names.name_at(i));
        names = std::move(kept);
        items.pack();
    }
    void clear()
    {
        items.clear();
        names.clear();
    }

    /// Visits null items too.
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

private:
    basic_pointer_list<T, Slot> items;
    tnameindex names;
};

template <typename T>
using TVLHashList = basic_hash_list<T, T*>;

template <typename T>
using TVLHashObjectList = basic_hash_list<T, std::unique_ptr<T>>;

/// A base for items that know the name under which they are listed.
class TVLHashObject {
public:
    TVLHashObject() = default;
    explicit TVLHashObject(std::string_view name) : name(name) {}

    const std::string& get_name() const { return name; }
    uint32_t get_hash() const { return compute_name_hash(name); }

    template <typename List>
    void rename(List& owner, std::string_view new_name)
    {
        if (owner.rename(name, new_name) >= 0)
            name = new_name;
    }

private:
    std::string name;
};
