// A table's symbols are found through chains that run through the symbols themselves. A search goes straight to its
// bucket without asking whether there are any, so the buckets that it reads must be the list's own at every size:
// before the first symbol, after each growth, and after the list has been cleared and filled again.
#include "symbols/tables/symbol_list.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <string_view>

namespace {

class Symbols {
public:
    tsym* make(const std::string& key)
    {
        tsym& sym = made.emplace_back(symkind_const);
        sym.name = key;
        return &sym;
    }

private:
    std::deque<tsym> made; // symbols keep their place as more are made
};

tsym* find(const SymbolList& list, std::string_view key)
{
    const thashedident id(key);
    return list.find(id.name, id.hash);
}

std::string key_of(int index)
{
    return "S" + std::to_string(index);
}

} // namespace

TEST(SymbolList, FindsWhatItHoldsBeforeGrowingAfterGrowingAndAfterClearing)
{
    Symbols symbols;
    SymbolList list;
    EXPECT_EQ(find(list, "S0"), nullptr);

    // Enough to outgrow the first buckets twice.
    constexpr int filled = 40;
    for (int round = 0; round < 2; ++round) {
        for (int index = 0; index < filled; ++index) {
            tsym* sym = symbols.make(key_of(index));
            list.add(sym);
            ASSERT_EQ(find(list, key_of(index)), sym) << round << ' ' << index;
            ASSERT_EQ(find(list, key_of(index + 1)), nullptr) << round << ' ' << index;
        }
        for (int index = 0; index < filled; ++index)
            EXPECT_EQ(find(list, key_of(index)), list[static_cast<size_t>(index)]) << round << ' ' << index;
        list.clear();
        for (int index = 0; index < filled; ++index)
            EXPECT_EQ(find(list, key_of(index)), nullptr) << round << ' ' << index;
    }
}

TEST(SymbolList, FindsTheNewerOfTwoEqualKeysAndFollowsRemovalsAndNewKeys)
{
    Symbols symbols;
    SymbolList list;
    tsym* older = symbols.make("X");
    tsym* newer = symbols.make("X");
    tsym* other = symbols.make("Y");
    list.add(older);
    list.add(newer);
    list.add(other);
    EXPECT_EQ(find(list, "X"), newer);

    list.remove(newer);
    EXPECT_EQ(find(list, "X"), older);
    list.change_key(older, "Z");
    EXPECT_EQ(find(list, "X"), nullptr);
    EXPECT_EQ(find(list, "Z"), older);
    list.remove(older);
    list.remove(other);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(find(list, "Y"), nullptr);
}
