// The message catalogue: which numbers the built-in texts hold, what a message file changes and how arguments go in.
#include "base/host/file.h"
#include "base/messages/builtin_catalogue.h"
#include "base/messages/catalogue.h"
#include "base/text/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <vector>

namespace {

// Translations are made for exactly these numbers, so a class must neither gain nor lose one.
const std::map<int, std::vector<std::pair<int, int>>> catalogue_numbers = {
    {1, {{1000, 1023}}},
    {2, {{2000, 2005}, {2007, 2013}, {2015, 2082}, {2084, 2085}}},
    {3,
     {{3000, 3000},
      {3004, 3006},
      {3008, 3014},
      {3016, 3016},
      {3018, 3024},
      {3026, 3031},
      {3033, 3063},
      {3066, 3086},
      {3088, 3107},
      {3109, 3121},
      {3123, 3129},
      {3131, 3134},
      {3136, 3136},
      {3138, 3165},
      {3168, 3231},
      {3233, 3239}}},
    {4, {{4000, 4009}, {4011, 4066}, {4070, 4070}, {4076, 4082}}},
    {5, {{5000, 5005}, {5007, 5007}, {5009, 5010}, {5012, 5040}, {5042, 5044}, {5055, 5062}}},
    {6,
     {{6009, 6009}, {6012, 6013}, {6015, 6018}, {6020, 6020}, {6027, 6029}, {6031, 6033}, {6035, 6035}, {6037, 6049}}},
    {7, {{7000, 7002}, {7004, 7064}, {7066, 7084}, {7086, 7090}, {7093, 7107}}},
    {8, {{8000, 8021}}},
    {9, {{9000, 9028}, {9060, 9061}, {9128, 9134}}},
    {10, {{10000, 10037}, {10040, 10060}}},
    {11, {{11000, 11036}, {11038, 11041}}},
};

// Both ends of a range belong to it, so 2000 to 2005 gives six numbers. A class without ranges has
// no entry in the result, and callers must look it up with that in mind.
std::map<int, std::set<int>> expected_numbers()
{
    std::map<int, std::set<int>> result;
    for (const auto& [message_class, ranges] : catalogue_numbers)
        for (const auto& [first, last] : ranges)
            for (int number = first; number <= last; ++number)
                result[message_class].insert(number);
    return result;
}

/// The numbers of the lines "name=NNNNN_..." of the catalogue's source, which is also what the msg names are made of.
/// A number given twice is put in `repeated`: the later text would hide the earlier one.
std::map<int, std::set<int>> numbers_in_source(std::vector<int>& repeated)
{
    std::map<int, std::set<int>> result;
    for (const std::string_view line : split_lines(builtin_catalogue)) {
        // The first equals sign ends the name. The check that follows skips lines without one and
        // lines whose part before it holds other characters than a name may, such as a blank, so
        // running text with an equals sign is not taken for an entry.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos ||
            line.substr(0, equals).find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string_view::npos)
            continue;
        // Exactly five characters are read, leading zeros included: 01000 gives 1000, which falls
        // in class 1000 / 1000 = 1.
        const std::optional<int32_t> number = parse_int32(line.substr(equals + 1, 5));
        // The insertion is the last operand, so it happens just for lines that have both a number
        // and the underscore after it. It reports false when the set already holds the number, and
        // that marks a repetition.
        if (number && line.substr(equals + 6, 1) == "_" && !result[*number / 1000].insert(*number).second)
            repeated.push_back(*number);
    }
    return result;
}

std::string text_of(const tmessagecatalogue& catalogue, int number)
{
    return std::string(catalogue.get_raw_message_text(static_cast<msg>(number)).value_or("(none)"));
}

} // namespace

// The numbers are checked twice: first in the source text, where a repeated entry can still be
// seen, and then in the loaded catalogue, which shows that the loader keeps them all and adds
// none.
TEST(MessageCatalogue, EveryClassHoldsExactlyItsNumbers)
{
    const std::map<int, std::set<int>> expected = expected_numbers();
    std::vector<int> repeated;
    // This map is not const because the lookups below use the index operator, which creates an
    // empty set for a class the source lacks.
    std::map<int, std::set<int>> in_source = numbers_in_source(repeated);
    EXPECT_TRUE(repeated.empty()) << "given twice: " << ::testing::PrintToString(repeated);
    // Going on to class 20, past the last class in the table, also catches numbers in a class that
    // the table does not have.
    for (int message_class = 1; message_class <= 20; ++message_class) {
        std::vector<int> gained, lost;
        // The conditional makes a temporary set, and binding it to the reference keeps it alive
        // for the whole pass.
        const std::set<int>& wanted = expected.contains(message_class) ? expected.at(message_class) : std::set<int>{};
        // The algorithm needs sorted input, which std::set provides. Source minus table is what
        // was gained, and the reverse is what was lost.
        std::ranges::set_difference(in_source[message_class], wanted, std::back_inserter(gained));
        std::ranges::set_difference(wanted, in_source[message_class], std::back_inserter(lost));
        EXPECT_TRUE(gained.empty()) << "class " << message_class << " gained " << ::testing::PrintToString(gained);
        EXPECT_TRUE(lost.empty()) << "class " << message_class << " lost " << ::testing::PrintToString(lost);
    }

    tmessagecatalogue catalogue;
    ASSERT_TRUE(catalogue.use_builtin_catalogue());
    size_t found = 0;
    // The range covers classes 1 to 20 completely, gaps included, so a text at an unlisted number
    // fails here.
    for (int number = 1000; number < 21000; ++number) {
        const auto in_class = expected.find(number / 1000);
        const bool wanted = in_class != expected.end() && in_class->second.contains(number);
        EXPECT_EQ(catalogue.get_raw_message_text(static_cast<msg>(number)).has_value(), wanted) << number;
        found += wanted;
    }
    // The sum counts the numbers the table wants, not those the catalogue returned, so it guards
    // the table itself: class 1 adds 24 and class 8 adds 22. Anyone who changes the ranges must
    // change this total too.
    EXPECT_EQ(found, 742u);
}

TEST(MessageCatalogue, AFileReplacesOnlyNumbersWithinTheirClass)
{
    const std::string name = "replacements.msg";
    // The file replaces 1000 and 11023. By its thousands 1999 belongs to class 1, but it lies past
    // that class's last number, 1023, and 21000 belongs to no class at all.
    ASSERT_TRUE(write_whole_file(name, "# one new text and two that have no place\n"
                                       "compiler=01000_T_Neu: $1\n"
                                       "beyond_class=01999_E_x\n"
                                       "no_class=21000_E_y\n"
                                       "long=11023_[\n"
                                       "first\n"
                                       "second\n"
                                       "]\n"));
    tmessagecatalogue catalogue;
    // The built-in texts are loaded first, since the file then replaces single entries among them.
    ASSERT_TRUE(catalogue.use_builtin_catalogue());
    ASSERT_TRUE(catalogue.load_catalogue_file(name));
    EXPECT_EQ(text_of(catalogue, 1000), "T_Neu: $1");
    // A number that the file does not mention keeps its built-in text.
    EXPECT_EQ(text_of(catalogue, 1001), "D_Compiler OS: $1");
    // The lines between the brackets are joined by a line break, with none after the last.
    EXPECT_EQ(text_of(catalogue, 11023), "first\nsecond");
    EXPECT_EQ(text_of(catalogue, 1999), "(none)");
    EXPECT_EQ(text_of(catalogue, 21000), "(none)");
    delete_file(name);
}

TEST(MessageCatalogue, PlaceholdersTakeTheirArgumentOnce)
{
    // An empty argument still uses up its placeholder, so $3 disappears.
    EXPECT_EQ(replace_placeholders("$1 lines compiled, $2 sec$3", {"12", "0.5", ""}), "12 lines compiled, 0.5 sec");
    // A "$" that starts no placeholder stays, and an argument is not searched for placeholders in its turn.
    EXPECT_EQ(replace_placeholders("cost $$1, $0, $a and $", {"5"}), "cost $5, $0, $a and $");
    EXPECT_EQ(replace_placeholders("[$1]", {"$1$2"}), "[$1$2]");
    // A placeholder without an argument becomes empty text instead of staying as it is.
    EXPECT_EQ(replace_placeholders("$1 and $2", {"one"}), "one and ");
    EXPECT_EQ(replace_placeholders("", {}), "");
}
