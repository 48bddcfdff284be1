// The pointer and object lists: checked indices with their messages, order, and who frees what.
#include "base/containers/list.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

/// The message of the `EListError` that `action` raises, or "" when it raises none.
std::string list_error_of(const std::function<void()>& action)
{
    // Any other exception type passes through and fails the test in the ordinary way.
    try {
        action();
    } catch (const EListError& error) {
        return error.what();
    }
    // An action that raises nothing yields an empty string, which differs from each message the
    // tests expect, so a missing refusal is reported too.
    return "";
}

/// Counts its own destruction, so that a test sees which list freed it.
struct Counted {
    // The counter is held by reference, so it must outlive each object that counts into it; tests
    // declare it ahead of their lists.
    explicit Counted(int& freed) : freed(freed) {}
    ~Counted() { ++freed; }
    int& freed;
};

} // namespace

// The cases share one list of two items, so a refused call that still changed something shows up
// in the checks after it.
TEST(List, BadIndicesCountsAndCapacitiesAreRefusedWithTheNumberAndChangeNothing)
{
    int a = 1;
    int b = 2;
    TVLList<int> list;
    list.add(&a);
    list.add(&b);

    struct Refused {
        const char* call;
        std::function<void()> action;
        const char* message;
    };
    // With a count of 2, index 2 is already out of bounds for reading, replacing and deleting,
    // while insert accepts it as an append and refuses from 3 on. The limit cases pass 0x8000000,
    // which the messages print in decimal as 134217728.
    const Refused cases[] = {
        {"get_item(-1)", [&] { list.get_item(-1); }, "List index exceeds bounds (-1)"},
        {"get_item(count)", [&] { list.get_item(2); }, "List index exceeds bounds (2)"},
        {"put_item(count)", [&] { list.put_item(2, &a); }, "List index exceeds bounds (2)"},
        {"insert(count + 1)", [&] { list.insert(3, &a); }, "List index exceeds bounds (3)"},
        {"delete_item(count)", [&] { list.delete_item(2); }, "List index exceeds bounds (2)"},
        {"set_capacity(count - 1)", [&] { list.set_capacity(1); }, "The maximum list capacity is reached (1)"},
        {"set_capacity(limit + 1)", [&] { list.set_capacity(0x8000000); },
         "The maximum list capacity is reached (134217728)"},
        {"set_count(-1)", [&] { list.set_count(-1); }, "List count too large (-1)"},
        {"set_count(limit + 1)", [&] { list.set_count(0x8000000); }, "List count too large (134217728)"},
    };
    for (const Refused& c : cases) {
        EXPECT_EQ(list_error_of(c.action), c.message) << c.call;
        // This stops the test at once, because the two reads below would raise an uncaught
        // EListError if the count had dropped.
        ASSERT_EQ(list.count(), 2) << c.call;
        EXPECT_EQ(list.get_item(0), &a) << c.call;
        EXPECT_EQ(list.get_item(1), &b) << c.call;
    }
}

TEST(List, InsertingAtTheCountAppendsAndPackingKeepsTheOrderAndTheCapacity)
{
    int a = 1;
    int b = 2;
    TVLList<int> list;
    // On an empty list last() gives null instead of raising an error. The null at the later check
    // is an item that was really stored.
    EXPECT_EQ(list.last(), nullptr);
    EXPECT_EQ(list.add(nullptr), 0);
    // Starting from one null, the four inserts give null b, then null null b, then null a null b,
    // and finally null a null b null. That puts b at index 3, and the first null at 0.
    list.insert(1, &b);
    list.insert(1, nullptr);
    list.insert(1, &a);
    list.insert(list.count(), nullptr);
    EXPECT_EQ(list.index_of(&b), 3);
    EXPECT_EQ(list.index_of(nullptr), 0);
    EXPECT_EQ(list.last(), nullptr);

    const int capacity = list.capacity();
    list.pack();
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.get_item(0), &a);
    EXPECT_EQ(list.last(), &b);
    EXPECT_EQ(list.capacity(), capacity);
    EXPECT_EQ(list.index_of(nullptr), -1);

    // The comparator returns y minus x, so larger values come first and b, which is 2, moves ahead
    // of a.
    list.sort([](const int* x, const int* y) { return *y - *x; });
    EXPECT_EQ(list.get_item(0), &b);
    // Raising the count from 2 to 4 fills the new places with null.
    list.set_count(4);
    EXPECT_EQ(list.get_item(3), nullptr);
    list.set_capacity(10);
    EXPECT_EQ(list.capacity(), 10);
    // Unlike pack, this gives up the capacity as well as the items.
    list.clear_list();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.capacity(), 0);
}

TEST(List, GrowsInRisingStepsAndGivesRoomBackOnlyWhenLargeAndMostlyEmpty)
{
    TVLList<int> list;
    std::vector<int> capacities;
    // The 276th item makes the capacity 351, and the loop stops with exactly that many items, so
    // the next insertion has to grow the list again.
    for (int i = 0; i < 351; ++i) {
        list.add(nullptr);
        if (capacities.empty() || capacities.back() != list.capacity())
            capacities.push_back(list.capacity());
    }
    // Up to 105 each step adds 8 plus half the capacity, as in 20 + 8 + 10 = 38; from 165 on it
    // adds 8 plus a quarter, as in 165 + 8 + 41 = 214.
    EXPECT_EQ(capacities, (std::vector<int>{8, 20, 38, 65, 105, 165, 214, 275, 351}));
    list.insert(0, nullptr);
    EXPECT_EQ(list.capacity(), 351 + 8 + 351 / 4);

    list.set_count(0);
    list.set_capacity(1000);
    list.set_count(250);
    // Deleting leaves 249 items, less than a quarter of 1000, so the capacity is halved. Below,
    // 124 items in 500 places do the same.
    list.delete_item(0);
    EXPECT_EQ(list.capacity(), 500);
    list.set_count(125);
    list.delete_item(0);
    EXPECT_EQ(list.capacity(), 250);
    // A capacity of 250 is kept even when the last item goes.
    list.set_count(1);
    list.delete_item(0);
    EXPECT_EQ(list.capacity(), 250);
    // Setting a count beyond the capacity grows to exactly that count, without the extra room that
    // adding gives.
    list.set_count(300);
    EXPECT_EQ(list.capacity(), 300);
}

TEST(List, ALoopVisitsWhatItsBodyAppends)
{
    int values[3] = {};
    TVLList<int> list;
    list.add(&values[0]);
    int visited = 0;
    // A range-based loop fetches its end once, before the first pass, so the list's iterators have
    // to follow the current count. Items 0 and 1 each append their successor, and item 2 finds
    // three items and appends nothing.
    for (int* item : list) {
        if (list.count() < 3)
            list.add(item + 1);
        ++visited;
    }
    EXPECT_EQ(visited, 3);
}

TEST(ObjectList, FreesAnObjectWhereverItLetsItGoAndOnlyThere)
{
    int freed = 0;
    {
        // The inner block ends the lists' lives before the last check, which can then count what
        // their destructors freed.
        TVLObjectList<Counted> list;
        for (int i = 0; i < 8; ++i)
            list.add_object(std::make_unique<Counted>(freed));
        Counted outsider(freed);

        // An object that the list does not hold gives -1 and is left alone.
        EXPECT_EQ(list.remove_object(&outsider), -1);
        EXPECT_EQ(freed, 0);
        // Removal returns the former index and frees the object, leaving 7 of the 8.
        EXPECT_EQ(list.remove_object(list.get_object(2)), 2);
        EXPECT_EQ(freed, 1);
        list.delete_object(0);
        EXPECT_EQ(freed, 2);
        // Replacing an item frees the one that was there, so the count stays at 6.
        list.put_object(0, std::make_unique<Counted>(freed));
        EXPECT_EQ(freed, 3);
        // Index 6 equals the count, so the call raises its error before anything is freed.
        EXPECT_THROW(list.delete_object(6), EListError);
        EXPECT_EQ(freed, 3);
        list.set_object_count(5);
        EXPECT_EQ(freed, 4);
        EXPECT_EQ(list.get_object_count(), 5);

        TVLObjectList<Counted> other;
        other.add_object(std::make_unique<Counted>(freed));
        // The receiving list first loses its own object, the fifth freed, and then takes over the
        // five others without freeing them. The source is left empty and is used again below.
        other.assign_objects(std::move(list));
        EXPECT_EQ(freed, 5);
        EXPECT_EQ(other.get_object_count(), 5);
        EXPECT_EQ(list.get_object_count(), 0);

        other.clear_objects();
        EXPECT_EQ(freed, 10);
        list.add_object(std::make_unique<Counted>(freed));
        list.add_object(nullptr);
        // Packing drops the null and frees nothing.
        list.pack_objects();
        EXPECT_EQ(list.get_object_count(), 1);
        EXPECT_EQ(freed, 10);
    }
    EXPECT_EQ(freed, 12); // the outsider and the one left in the list
}
