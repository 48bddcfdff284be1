// An assembler list: the code or data of a routine or module on its way to the assembler.
// The list is intrusive and owns its items. An item keeps its address while it is moved from list to list, so
// references and markers can point at it. Every list begins with its own mk_list_start marker, which never
// leaves it: "the front" is just behind that marker, and `last` is never null.
#pragma once

#include "asm/item.h"

class TAsmList {
public:
    TAsmList();
    TAsmList(TAsmList&& other) noexcept;
    TAsmList& operator=(TAsmList&& other) noexcept;
    ~TAsmList();

    bool is_asm_list_empty() const { return first == last; }
    // The position of the last item that has one, or null.
    const tfileposition* get_last_line_info() const;

    // These take the item over and return it for further use.
    template <class T>
    T* insert_after(std::unique_ptr<T> item, tai* location)
    {
        T* inserted = item.release();
        link_after(location, inserted, inserted);
        return inserted;
    }
    template <class T>
    T* insert_before(std::unique_ptr<T> item, tai* location)
    {
        return insert_after(std::move(item), location->previous);
    }
    template <class T>
    T* insert_first(std::unique_ptr<T> item)
    {
        return insert_after(std::move(item), first);
    }
    template <class T>
    T* concat(std::unique_ptr<T> item)
    {
        return insert_after(std::move(item), last);
    }

    // Unlinks the item and hands it back; drop the result to delete it.
    TaiPtr remove_item(tai* item);
    // Leaves the list empty and hands back the first of its items, which still link to each other; the caller owns
    // them all.
    tai* unlink_all();
    void remove_items_of_kind(ttaikind kind);
    void clear();

    // These move all the items of `other`, which is left empty. A null location is the front.
    void concat_list(TAsmList& other) { insert_list_after(last, other); }
    void insert_list(TAsmList& other) { insert_list_after(first, other); }
    void insert_list_before(tai* location, TAsmList& other);
    void insert_list_after(tai* location, TAsmList& other);
    void concat_list_copy(const TAsmList& other);

    // Walks the items behind the start marker. A loop that removes items follows `next` itself.
    struct iterator {
        tai& operator*() const { return *item; }
        void operator++() { item = item->next; }
        bool operator==(const iterator&) const = default;
        tai* item;
    };
    iterator begin() const { return {first->next}; }
    iterator end() const { return {nullptr}; }

    tai* const first; // the start marker
    tai* last;

private:
    // A null location is the front.
    void link_after(tai* location, tai* head, tai* tail);
};

// True when every symbol gets a section of its own, so that the linker can drop the unused ones.
bool smartlink_sections_active();
// True when the module is also cut into many small objects, which are collected into a library.
bool smartlink_pieces_active();

void maybe_start_smartlink_piece(TAsmList& list);
// Starts a section and aligns it.
void new_section(TAsmList& list, tsectionkind kind, std::string_view name, tsectionorder order, int32_t alignment);
void end_symbol(TAsmList& list, std::string_view name);
