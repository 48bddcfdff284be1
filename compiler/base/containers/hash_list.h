// Lists whose items can also be found by name. `TVLHashList` borrows its data; `TVLHashObjectList` owns its objects
// and frees one whenever it removes, replaces or clears it. Objects derived from `TVLHashObject` know the list that
// holds them and the name they are listed under.
//
// Items keep the order in which they were added, and so does everything the compiler writes from them. Names are
// compared exactly. A name may occur twice, and then the newer item is found; an item whose data is null is never
// found, so putting null is the cheap way to take an item out while keeping the indices.
#pragma once

#include "base/cast.h"
#include "base/containers/list.h"

#include <concepts>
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
class NameIndex {
public:
    void add(std::string_view name);
    void erase(size_t index);
    void rename(size_t index, std::string_view name);
    void clear();
    void reserve(size_t count) { entries.reserve(count); }
    /// At least the bytes of the names; raises the capacity error below that.
    void set_pool_capacity(int64_t capacity);
    /// Stays until the list outgrows it; raises the capacity error for a size below 1.
    void set_bucket_count(int64_t count);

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
    struct Entry {
        uint32_t hash;
        int32_t next;
        uint32_t offset;
        uint32_t length;
    };

    /// Names that differ in their last characters have hashes that lie close together; the product spreads them.
    size_t bucket_of(uint32_t hash) const { return (uint64_t{hash * 0x9E3779B1U} * buckets.size()) >> 32; }
    Entry store(std::string_view name);
    void link(size_t index);
    void unlink(size_t index);
    void rehash_all(size_t bucket_count);

    std::vector<Entry> entries;
    std::vector<int32_t> buckets;
    std::string pool;
};

/// The storage that the lists share. `Slot` is `T*` or `std::unique_ptr<T>`. A failing call changes nothing.
template <typename T, typename Slot>
class NamedSlots {
public:
    int count() const { return items.count(); }
    T* at(int64_t index) const { return items.at(index); }
    /// Valid until the list is next changed.
    std::string_view name_at(int64_t index) const { return names.name_at(checked_list_index(index, count())); }

    int find_index(std::string_view name, uint32_t hash) const
    {
        return names.find(name, hash, [this](int index) { return items.at(index) != nullptr; });
    }
    T* find(std::string_view name, uint32_t hash) const
    {
        const int index = find_index(name, hash);
        return index < 0 ? nullptr : items.at(index);
    }
    int index_of(const T* item) const { return items.index_of(item); }

    int add(std::string_view name, Slot item)
    {
        names.add(name);
        return items.add(std::move(item));
    }
    void put(int64_t index, Slot item) { items.put(index, std::move(item)); }
    /// Leaves null in the slot.
    Slot release(int64_t index) { return items.release(index); }
    void erase(int64_t index)
    {
        items.erase(index);
        names.erase(static_cast<size_t>(index));
    }
    int remove(const T* item)
    {
        const int index = index_of(item);
        if (index >= 0)
            erase(index);
        return index;
    }
    int rename(std::string_view old_name, std::string_view new_name)
    {
        const int index = find_index(old_name, compute_name_hash(old_name));
        if (index >= 0)
            names.rename(index, new_name);
        return index;
    }
    void rename_at(int64_t index, std::string_view new_name)
    {
        names.rename(checked_list_index(index, count()), new_name);
    }
    void pack()
    {
        NameIndex kept;
        for (int i = 0; i < count(); ++i)
            if (items.at(i))
                kept.add(names.name_at(i));
        names = std::move(kept);
        items.pack();
        items.set_capacity(items.count());
    }
    void clear()
    {
        items.clear();
        names.clear();
    }
    void set_capacity(int64_t capacity)
    {
        items.set_capacity(capacity);
        names.reserve(static_cast<size_t>(capacity));
    }
    void set_pool_capacity(int64_t capacity) { names.set_pool_capacity(capacity); }
    void set_table_size(int64_t size) { names.set_bucket_count(size); }

    /// Skips the null items. `visit` may add items, and they are visited too.
    template <typename Visit>
    void for_each(Visit visit) const
    {
        for (int i = 0; i < count(); ++i)
            if (T* item = items.at(i))
                visit(item);
    }

    /// Visits null items too.
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

private:
    PointerSlots<T, Slot> items;
    NameIndex names;
};

/// Maps names to borrowed data.
template <typename T>
class TVLHashList {
public:
    int count() const { return items.count(); }
    /// No check for a duplicate: the new item hides an older one of the same name. Returns its index.
    int add_named(std::string_view name, T* data) { return items.add(name, data); }
    /// Null when there is none.
    T* find_data_by_name(std::string_view name) const { return items.find(name, compute_name_hash(name)); }
    /// For callers that search many lists for one name.
    T* find_data_with_hash(std::string_view name, uint32_t hash) const { return items.find(name, hash); }
    /// -1 when there is none.
    int find_index_by_name(std::string_view name) const { return items.find_index(name, compute_name_hash(name)); }
    T* get_hash_item(int64_t index) const { return items.at(index); }
    /// Only the data changes; the item keeps its name.
    void put_hash_item(int64_t index, T* data) { items.put(index, data); }
    /// Valid until the list is next changed.
    std::string_view get_name_at(int64_t index) const { return items.name_at(index); }
    /// A linear search; -1 when the data is in no item.
    int index_of_data(const T* data) const { return items.index_of(data); }
    /// Takes time in proportion to the list's length.
    void delete_hash_item(int64_t index) { items.erase(index); }
    /// The item keeps its index, which is returned; -1 when there is no such item.
    int rename_item(std::string_view old_name, std::string_view new_name) { return items.rename(old_name, new_name); }
    /// Drops the items whose data is null and keeps the order of the others.
    void pack_hash_list() { items.pack(); }
    void clear_hash_list() { items.clear(); }
    /// Calls `visit(data)` for every item whose data is not null, in order.
    template <typename Visit>
    void for_each_call(Visit visit) const
    {
        items.for_each(visit);
    }
    void set_hash_capacity(int64_t capacity) { items.set_capacity(capacity); }
    void set_string_pool_capacity(int64_t capacity) { items.set_pool_capacity(capacity); }
    void set_hash_table_size(int64_t size) { items.set_table_size(size); }

    /// Visits null items too.
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

private:
    NamedSlots<T, T*> items;
};

template <typename T>
class TVLHashObjectList;
class TVLHashObject;

/// What a hash object asks of the list that holds it.
class HashObjectOwner {
public:
    HashObjectOwner() = default;
    HashObjectOwner(const HashObjectOwner&) = delete;
    HashObjectOwner& operator=(const HashObjectOwner&) = delete;

protected:
    ~HashObjectOwner() = default;

private:
    friend class TVLHashObject;
    /// Renames the object's own item; false when the object is not in the list.
    virtual bool rename_entry_of(const TVLHashObject& object, std::string_view new_name) = 0;
    /// Takes the object out and leaves its item with null data, so that the indices stay.
    virtual std::unique_ptr<TVLHashObject> release_entry_of(const TVLHashObject& object) = 0;
};

/// An object that knows its name and the list it is in.
class TVLHashObject {
public:
    static constexpr uint32_t unowned_hash = 0xFFFFFFFF;

    /// Without an owner the object has no name. Adding it to a `TVLHashObjectList` gives it both.
    TVLHashObject() = default;
    TVLHashObject(const TVLHashObject&) = delete;
    TVLHashObject& operator=(const TVLHashObject&) = delete;
    virtual ~TVLHashObject() = default;

    virtual std::string_view get_name() const { return name; }
    virtual uint32_t get_hash() const { return owner ? compute_name_hash(name) : unowned_hash; }

    /// Renames the object's own item, which keeps its index. An object without an owner stays as it is.
    void rename(std::string_view new_name)
    {
        if (owner && owner->rename_entry_of(*this, new_name))
            name = new_name;
    }
    /// Moves the object into `new_owner` under its name. Its item in the old list stays, with null data.
    /// An object without an owner is added with `add_hash_object` instead.
    template <typename T>
    void change_owner(TVLHashObjectList<T>& new_owner)
    {
        change_owner_and_name(new_owner, std::string(name));
    }
    template <typename T>
    void change_owner_and_name(TVLHashObjectList<T>& new_owner, std::string_view new_name);

private:
    template <typename T>
    friend class TVLHashObjectList;

    HashObjectOwner* owner = nullptr;
    std::string name;
};

/// Maps names to owned objects.
template <typename T>
class TVLHashObjectList final : public HashObjectOwner {
public:
    TVLHashObjectList() = default;
    ~TVLHashObjectList() { clear_hash_objects(); }

    int get_hash_object_count() const { return items.count(); }
    /// No check for a duplicate: the new object hides an older one of the same name. Returns its index.
    int add_hash_object(std::string_view name, std::unique_ptr<T> object)
    {
        T* added = object.get();
        const int index = items.add(name, std::move(object));
        adopt(added, items.name_at(index));
        return index;
    }
    /// Null when there is none.
    T* find_hash_object(std::string_view name) const { return items.find(name, compute_name_hash(name)); }
    /// For callers that search many lists for one name.
    T* find_hash_object_with_hash(std::string_view name, uint32_t hash) const { return items.find(name, hash); }
    T* get_hash_object(int64_t index) const { return items.at(index); }
    /// Frees the object that was there; the new one takes over the item's name.
    void put_hash_object(int64_t index, std::unique_ptr<T> object)
    {
        T* stored = object.get();
        items.put(index, std::move(object));
        adopt(stored, items.name_at(index));
    }
    /// Valid until the list is next changed.
    std::string_view get_name_at(int64_t index) const { return items.name_at(index); }
    /// Frees the object and returns the index that it had, or -1 when it is not in the list.
    int remove_hash_object(const T* object) { return items.remove(object); }
    /// A linear search; -1 when the object is not in the list.
    int index_of_hash_object(const T* object) const { return items.index_of(object); }
    /// The object keeps its index, which is returned; -1 when there is no such object.
    int rename_hash_object(std::string_view old_name, std::string_view new_name)
    {
        const int index = items.rename(old_name, new_name);
        if (index >= 0)
            adopt(items.at(index), items.name_at(index));
        return index;
    }
    /// Drops the null items and keeps the order of the others.
    void pack_hash_objects() { items.pack(); }
    /// Calls `visit(object)` for every object that is not null, in order.
    template <typename Visit>
    void for_each_hash_object(Visit visit) const
    {
        items.for_each(visit);
    }
    /// Frees the objects from the first on.
    void clear_hash_objects() { items.clear(); }

    /// Visits null items too.
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

private:
    static constexpr bool holds_hash_objects = std::derived_from<T, TVLHashObject>;

    void adopt(T* object, std::string_view name)
    {
        if constexpr (holds_hash_objects)
            if (object) {
                object->owner = this;
                object->name = name;
            }
    }

    bool rename_entry_of(const TVLHashObject& object, std::string_view new_name) override
    {
        if constexpr (holds_hash_objects) {
            const int index = items.index_of(as<T>(&object));
            if (index < 0)
                return false;
            items.rename_at(index, new_name);
            return true;
        }
        return false;
    }

    std::unique_ptr<TVLHashObject> release_entry_of(const TVLHashObject& object) override
    {
        if constexpr (holds_hash_objects) {
            const int index = items.index_of(as<T>(&object));
            if (index < 0)
                return nullptr;
            std::unique_ptr<TVLHashObject> released = items.release(index);
            released->owner = nullptr;
            return released;
        }
        return nullptr;
    }

    NamedSlots<T, std::unique_ptr<T>> items;
};

template <typename T>
void TVLHashObject::change_owner_and_name(TVLHashObjectList<T>& new_owner, std::string_view new_name)
{
    if (!owner)
        return;
    const std::string kept_name(new_name);
    if (std::unique_ptr<TVLHashObject> released = owner->release_entry_of(*this))
        new_owner.add_hash_object(kept_name, as_owned<T>(std::move(released)));
}

/// Makes a `Derived(args...)` and adds it to `owner` under `name`.
template <typename Derived, typename T, typename... Args>
Derived* create_hash_object(TVLHashObjectList<T>& owner, std::string_view name, Args&&... args)
{
    auto object = std::make_unique<Derived>(std::forward<Args>(args)...);
    Derived* created = object.get();
    owner.add_hash_object(name, std::move(object));
    return created;
}
