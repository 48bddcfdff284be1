// Lists of pointers with checked indices: `TVLList` borrows its items and `TVLObjectList` owns them.
// Null is a legal item. Iterating over any container in this folder gives plain pointers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

class EListError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

[[noreturn]] void raise_list_index_error(int64_t index);
/// The size for a list of `count` items; throws when there can be no such list.
size_t checked_list_count(int64_t count);
size_t checked_list_capacity(int64_t capacity, size_t count);

inline size_t checked_list_index(int64_t index, size_t count)
{
    if (static_cast<uint64_t>(index) >= count)
        raise_list_index_error(index);
    return static_cast<size_t>(index);
}

/// Walks a list by index, so that the loop's body may append to it; what it appends is visited too.
template <typename List>
class list_cursor {
public:
    struct sentinel {};

    explicit list_cursor(const List& list) : list(&list) {}
    auto* operator*() const { return (*list)[index]; }
    list_cursor& operator++()
    {
        ++index;
        return *this;
    }
    bool operator==(sentinel) const { return index >= list->count(); }

private:
    const List* list;
    int index = 0;
};

/// What the two lists share. `Slot` is `T*` or `std::unique_ptr<T>`.
template <typename T, typename Slot>
class basic_pointer_list {
public:
    int count() const { return static_cast<int>(slots.size()); }
    bool empty() const { return slots.empty(); }
    T* operator[](int64_t index) const { return std::to_address(slots[checked_list_index(index, slots.size())]); }
    T* last() const { return slots.empty() ? nullptr : std::to_address(slots.back()); }

    /// -1 when the item is not in the list.
    int index_of(const T* item) const
    {
        for (size_t i = 0; i < slots.size(); ++i)
            if (std::to_address(slots[i]) == item)
                return static_cast<int>(i);
        return -1;
    }

    /// Returns the new item's index.
    int add(Slot item)
    {
        slots.push_back(std::move(item));
        return count() - 1;
    }
    void insert(int64_t index, Slot item)
    {
        slots.insert(slots.begin() + checked_list_index(index, slots.size() + 1), std::move(item));
    }
    void put(int64_t index, Slot item) { slots[checked_list_index(index, slots.size())] = std::move(item); }
    void erase(int64_t index) { slots.erase(slots.begin() + checked_list_index(index, slots.size())); }
    /// Returns the index that the item had, or -1.
    int remove(const T* item)
    {
        const int index = index_of(item);
        if (index >= 0)
            erase(index);
        return index;
    }
    /// Drops the null items.
    void pack() { std::erase(slots, nullptr); }
    void clear() { slots.clear(); }
    /// New items are null.
    void set_count(int64_t new_count) { slots.resize(checked_list_count(new_count)); }
    void set_capacity(int64_t capacity) { slots.reserve(checked_list_capacity(capacity, slots.size())); }

    /// `compare(a, b)` is negative when `a` comes first. Equal items keep their order.
    template <typename Compare>
    void sort(Compare compare)
    {
        std::stable_sort(slots.begin(), slots.end(), [&](const Slot& a, const Slot& b) {
            return compare(std::to_address(a), std::to_address(b)) < 0;
        });
    }

    auto begin() const { return list_cursor(*this); }
    auto end() const { return typename list_cursor<basic_pointer_list>::sentinel{}; }

private:
    std::vector<Slot> slots;
};

template <typename T>
using TVLList = basic_pointer_list<T, T*>;

template <typename T>
using TVLObjectList = basic_pointer_list<T, std::unique_ptr<T>>;
