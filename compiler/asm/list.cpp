/*
 * Links, unlinks and splices the items of a doubly linked list, then adds helpers that append
 * section, cut and symbol-end items. Insertion of one item or of a whole list ends in link_after,
 * which can count on a predecessor because the start marker stays in front. Moving items between
 * lists relinks the same nodes and resets the source to its bare marker, so no item is owned
 * twice.
 */
#include "asm/list.h"

#include "base/settings.h"
#include "base/target_info.h"

TAsmList::TAsmList() : first(create_marker(mk_list_start).release()), last(first) {}

TAsmList::TAsmList(TAsmList&& other) noexcept : TAsmList()
{
    concat_list(other);
}

TAsmList& TAsmList::operator=(TAsmList&& other) noexcept
{
    if (this != &other) {
        clear();
        concat_list(other);
    }
    return *this;
}

TAsmList::~TAsmList()
{
    clear();
    // clear stops at the marker, which is deleted only here, as this pointer leaves scope.
    const TaiPtr start_marker(first);
}

const tfileposition* TAsmList::get_last_line_info() const
{
    for (tai* item = last; item; item = item->previous)
        if (const tfileposition* position = item->line_info())
            return position;
    return nullptr;
}

void TAsmList::link_after(tai* location, tai* head, tai* tail)
{
    if (!location)
        location = first;
    head->previous = location;
    // The old successor must be read before location->next is overwritten below. Without a
    // successor, the new tail becomes the list's last.
    tail->next = location->next;
    (location->next ? location->next->previous : last) = tail;
    location->next = head;
}

TaiPtr TAsmList::remove_item(tai* item)
{
    assert(item != first);
    item->previous->next = item->next;
    (item->next ? item->next->previous : last) = item->previous;
    item->previous = item->next = nullptr;
    return TaiPtr(item);
}

tai* TAsmList::unlink_all()
{
    tai* const front = first->next;
    first->next = nullptr;
    last = first;
    return front;
}

void TAsmList::remove_items_of_kind(ttaikind kind)
{
    for (tai *item = first->next, *next; item; item = next) {
        // The successor is fetched first, since remove_item clears the link and its dropped result
        // deletes the item.
        next = item->next;
        if (item->item_kind == kind)
            remove_item(item);
    }
}

void TAsmList::clear()
{
    while (!is_asm_list_empty())
        remove_item(first->next);
}

void TAsmList::insert_list_before(tai* location, TAsmList& other)
{
    insert_list_after(location ? location->previous : nullptr, other);
}

void TAsmList::insert_list_after(tai* location, TAsmList& other)
{
    // An empty list has no head, and link_after would write through null.
    if (other.is_asm_list_empty())
        return;
    link_after(location, other.first->next, other.last);
    other.first->next = nullptr;
    other.last = other.first;
}

void TAsmList::concat_list_copy(const TAsmList& other)
{
    for (const tai& item : other)
        concat(item.make_copy());
}

bool smartlink_sections_active()
{
    return asm_info.asm_flags.has(af_smartlink_sections) && target_has(tf_smartlink_sections);
}

bool smartlink_pieces_active()
{
    // Sections take precedence: when they are active, the module is not cut into pieces.
    return active_settings.has(ms_create_smart) && target_has(tf_smartlink_library) && !smartlink_sections_active();
}

void maybe_start_smartlink_piece(TAsmList& list)
{
    if (smartlink_pieces_active())
        list.concat(create_cutobject());
}

void new_section(TAsmList& list, tsectionkind kind, std::string_view name, tsectionorder order, int32_t alignment)
{
    list.concat(create_section_item(kind, name, alignment, order));
    list.concat(create_align(alignment));
}

void end_symbol(TAsmList& list, std::string_view name)
{
    list.concat(create_symbol_end_by_name(name));
}
