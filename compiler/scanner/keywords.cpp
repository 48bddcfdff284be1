// Every identifier of the source is looked up here, so the search is narrowed by length and first letter to a run
// of at most five keywords. All tables are built by the C++ compiler.
#include "scanner/keywords.h"

#include <array>

namespace {

constexpr size_t max_keyword_length = 14;
constexpr size_t letter_count = 26;

struct KeywordRun {
    uint8_t first = 0;
    uint8_t end = 0;
};

// A run must hold every keyword of its length and first letter and no other, as the search compares a word with a
// run's keywords letter by letter without looking at their lengths.
constexpr bool keywords_are_ordered()
{
    for (int token = static_cast<int>(first_keyword_token) + 1; token < token_count; ++token) {
        const std::string_view before = token_names[token - 1];
        const std::string_view name = token_names[token];
        if (before.size() > name.size() || (before.size() == name.size() && before >= name))
            return false;
    }
    return true;
}
static_assert(keywords_are_ordered(), "keywords must be sorted by length and then alphabetically");

constexpr auto keyword_index = [] {
    std::array<std::array<KeywordRun, letter_count>, max_keyword_length> index{};
    for (int token = static_cast<int>(first_keyword_token); token < token_count; ++token) {
        const std::string_view name = token_names[token];
        KeywordRun& run = index[name.size() - 1][name[0] - 'A'];
        if (run.first == 0)
            run.first = static_cast<uint8_t>(token);
        run.end = static_cast<uint8_t>(token + 1);
    }
    return index;
}();

constexpr auto keyword_modes = [] {
    std::array<tdialectflag, token_count> modes{};
    const auto reserve = [&](tdialectflag mode, std::initializer_list<ttokenkind> keywords) {
        for (const ttokenkind keyword : keywords)
            modes[static_cast<size_t>(keyword)] = mode;
    };
    // clang-format off
    reserve(df_all, {
        tk_and, tk_array, tk_asm, tk_begin, tk_bitpacked, tk_case, tk_const, tk_constructor, tk_deprecated,
        tk_destructor, tk_div, tk_do, tk_downto, tk_else, tk_end, tk_exports, tk_false, tk_file, tk_for, tk_function,
        tk_goto, tk_if, tk_implementation, tk_in, tk_inherited, tk_interface, tk_label, tk_library, tk_mod, tk_nil,
        tk_not, tk_object, tk_of, tk_or, tk_otherwise, tk_packed, tk_procedure, tk_program, tk_record, tk_repeat,
        tk_resourcestring, tk_set, tk_shl, tk_shr, tk_string, tk_then, tk_threadvar, tk_to, tk_true, tk_type,
        tk_unimplemented, tk_unit, tk_until, tk_uses, tk_var, tk_while, tk_with, tk_xor});
    // clang-format on
    reserve(df_vlt, {tk_cppclass, tk_operator});
    reserve(df_mac, {tk_univ, tk_return});
    reserve(df_class, {tk_as, tk_is, tk_class, tk_dispinterface});
    reserve(df_initfinal, {tk_initialization, tk_finalization});
    reserve(df_property, {tk_property});
    reserve(df_exceptions, {tk_try, tk_raise, tk_except, tk_finally});
    return modes;
}();

// The keywords of a run have the word's length and first letter, and only a few more letters: comparing those in a
// loop costs a good part less than calling memcmp for each.
bool ends_alike(std::string_view keyword, std::string_view word)
{
    for (size_t index = 1; index < word.size(); ++index)
        if (keyword[index] != word[index])
            return false;
    return true;
}

} // namespace

ttokenkind find_keyword(std::string_view name)
{
    if (name.empty() || name.size() > max_keyword_length || name[0] < 'A' || name[0] > 'Z')
        return tk_id;
    const KeywordRun run = keyword_index[name.size() - 1][name[0] - 'A'];
    for (int token = run.first; token < run.end; ++token)
        if (ends_alike(token_names[token], name))
            return static_cast<ttokenkind>(token);
    return tk_id;
}

tdialectflag keyword_mode(ttokenkind keyword)
{
    return keyword == tk_fail && fail_is_reserved ? df_all : keyword_modes[static_cast<size_t>(keyword)];
}

ttokenkind token_of_keyword(ttokenkind keyword)
{
    if (!active_settings.has(keyword_mode(keyword)))
        return tk_id;
    switch (keyword) {
    case tk_as: return tk_op_as;
    case tk_in: return tk_op_in;
    case tk_is: return tk_op_is;
    case tk_or: return tk_op_or;
    case tk_and: return tk_op_and;
    case tk_div: return tk_op_div;
    case tk_mod: return tk_op_mod;
    case tk_not: return tk_op_not;
    case tk_shl: return tk_op_shl;
    case tk_shr: return tk_op_shr;
    case tk_xor: return tk_op_xor;
    default: return keyword;
    }
}

bool is_reserved_word(std::string_view name)
{
    return token_of_keyword(find_keyword(name)) != tk_id;
}
