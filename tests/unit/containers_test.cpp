// The order and the look-up rules of the containers.
#include "base/containers/hash_list.h"

#include <gtest/gtest.h>

// Fills a list with two equal names and a thousand others, then erases, empties, packs and renames
// items to see that look-up by name keeps up.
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
    // Only the older twin is left here, and null data hides it from find.
    list.put(0, nullptr);
    EXPECT_EQ(list.find("twin"), nullptr);
    list.pack();

    EXPECT_EQ(list.rename("name500", "renamed"), 500);
    EXPECT_EQ(list.find("name500"), nullptr);
    for (int i = 0; i < list.count(); ++i)
        EXPECT_EQ(list.find(list.name_at(i)), list[i]);
    EXPECT_THROW(list[1000], EListError);
}
