// Doubly linked lists and the lists of texts built on them: links in both directions, ownership and look-up.
#include "base/containers/linked_list.h"
#include "base/containers/string_list.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// Tests TLinkedList with small item types and TCmdStrList with its four kinds. list_of makes a
// list from a text, one Letter for each character, and spelling reads a list back as text, so the
// result of a splice can be compared as one string. Tracked sets a flag when it is freed, which
// shows who owned it. A list frees its items unless keep_items is set, and removing an item hands
// it back as a unique_ptr.
struct Letter : TLinkedListItem<Letter> {
    explicit Letter(char value) : value(value) {}
    std::unique_ptr<Letter> make_copy() const override { return std::make_unique<Letter>(*this); }
    virtual std::string describe() const { return std::string(1, value); }
    char value;
};

// A derived item in a list of its base: a copy must keep its class and its own fields.
struct Capital : Letter {
    Capital(char value, int weight) : Letter(value), weight(weight) {}
    // Without this override a copy made through the base would be a plain Letter, and "B7" would
    // read back as "B".
    std::unique_ptr<Letter> make_copy() const override { return std::make_unique<Capital>(*this); }
    std::string describe() const override { return std::string(1, value) + std::to_string(weight); }
    int weight;
};

// Marks in a flag when it is freed, to tell ownership.
struct Tracked : TLinkedListItem<Tracked> {
    // Only a reference is kept, so the flag must outlive the item. The tests declare the flags
    // before the lists.
    explicit Tracked(bool& freed) : freed(freed) {}
    ~Tracked() override { freed = true; }
    std::unique_ptr<Tracked> make_copy() const override { return nullptr; }
    bool& freed;
};

TLinkedList<Letter> list_of(std::string_view text)
{
    TLinkedList<Letter> list;
    for (char c : text)
        list.emplace(c);
    return list;
}

// Reads the list both ways, so that a broken back link shows.
std::string spelling(const TLinkedList<Letter>& list)
{
    std::string forwards;
    std::string backwards;
    for (const Letter* item : list)
        forwards += item->describe();
    // Each text goes in at the front, so the backward walk must give the same string as the
    // forward one.
    for (const Letter* item = list.last; item; item = item->previous)
        backwards.insert(0, item->describe());
    EXPECT_EQ(forwards, backwards);
    // The ends must agree with the count, and no link may lead beyond either end.
    EXPECT_EQ(list.first == nullptr, list.count == 0);
    EXPECT_TRUE(!list.first || !list.first->previous);
    EXPECT_TRUE(!list.last || !list.last->next);
    return forwards;
}

std::string spelling(const TCmdStrList& list)
{
    std::string text;
    for (const TCmdStrListItem* item : list)
        text += (text.empty() ? "" : ",") + item->get_string();
    return text;
}

} // namespace

TEST(LinkedList, SplicingKeepsBothDirectionsAndTheCount)
{
    TLinkedList<Letter> list = list_of("cxf");
    TLinkedList<Letter> front = list_of("ab");
    TLinkedList<Letter> middle = list_of("de");
    // The returned owner is dropped, so 'x' is freed at once and "cf" remains.
    list.remove_item(list.first->next);
    // A null position means the front, which gives "abcf"; "de" then goes in before 'f'.
    list.insert_list_after(nullptr, front);
    list.insert_list_before(list.last, middle);
    EXPECT_EQ(spelling(list), "abcdef");
    EXPECT_EQ(list.count, 6);
    // Splicing moves the items themselves, so the source is left empty with a count of 0.
    EXPECT_TRUE(middle.is_list_empty());
    EXPECT_EQ(middle.count, 0);

    TLinkedList<Letter> back = list_of("gh");
    TLinkedList<Letter> start = list_of("01");
    TLinkedList<Letter> empty;
    list.concat_list(back);
    list.insert_list(start);
    // Splicing in an empty list, at the end or in the middle, must change nothing.
    list.insert_list_after(list.last, empty);
    list.insert_list_after(list.first, empty);
    EXPECT_EQ(spelling(list), "01abcdefgh");
    EXPECT_EQ(spelling(back) + spelling(start), "");
    EXPECT_EQ(list.count, 10);

    list.insert_first(std::make_unique<Letter>('<'));
    list.insert_after(std::make_unique<Letter>('>'), list.last);
    // '[' goes before '<', the first item by now, and ']' then follows '[', which makes "[]<".
    list.insert_before(std::make_unique<Letter>('['), list.first);
    list.insert_after(std::make_unique<Letter>(']'), list.first);
    EXPECT_EQ(spelling(list), "[]<01abcdefgh>");
    EXPECT_EQ(list.count, 14);
}

TEST(LinkedList, UnlinkedItemsAreHandedBackWithoutLinks)
{
    TLinkedList<Letter> list = list_of("ab");
    // Removing null gives null back and leaves the count alone.
    EXPECT_EQ(list.remove_item(nullptr), nullptr);
    EXPECT_EQ(list.count, 2);

    const std::unique_ptr<Letter> a = list.take_first();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->value, 'a');
    EXPECT_EQ(a->next, nullptr);
    EXPECT_EQ(list.first->previous, nullptr);
    EXPECT_EQ(spelling(list), "b");

    // Removing the only item must clear both first and last.
    const std::unique_ptr<Letter> b = list.remove_item(list.first);
    EXPECT_EQ(b->value, 'b');
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.take_first(), nullptr);
    EXPECT_EQ(list.take_last(), nullptr);

    // An emptied list can be filled again by assignment.
    list = list_of("xyz");
    EXPECT_EQ(list.take_last()->value, 'z');
    EXPECT_EQ(spelling(list), "xy");
}

TEST(LinkedList, CopiesKeepTheClassOfEachItemAndLeaveTheSourceAlone)
{
    TLinkedList<Letter> source = list_of("a");
    source.concat(std::make_unique<Capital>('B', 7));
    TLinkedList<Letter> copy = list_of("z");
    // Copies are made with each item's make_copy and added after 'z'; the source keeps its own
    // items.
    copy.concat_list_copy(source);
    EXPECT_EQ(spelling(copy), "zaB7");
    EXPECT_EQ(spelling(source), "aB7");
    EXPECT_NE(copy.last, source.last);

    // An item that refuses to be copied is left out.
    bool freed = false;
    TLinkedList<Tracked> uncopied;
    uncopied.emplace(freed);
    TLinkedList<Tracked> target;
    // Tracked::make_copy returns null, which must not be linked in.
    target.concat_list_copy(uncopied);
    EXPECT_TRUE(target.is_list_empty());
}

TEST(LinkedList, TheListFreesItsItemsUnlessItKeepsThem)
{
    bool cleared = false;
    bool destroyed = false;
    bool kept = false;
    bool taken = false;
    std::unique_ptr<Tracked> held;
    {
        TLinkedList<Tracked> owning;
        owning.emplace(cleared);
        // Clearing frees the items at once, not only when the list is destroyed.
        owning.clear_linked_list();
        EXPECT_TRUE(cleared);
        EXPECT_EQ(owning.count, 0);
        owning.emplace(destroyed);
        // emplace returns a plain pointer to the new item, and remove_item passes its ownership to
        // held, so this item outlives the list while the one before it is freed with the list.
        held = owning.remove_item(owning.emplace(taken));
    }
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(taken);
    held.reset();
    EXPECT_TRUE(taken);

    auto item = std::make_unique<Tracked>(kept);
    {
        TLinkedList<Tracked> borrowing;
        borrowing.keep_items = true;
        borrowing.concat(std::move(item)); // still owned below
        // With keep_items set the list will not free the item, so the moved-from pointer takes it
        // back. Otherwise nobody would free it.
        item.reset(borrowing.first);
    }
    EXPECT_FALSE(kept);
    item.reset();
    EXPECT_TRUE(kept);
}

TEST(StringList, EmptyTextsAndRefusedDuplicatesAreIgnored)
{
    struct Row {
        StringListKind kind;
        const char* expected;
    };
    // insert_string adds at the front, concat_string at the end. Plain texts compare without
    // regard to case, so the unique kind refuses "abc" after "ABC". File names compare exactly, so
    // there "abc" is kept and only the second "ABC" is refused.
    for (const auto& [kind, expected] : {
             Row{slk_texts, "ABC,x,abc,y,ABC"},
             Row{slk_unique_texts, "ABC,x,y"},
             Row{slk_file_names, "ABC,x,abc,y,ABC"},
             Row{slk_unique_file_names, "ABC,x,abc,y"},
         }) {
        TCmdStrList list(kind);
        list.concat_string("x");
        list.insert_string("ABC");
        list.concat_string("abc");
        list.concat_string("");
        list.insert_string("");
        list.concat_string("y");
        list.concat_string("ABC");
        EXPECT_EQ(spelling(list), expected) << int{kind};
    }
}

TEST(StringList, LookUpRemovalAndTakingFromBothEnds)
{
    TCmdStrList texts;
    texts.concat_string("one");
    texts.concat_string("ABC");
    texts.concat_string("abc");
    // Both "ABC" and "abc" match, and the first in the list wins.
    EXPECT_EQ(texts.find_string("Abc"), texts.first->next);
    EXPECT_EQ(texts.find_string(""), nullptr);
    EXPECT_EQ(texts.find_string("ab"), nullptr);

    TCmdStrList files(slk_file_names);
    files.concat_string("ABC");
    files.concat_string("abc");
    EXPECT_EQ(files.find_string("abc"), files.last);
    EXPECT_EQ(files.find_string("Abc"), nullptr);

    // Removes the first match only, "ABC", and leaves "abc". Empty and missing texts change
    // nothing.
    texts.remove_string("aBc");
    texts.remove_string("");
    texts.remove_string("missing");
    EXPECT_EQ(spelling(texts), "one,abc");
    EXPECT_EQ(texts.count, 2);

    texts.concat_string("two");
    EXPECT_EQ(texts.take_last_string(), "two");
    EXPECT_EQ(texts.take_first_string(), "one");
    EXPECT_EQ(texts.take_first_string(), "abc");
    // Taking from an empty list gives an empty text, at either end.
    EXPECT_EQ(texts.take_first_string(), "");
    EXPECT_EQ(texts.take_last_string(), "");
    EXPECT_TRUE(texts.is_list_empty());

    // A copy of a list of texts holds texts of its own.
    TCmdStrList copy;
    copy.concat_list_copy(files);
    // Changing the copy's text must leave the one in files as it was.
    copy.first->str = "changed";
    EXPECT_EQ(spelling(copy) + ";" + spelling(files), "changed,abc;ABC,abc");
}
