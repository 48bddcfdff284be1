// An intrusive doubly linked list that owns its items: `struct item : TLinkedListItem<item>`, `TLinkedList<item>`.
// Items go in and come out as `std::unique_ptr`; while they are inside, plain pointers to them stay valid.
// Items of classes derived from T may go into a list of T, so every concrete item class gives its own `make_copy`:
// one inherited from a base would copy only that base.
#pragma once

#include <memory>
#include <utility>

template <typename T>
class TLinkedListItem {
public:
    TLinkedListItem() = default;
    /// A copy is in no list, and assigning leaves an item where it is.
    TLinkedListItem(const TLinkedListItem&) {}
    TLinkedListItem& operator=(const TLinkedListItem&) { return *this; }
    virtual ~TLinkedListItem() = default;

    /// A new item of the same class with the same contents, in no list; null when the item is not to be copied.
    virtual std::unique_ptr<T> make_copy() const = 0;

    T* previous = nullptr;
    T* next = nullptr;
};

template <typename T>
class TLinkedList {
public:
    TLinkedList() = default;
    TLinkedList(TLinkedList&& other) noexcept : keep_items(other.keep_items) { concat_list(other); }
    TLinkedList& operator=(TLinkedList&& other) noexcept
    {
        clear_linked_list();
        keep_items = other.keep_items;
        concat_list(other);
        return *this;
    }
    ~TLinkedList()
    {
        if (!keep_items)
            clear_linked_list();
    }

    bool is_list_empty() const { return !first; }

    // Each of these returns the item.
    template <typename U>
    U* concat(std::unique_ptr<U> item)
    {
        return insert_between(last, std::move(item), nullptr);
    }
    template <typename U>
    U* insert_first(std::unique_ptr<U> item)
    {
        return insert_between(nullptr, std::move(item), first);
    }
    template <typename U>
    U* insert_before(std::unique_ptr<U> item, T* location)
    {
        return insert_between(location->previous, std::move(item), location);
    }
    template <typename U>
    U* insert_after(std::unique_ptr<U> item, T* location)
    {
        return insert_between(location, std::move(item), location->next);
    }
    /// Appends a `U(args...)`.
    template <typename U = T, typename... Args>
    U* emplace(Args&&... args)
    {
        return concat(std::make_unique<U>(std::forward<Args>(args)...));
    }

    /// Null gives null. Dropping the result frees the item.
    std::unique_ptr<T> remove_item(T* item)
    {
        if (!item)
            return nullptr;
        join(item->previous, item->next);
        item->previous = item->next = nullptr;
        --count;
        return std::unique_ptr<T>(item);
    }
    std::unique_ptr<T> take_first() { return remove_item(first); }
    std::unique_ptr<T> take_last() { return remove_item(last); }
    void clear_linked_list()
    {
        while (first)
            take_first();
    }

    // These move all items out of `other`. A null `location` means the front.
    void insert_list(TLinkedList& other) { splice(nullptr, other, first); }
    void concat_list(TLinkedList& other) { splice(last, other, nullptr); }
    void insert_list_before(T* location, TLinkedList& other)
    {
        location ? splice(location->previous, other, location) : insert_list(other);
    }
    void insert_list_after(T* location, TLinkedList& other)
    {
        location ? splice(location, other, location->next) : insert_list(other);
    }

    /// Appends `make_copy()` of each item for which that is not null.
    void concat_list_copy(const TLinkedList& other)
    {
        for (T* item : other)
            if (auto copy = item->make_copy())
                concat(std::move(copy));
    }

    /// The loop's body may add items, but not remove the current one.
    struct iterator {
        T* item;
        T* operator*() const { return item; }
        iterator& operator++()
        {
            item = item->next;
            return *this;
        }
        bool operator==(const iterator&) const = default;
    };
    iterator begin() const { return {first}; }
    iterator end() const { return {nullptr}; }

    // To be read only.
    int count = 0;
    T* first = nullptr;
    T* last = nullptr;

    /// The items belong to someone else: destroying the list leaves them alone. Clearing it still frees them.
    bool keep_items = false;

private:
    /// Makes two items neighbours; null stands for an end of the list.
    void join(T* left, T* right)
    {
        (left ? left->next : first) = right;
        (right ? right->previous : last) = left;
    }

    template <typename U>
    U* insert_between(T* left, std::unique_ptr<U> item, T* right)
    {
        join(left, item.get());
        join(item.get(), right);
        ++count;
        return item.release();
    }

    void splice(T* left, TLinkedList& other, T* right)
    {
        if (other.is_list_empty())
            return;
        join(left, std::exchange(other.first, nullptr));
        join(std::exchange(other.last, nullptr), right);
        count += std::exchange(other.count, 0);
    }
};
