// The order and the look-up rules of the containers.
#include "base/containers/hash_list.h"
#include "base/containers/linked_list.h"

#include <gtest/gtest.h>

TEST(HashList, TheNewestOfEqualNamesIsFoundHoweverTheListGrows)
{
    TVLHashObjectList<int> list;
    list.create("twin", -1);
    list.create("twin", -2);
    for (int i = 0; i < 1000; ++i)
        list.create("name" + std::to_string(i), i);
    EXPECT_EQ(*list.find("twin"), -2);
    EXPECT_EQ(list.find("TWIN"), nullptr);

    list.erase(1);
    EXPECT_EQ(*list.find("twin"), -1);
    list.put(0, nullptr);
    EXPECT_EQ(list.find("twin"), nullptr);
    list.pack();

    EXPECT_EQ(list.rename("name500", "renamed"), 500);
    EXPECT_EQ(list.find("name500"), nullptr);
    for (int i = 0; i < list.count(); ++i)
        EXPECT_EQ(list.find(list.name_at(i)), list[i]);
    EXPECT_THROW(list[1000], EListError);
}

TEST(LinkedList, SplicingKeepsBothDirectionsAndTheCount)
{
    struct letter : TLinkedListItem<letter> {
        explicit letter(char value) : value(value) {}
        char value;
    };
    const auto list_of = [](std::string_view text) {
        TLinkedList<letter> list;
        for (char c : text)
            list.emplace(c);
        return list;
    };

    TLinkedList<letter> list = list_of("cxf");
    TLinkedList<letter> front = list_of("ab");
    TLinkedList<letter> middle = list_of("de");
    list.remove_item(list.first->next);
    list.insert_list_after(nullptr, front);
    list.insert_list_before(list.last, middle);

    std::string forwards;
    std::string backwards;
    for (const letter* item : list)
        forwards += item->value;
    for (const letter* item = list.last; item; item = item->previous)
        backwards += item->value;
    EXPECT_EQ(forwards, "abcdef");
    EXPECT_EQ(backwards, "fedcba");
    EXPECT_EQ(list.count, 6);
    EXPECT_TRUE(middle.is_list_empty());
}
