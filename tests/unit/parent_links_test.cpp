// Parent links: every left, right and third learns its holder, however long the statement list, and copies start
// without them.

#include "nodes/basic_nodes.h"
#include "nodes/flow_nodes.h"

#include <gtest/gtest.h>

namespace {

// Builds small node trees by hand, sets the parent links from the root, and walks down through the
// structural children to compare each link with its real holder. The nodes own their children, so
// the tests keep plain pointers into a tree whose root they hold. Node components are registered
// once, before the first test.
class ParentLinks : public testing::Test {
protected:
    static void SetUpTestSuite() { register_node_components(); }
};

TEST_F(ParentLinks, ReachEveryStructuralChild)
{
    // A raise node has all three children, so the third is covered as well as left and right.
    NodePtr raise = traisenode::create(tnothingnode::create(), tnothingnode::create(), tnothingnode::create());
    NodePtr block = tblocknode::create(tstatementnode::create(std::move(raise)));
    block->set_parent_links();

    const auto [statement, none, nothing] = structural_children_of(*block);
    ASSERT_NE(statement, nullptr);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(nothing, nullptr);
    EXPECT_EQ(block->parent, nullptr);
    EXPECT_EQ(statement->parent, block.get());
    EXPECT_TRUE(block->is_child(statement));
    EXPECT_FALSE(block->is_child(nullptr));

    // The raise node was moved into the tree, so it has to be fetched back from there.
    tnode* const held = structural_children_of(*statement)[0];
    for (tnode* child : structural_children_of(*held)) {
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->parent, held);
        EXPECT_TRUE(held->is_child(child));
        EXPECT_FALSE(statement->is_child(child));
    }

    // The source already has its links, so a copy that took them along would fail here, at its
    // root or at its third child.
    NodePtr copy = held->duplicate();
    EXPECT_EQ(copy->parent, nullptr);
    EXPECT_EQ(structural_children_of(*copy)[2]->parent, nullptr);
}

TEST_F(ParentLinks, FollowALongStatementList)
{
    // At this length, a walk that called itself for each statement could run out of stack.
    constexpr int statements = 200000;
    NodePtr list;
    // The list is built from its end: each new statement becomes the head and takes the older ones
    // as its second child.
    for (int i = 0; i < statements; ++i)
        list = tstatementnode::create(tnothingnode::create(), std::move(list));
    list->set_parent_links();

    int counted = 0;
    for (tnode* link = list.get(); link; link = structural_children_of(*link)[1]) {
        tnode* const next = structural_children_of(*link)[1];
        EXPECT_EQ(structural_children_of(*link)[0]->parent, link);
        if (next && next->parent != link)
            FAIL() << "statement " << counted << " is not the holder of the next";
        ++counted;
    }
    EXPECT_EQ(counted, statements);
}

} // namespace
