// The hash lists: insertion order, the newest of equal names first, null data never found, and named objects that
// know their list.
#include "base/containers/hash_list.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Checks three layers: TVLHashList, which only borrows its data, TVLHashObjectList, which is
// handed its objects as unique_ptr, and objects derived from TVLHashObject, which can be renamed
// and moved through themselves. Items keep their insertion order, and look-up by name takes the
// newest item that has data. list_error_of turns a thrown EListError into its text, or gives an
// empty text if nothing is thrown, for the test of refused indices and sizes.
std::string list_error_of(auto action)
{
    try {
        action();
    } catch (const EListError& error) {
        return error.what();
    }
    return "";
}

// The base class supplies name, hash and owner; the number only tells instances apart.
struct Symbol : TVLHashObject {
    explicit Symbol(int value = 0) : value(value) {}
    int value;
};

} // namespace

TEST(HashList, ANameHashesByTimesThirtyOneXorTheNextCharacter)
{
    EXPECT_EQ(compute_name_hash(""), 0U);
    EXPECT_EQ(compute_name_hash("A"), 65U);
    // 'A' is 65, 65 * 31 is 2015, and 2015 xor 66 ('B') is 1949.
    EXPECT_EQ(compute_name_hash("AB"), 1949U);
}

TEST(HashList, TheNewestOfEqualNamesIsFoundHoweverTheListGrows)
{
    TVLHashObjectList<int> list;
    list.add_hash_object("twin", std::make_unique<int>(-1));
    list.add_hash_object("twin", std::make_unique<int>(-2));
    for (int i = 0; i < 1000; ++i)
        list.add_hash_object("name" + std::to_string(i), std::make_unique<int>(i));
    EXPECT_EQ(*list.find_hash_object("twin"), -2);
    EXPECT_EQ(list.find_hash_object("TWIN"), nullptr);

    // Takes out the newer twin by its pointer, so the older one at index 0 must come to light.
    list.remove_hash_object(list.get_hash_object(1));
    EXPECT_EQ(*list.find_hash_object("twin"), -1);
    list.put_hash_object(0, nullptr);
    EXPECT_EQ(list.find_hash_object("twin"), nullptr);
    list.pack_hash_objects();

    // name500 was added at index 502; one item removed and one packed away before it bring it to
    // 500.
    EXPECT_EQ(list.rename_hash_object("name500", "renamed"), 500);
    EXPECT_EQ(list.find_hash_object("name500"), nullptr);
    for (int i = 0; i < list.get_hash_object_count(); ++i)
        EXPECT_EQ(list.find_hash_object(list.get_name_at(i)), list.get_hash_object(i));
    // A thousand items are left, so 1000 is the first index past the end.
    EXPECT_THROW(list.get_hash_object(1000), EListError);
}

TEST(HashList, AnItemWithNullDataIsFoundOnlyOnceItHasData)
{
    int a = 1;
    int b = 2;
    TVLHashList<int> list;
    list.add_named("x", &a);
    list.add_named("x", nullptr);
    // The newer item has no data, so the search passes over it to index 0. Once it is given data
    // below, it wins again.
    EXPECT_EQ(list.find_index_by_name("x"), 0);
    list.put_hash_item(1, &b);
    EXPECT_EQ(list.find_data_by_name("x"), &b);
    list.put_hash_item(1, nullptr);
    list.put_hash_item(0, nullptr);
    EXPECT_EQ(list.find_index_by_name("x"), -1);
    EXPECT_EQ(list.find_data_with_hash("x", compute_name_hash("x")), nullptr);
    // Items without data still hold their places and are counted until the list is packed.
    EXPECT_EQ(list.count(), 2);
}

TEST(HashList, RenamingAndPackingKeepTheOrder)
{
    int data[4] = {};
    TVLHashList<int> list;
    // count() is read before the item is added, so each name gets the element of data at its own
    // index.
    for (const char* name : {"a", "b", "c", "d"})
        list.add_named(name, &data[list.count()]);

    EXPECT_EQ(list.rename_item("missing", "e"), -1);
    // Renaming answers with the index and leaves the item in its place.
    EXPECT_EQ(list.rename_item("b", "e"), 1);
    EXPECT_EQ(list.find_data_by_name("b"), nullptr);
    EXPECT_EQ(list.find_data_by_name("e"), &data[1]);
    list.put_hash_item(0, nullptr);
    list.pack_hash_list();

    std::vector<std::string> names;
    // The callback receives only the data, so the name is found through the index. This works
    // because each item has a different pointer.
    list.for_each_call([&](int* item) { names.push_back(std::string(list.get_name_at(list.index_of_data(item)))); });
    EXPECT_EQ(names, (std::vector<std::string>{"e", "c", "d"}));
    EXPECT_EQ(list.find_index_by_name("d"), 2);
    list.delete_hash_item(0);
    // Deleting "e" moves "d" from 2 to 1, and the look-up by name must follow.
    EXPECT_EQ(list.find_index_by_name("d"), 1);
    EXPECT_EQ(list.find_data_by_name("e"), nullptr);
}

TEST(HashList, BadIndicesAndSizesAreRefusedWithTheNumber)
{
    int a = 1;
    TVLHashList<int> list;
    list.add_named("abc", &a);
    list.add_named("def", &a);
    EXPECT_EQ(list_error_of([&] { list.get_hash_item(2); }), "List index exceeds bounds (2)");
    EXPECT_EQ(list_error_of([&] { list.put_hash_item(-1, &a); }), "List index exceeds bounds (-1)");
    EXPECT_EQ(list_error_of([&] { list.get_name_at(2); }), "List index exceeds bounds (2)");
    EXPECT_EQ(list_error_of([&] { list.delete_hash_item(2); }), "List index exceeds bounds (2)");
    // A table needs at least one bucket, the capacity cannot drop below the two items held, and
    // the string pool cannot drop below the six characters of "abc" and "def".
    EXPECT_EQ(list_error_of([&] { list.set_hash_table_size(0); }), "The maximum list capacity is reached (0)");
    EXPECT_EQ(list_error_of([&] { list.set_hash_capacity(1); }), "The maximum list capacity is reached (1)");
    EXPECT_EQ(list_error_of([&] { list.set_string_pool_capacity(5); }), "The maximum list capacity is reached (5)");

    // With a single bucket both names share one chain and must still be told apart. A pool of 6 is
    // just enough.
    list.set_hash_table_size(1);
    list.set_string_pool_capacity(6);
    list.set_hash_capacity(100);
    EXPECT_EQ(list.find_index_by_name("abc"), 0);
    EXPECT_EQ(list.find_index_by_name("def"), 1);
}

TEST(HashObject, KnowsItsNameOnlyInAList)
{
    // Without a list there is nowhere to keep a name: the hash reads as all ones, the name as
    // empty, and rename has no effect.
    Symbol unowned;
    EXPECT_EQ(unowned.get_hash(), 0xFFFFFFFFU);
    EXPECT_EQ(unowned.get_name(), "");
    unowned.rename("x");
    EXPECT_EQ(unowned.get_name(), "");

    TVLHashObjectList<Symbol> list;
    Symbol* object = create_hash_object<Symbol>(list, "AB", 7);
    EXPECT_EQ(object->get_name(), "AB");
    EXPECT_EQ(object->get_hash(), 1949U);
    EXPECT_EQ(list.find_hash_object_with_hash("AB", 1949), object);
}

TEST(HashObject, RenamingChangesItsOwnItemEvenBesideATwin)
{
    TVLHashObjectList<Symbol> list;
    Symbol* older = create_hash_object<Symbol>(list, "twin", 1);
    Symbol* newer = create_hash_object<Symbol>(list, "twin", 2);

    // The object renames its own item at index 0, although a search for "twin" would find the
    // newer one.
    older->rename("single");
    EXPECT_EQ(older->get_name(), "single");
    EXPECT_EQ(list.find_hash_object("single"), older);
    EXPECT_EQ(list.find_hash_object("twin"), newer);
    EXPECT_EQ(list.index_of_hash_object(older), 0);

    // By name, the newest match is renamed, here the item at index 1.
    EXPECT_EQ(list.rename_hash_object("twin", "other"), 1);
    EXPECT_EQ(newer->get_name(), "other");
}

TEST(HashObject, ChangingTheOwnerMovesTheObjectAndLeavesADeadItem)
{
    TVLHashObjectList<Symbol> from;
    TVLHashObjectList<Symbol> to;
    create_hash_object<Symbol>(from, "first", 1);
    Symbol* moving = create_hash_object<Symbol>(from, "moving", 2);

    moving->change_owner(to);
    EXPECT_EQ(from.get_hash_object_count(), 2);
    // The old item stays behind with null data, so the indices of the other items in the list do
    // not shift.
    EXPECT_EQ(from.get_hash_object(1), nullptr);
    EXPECT_EQ(from.find_hash_object("moving"), nullptr);
    EXPECT_EQ(to.find_hash_object("moving"), moving);

    moving->change_owner_and_name(from, "back");
    EXPECT_EQ(to.find_hash_object("moving"), nullptr);
    EXPECT_EQ(from.find_hash_object("back"), moving);
    EXPECT_EQ(moving->get_name(), "back");
    moving->rename("again");
    EXPECT_EQ(from.find_hash_object("again"), moving);
    // The dead item still holds index 1, so the returning object was added at 2.
    EXPECT_EQ(from.remove_hash_object(moving), 2);
}
