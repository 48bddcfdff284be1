// Lists of pointers with checked indices. `TVLList` borrows its items. `TVLObjectList` owns its objects and frees
// one whenever it deletes, removes, replaces or clears it; a list that holds objects without owning them is a
// `TVLList`, so who frees an object is always written in a type.
//
// Null is a legal item. Iterating over either list gives plain pointers, and the loop's body may append to the list:
// what it appends is visited too.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

/// A bad index, capacity or count, in any container of this folder.
class EListError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

[[noreturn]] void raise_list_index_error(int64_t index);
[[noreturn]] void raise_list_capacity_error(int64_t capacity);
/// The size for a list of `count` items; throws when there can be no such list.
size_t checked_list_count(int64_t count);
size_t checked_list_capacity(int64_t capacity, size_t count);

inline size_t checked_list_index(int64_t index, size_t count)
{
    if (static_cast<uint64_t>(index) >= count)
        raise_list_index_error(index);
    return static_cast<size_t>(index);
}

/// Walks a list by index; see the note at the top.
template <typename List>
class ListCursor {
public:
    struct sentinel {};

    explicit ListCursor(const List& list) : list(&list) {}
    auto* operator*() const { return list->at(index); }
    ListCursor& operator++()
    {
        ++index;
        return *this;
    }
    bool operator==(sentinel) const { return index >= list->count(); }

private:
    const List* list;
    int index = 0;
};

/// The storage that the lists share. `Slot` is `T*` or `std::unique_ptr<T>`. A failing call changes nothing.
template <typename T, typename Slot>
class PointerSlots {
public:
    PointerSlots() = default;
    PointerSlots(const PointerSlots&) = default;
    PointerSlots(PointerSlots&&) noexcept = default;
    PointerSlots& operator=(const PointerSlots&) = default;
    PointerSlots& operator=(PointerSlots&&) noexcept = default;
    ~PointerSlots() { clear(); }

    int count() const { return static_cast<int>(slots.size()); }
    int capacity() const { return static_cast<int>(slots.capacity()); }
    T* at(int64_t index) const { return std::to_address(slots[checked_list_index(index, slots.size())]); }
    T* last() const { return slots.empty() ? nullptr : std::to_address(slots.back()); }

    /// The first index that holds the item, or -1.
    int index_of(const T* item) const
    {
        for (size_t i = 0; i < slots.size(); ++i)
            if (std::to_address(slots[i]) == item)
                return static_cast<int>(i);
        return -1;
    }

    int add(Slot item)
    {
        expand();
        slots.push_back(std::move(item));
        return count() - 1;
    }
    /// `index` may be the count, which appends.
    void insert(int64_t index, Slot item)
    {
        const size_t place = checked_list_index(index, slots.size() + 1);
        expand();
        slots.insert(slots.begin() + place, std::move(item));
    }
    void put(int64_t index, Slot item) { slots[checked_list_index(index, slots.size())] = std::move(item); }
    /// Leaves null in the slot.
    Slot release(int64_t index)
    {
        Slot& slot = slots[checked_list_index(index, slots.size())];
        Slot taken = std::move(slot);
        slot = nullptr;
        return taken;
    }
    /// An owned item is freed once it is out of the list. A large list that has become mostly empty gives half
    /// its room back.
    void erase(int64_t index)
    {
        [[maybe_unused]] const Slot erased = release(index);
        slots.erase(slots.begin() + index);
        if (capacity() > 256 && count() < capacity() / 4)
            set_capacity(capacity() / 2);
    }
    /// Returns the index that the item had, or -1.
    int remove(const T* item)
    {
        const int index = index_of(item);
        if (index >= 0)
            erase(index);
        return index;
    }
    /// Drops the null items and keeps the order of the others.
    void pack() { std::erase(slots, nullptr); }
    /// Frees owned objects from the first on, then the storage.
    void clear()
    {
        for (Slot& slot : slots)
            slot = nullptr;
        slots = std::vector<Slot>();
    }
    /// New items are null. Growing makes room for exactly the new count; shrinking keeps the room.
    void set_count(int64_t new_count)
    {
        const size_t wanted = checked_list_count(new_count);
        if (wanted > slots.capacity())
            set_capacity(new_count);
        slots.resize(wanted);
    }
    /// Room for exactly `new_capacity` items, which may not be fewer than there are.
    void set_capacity(int64_t new_capacity)
    {
        const size_t wanted = checked_list_capacity(new_capacity, slots.size());
        if (wanted == slots.capacity())
            return;
        std::vector<Slot> moved;
        moved.reserve(wanted);
        std::move(slots.begin(), slots.end(), std::back_inserter(moved));
        slots = std::move(moved);
    }
    /// Makes room when the list is full, in steps that rise with its size, so that a long list is not copied
    /// too often and a short one does not waste much: from empty, the room goes 8, 20, 38, 65, 105, 165, ...
    void expand()
    {
        if (slots.size() < slots.capacity())
            return;
        const int room = capacity();
        const int step = room > 127 ? room / 4 : room > 16 ? room / 2 : room >= 4 ? 4 : 0;
        set_capacity(int64_t{room} + 8 + step);
    }

    /// `compare(a, b)` is negative when `a` comes first. Equal items keep their order.
    template <typename Compare>
    void sort(Compare compare)
    {
        std::stable_sort(slots.begin(), slots.end(), [&](const Slot& a, const Slot& b) {
            return compare(std::to_address(a), std::to_address(b)) < 0;
        });
    }

    auto begin() const { return ListCursor(*this); }
    auto end() const { return typename ListCursor<PointerSlots>::sentinel{}; }

private:
    std::vector<Slot> slots;
};

/// A growable array of borrowed pointers.
template <typename T>
class TVLList {
public:
    int count() const { return items.count(); }
    int capacity() const { return items.capacity(); }
    T* get_item(int64_t index) const { return items.at(index); }
    void put_item(int64_t index, T* item) { items.put(index, item); }
    /// Returns the new item's index.
    int add(T* item) { return items.add(item); }
    /// `index` may be the count, which appends.
    void insert(int64_t index, T* item) { items.insert(index, item); }
    void delete_item(int64_t index) { items.erase(index); }
    /// The first index that holds the item, or -1.
    int index_of(const T* item) const { return items.index_of(item); }
    /// Null when the list is empty.
    T* last() const { return items.last(); }
    /// Drops the null items and keeps the order of the others.
    void pack() { items.pack(); }
    /// `compare(a, b)` is negative when `a` comes first. Equal items keep their order.
    template <typename Compare>
    void sort(Compare compare)
    {
        items.sort(compare);
    }
    void set_capacity(int64_t new_capacity) { items.set_capacity(new_capacity); }
    /// New items are null.
    void set_count(int64_t new_count) { items.set_count(new_count); }
    void clear_list() { items.clear(); }
    /// Makes room for more items when the list is full; adding does this by itself.
    void expand() { items.expand(); }

    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

private:
    PointerSlots<T, T*> items;
};

/// A growable array of owned objects.
template <typename T>
class TVLObjectList {
public:
    int get_object_count() const { return items.count(); }
    T* get_object(int64_t index) const { return items.at(index); }
    /// Frees the object that was there.
    void put_object(int64_t index, std::unique_ptr<T> object) { items.put(index, std::move(object)); }
    /// Returns the new object's index.
    int add_object(std::unique_ptr<T> object) { return items.add(std::move(object)); }
    void delete_object(int64_t index) { items.erase(index); }
    /// Frees the object and returns the index that it had, or -1 when it is not in the list.
    int remove_object(const T* object) { return items.remove(object); }
    /// The first index that holds the object, or -1.
    int index_of_object(const T* object) const { return items.index_of(object); }
    /// Null when the list is empty.
    T* last_object() const { return items.last(); }
    /// Drops the null items and keeps the order of the others.
    void pack_objects() { items.pack(); }
    /// `compare(a, b)` is negative when `a` comes first. Equal objects keep their order.
    template <typename Compare>
    void sort_objects(Compare compare)
    {
        items.sort(compare);
    }
    /// Frees this list's objects and takes over those of `other`, in their order; `other` is left empty.
    void assign_objects(TVLObjectList&& other)
    {
        if (&other == this)
            return;
        clear_objects();
        items = std::exchange(other.items, {});
    }
    void clear_objects() { items.clear(); }
    /// New items are null. The objects beyond a lower count are freed.
    void set_object_count(int64_t new_count)
    {
        if (new_count != items.count())
            items.set_count(new_count);
    }
    void set_object_capacity(int64_t new_capacity) { items.set_capacity(new_capacity); }

    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

private:
    PointerSlots<T, std::unique_ptr<T>> items;
};
