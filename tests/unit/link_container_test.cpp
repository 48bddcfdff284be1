// A module's link list is a queue: the linker takes from its head, items may still be added at its end, and the
// unit-file writer reads what is left, from the head on.
#include "symbols/link_inputs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> names_in(const tlinkcontainer& list)
{
    std::vector<std::string> names;
    for (const tlinkcontaineritem& item : list)
        names.push_back(item.name);
    return names;
}

} // namespace

TEST(LinkContainer, IsTakenFromItsHeadAndFilledAgainAtItsEnd)
{
    tlinkcontainer list;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.take_first_link().name, "");
    list.add_link("a.o", LinkFlags{link_static});
    list.add_link("b.o", LinkFlags{link_smart});
    list.add_link("c.o", LinkFlags{link_shared});

    // Items taken and added again come back in their order, and only they are read.
    for (int i = 0; i < 3; ++i) {
        tlinkcontaineritem item = list.take_first_link();
        list.add_link(item.name, item.link_flags);
    }
    EXPECT_EQ(names_in(list), (std::vector<std::string>{"a.o", "b.o", "c.o"}));
    EXPECT_TRUE(list.contains_link("b.o"));

    EXPECT_EQ(list.take_link_matching(LinkFlags{link_smart}), "b.o");
    EXPECT_EQ(names_in(list), std::vector<std::string>{"c.o"});
    EXPECT_FALSE(list.contains_link("a.o"));
    EXPECT_EQ(list.take_link_matching(LinkFlags{link_static}), "");
    EXPECT_TRUE(list.empty());

    list.add_link("d.o", LinkFlags{});
    EXPECT_EQ(names_in(list), std::vector<std::string>{"d.o"});
    EXPECT_EQ(list.take_first_link().name, "d.o");
    EXPECT_TRUE(list.empty());
}
