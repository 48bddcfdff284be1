// The keyword search narrows by length and first letter and then compares the remaining letters itself, so a word
// that differs from a keyword in one place only, or is one letter longer or shorter, must still come out as an
// identifier. The judge is the plain search through every keyword name.
#include "scanner/keywords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ttokenkind spelled_keyword(std::string_view name)
{
    for (int token = static_cast<int>(first_keyword_token); token < token_count; ++token)
        if (token_names[token] == name)
            return static_cast<ttokenkind>(token);
    return tk_id;
}

// Every keyword and the words one edit away from it: a letter changed, dropped, doubled or added at either end.
std::vector<std::string> keywords_and_near_misses()
{
    std::vector<std::string> words;
    for (int token = static_cast<int>(first_keyword_token); token < token_count; ++token) {
        const std::string keyword(token_names[token]);
        words.push_back(keyword);
        words.push_back("_" + keyword);
        words.push_back(keyword + "S");
        words.push_back(keyword + "1");
        for (size_t at = 0; at < keyword.size(); ++at) {
            words.push_back(std::string(keyword).erase(at, 1));
            words.push_back(std::string(keyword).insert(at, 1, keyword[at]));
            for (const char other : {'A', 'Z', '_', '0'})
                if (other != keyword[at])
                    words.push_back(std::string(keyword).replace(at, 1, 1, other));
        }
    }
    return words;
}

} // namespace

TEST(Keywords, EveryWordOneEditFromAKeywordIsFoundOnlyIfItSpellsOne)
{
    for (const std::string& word : keywords_and_near_misses())
        EXPECT_EQ(find_keyword(word), spelled_keyword(word)) << word;
}
