// Texts, file arguments and code pages.
#include "base/numbers.h"
#include "base/text/code_pages.h"
#include "base/text/command_line.h"
#include "base/text/guid.h"
#include "base/text/text.h"

#include "base/host/file.h"

#include <gtest/gtest.h>

TEST(Text, WildcardsDoNotBacktrack)
{
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {".text*", ".text", true},
        {".text*", ".text.x", true},
        {".text*", ".tex", false},
        {"*abc", "xabc", true},
        {"*abc", "abc", false},
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"a?c", "abc", true},
        {"abc", "abcd", false},
        {"*ab", "xaab", false},
    };
    for (const auto& [pattern, name, matches] : cases)
        EXPECT_EQ(match_wildcard(pattern, name), matches) << pattern << " against " << name;
}

TEST(Text, PrintableTextEscapesControlBytesAndBrokenCharacters)
{
    const struct {
        std::string text;
        const char* printed;
    } cases[] = {
        {"rich", "rich"},
        {std::string{'\0', '\0', '\0', '\x01', 'b', '\0', '\x01'}, "\\x00\\x00\\x00\\x01b\\x00\\x01"},
        {"a\tb\x7F", "a\\x09b\\x7F"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        // A lead byte without its continuation, a lone continuation, an overlong form, a surrogate, beyond U+10FFFF.
        {"\xC3x", "\\xC3x"},
        {"\x80", "\\x80"},
        {"\xC0\xAF", "\\xC0\\xAF"},
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"\xE2\x82", "\\xE2\\x82"},
    };
    for (const auto& [text, printed] : cases)
        EXPECT_EQ(printable_text(text), printed);
}

TEST(Text, TokensEndAtTheSeparatorOrTheClosingQuote)
{
    const struct {
        const char* text;
        const char* token;
        const char* rest;
    } cases[] = {
        {"  a,b", "a", "b"}, {"\"x y\",z", "x y", ",z"}, {"'it''s'", "it's", ""},
        {"'a'''", "a'", ""}, {"'a,b", "'a,b", ""},       {"", "", ""},
    };
    for (const auto& [text, token, rest] : cases) {
        std::string remaining = text;
        EXPECT_EQ(get_next_token(remaining, ','), token);
        EXPECT_EQ(remaining, rest);
    }
}

TEST(Text, GuidsSurviveTheirTextForm)
{
    tguid guid;
    ASSERT_TRUE(string_to_guid("{0123abcd-4567-89ef-C001-020304050646}", guid));
    EXPECT_EQ(guid_to_string(guid), "{0123ABCD-4567-89EF-C001-020304050646}");
    EXPECT_FALSE(string_to_guid("{0123abcd-4567-89ef-C001-02030405064}", guid));
    EXPECT_FALSE(string_to_guid("{0123abcd-4567-89ef-C001-02030405064g}", guid));
}

TEST(Text, ChecksumIsNotInverted)
{
    EXPECT_EQ(update_crc32(0xFFFFFFFF, "abc", 3), 0xCADBBE3D);
}

// The expected sums are those of Python's zlib.crc32, which inverts on the way in and out.
TEST(Text, ChecksumOfAnyLengthAndAlignmentIsTheStandardOne)
{
    constexpr uint32_t inverted = 0xFFFFFFFF;
    EXPECT_EQ(update_crc32(inverted, "123456789", 9) ^ inverted, 0xCBF43926U);
    std::vector<uint8_t> data(1000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + 3);
    EXPECT_EQ(update_crc32(inverted, data.data(), data.size()) ^ inverted, 0x17BC2A46U);
    EXPECT_EQ(update_crc32(inverted, data.data() + 1, data.size() - 1) ^ inverted, 0x6AA56D54U);
    // Short runs go through the tables alone, long ones are folded first; both sides of the border, odd ends and
    // starts off the alignment.
    struct Piece {
        size_t offset;
        size_t size;
        uint32_t sum;
    };
    constexpr Piece pieces[] = {
        {0, 63, 0xB7350C2AU},  {0, 64, 0xCBD9ECF0U},  {1, 65, 0xBC36FF58U},  {3, 79, 0xE7D8B493U},
        {5, 128, 0x268C698FU}, {0, 257, 0x1476B46DU}, {7, 993, 0x916C9287U},
    };
    for (const Piece& piece : pieces)
        EXPECT_EQ(update_crc32(inverted, data.data() + piece.offset, piece.size) ^ inverted, piece.sum)
            << piece.offset << "+" << piece.size;
    // Continuing a sum in pieces gives the sum of the whole, wherever the cut falls.
    const uint32_t whole = update_crc32(inverted, data.data(), 300);
    for (size_t cut = 0; cut <= 300; ++cut)
        EXPECT_EQ(update_crc32(update_crc32(inverted, data.data(), cut), data.data() + cut, 300 - cut), whole) << cut;
}

namespace {

// The sum one bit at a time, as the polynomial defines it, against which both ways of summing many bytes are held.
uint32_t crc32_bit_by_bit(uint32_t crc, const uint8_t* bytes, size_t count)
{
    constexpr uint32_t reflected_polynomial = 0xEDB88320;
    for (; count > 0; --count, ++bytes) {
        crc ^= *bytes;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1) != 0 ? reflected_polynomial : 0);
    }
    return crc;
}

} // namespace

// The processor decides which way `update_crc32` takes, so each is called here by name, for every start within a
// block and every length up to several blocks, from a start value that is not the usual one.
TEST(Text, ChecksumByTablesAndByFoldingAgreeForEveryLengthAndAlignment)
{
    constexpr uint32_t start = 0x12345678;
    std::vector<uint8_t> data(700);
    uint32_t noise = 1;
    for (uint8_t& byte : data)
        byte = static_cast<uint8_t>((noise = noise * 1103515245 + 12345) >> 16);
    for (size_t offset = 0; offset < 16; ++offset)
        for (size_t size = 0; size <= data.size() - offset; ++size) {
            const uint32_t expected = crc32_bit_by_bit(start, data.data() + offset, size);
            ASSERT_EQ(update_crc32_by_tables(start, data.data() + offset, size), expected) << offset << "+" << size;
            if (can_fold_crc32()) {
                ASSERT_EQ(update_crc32_by_folding(start, data.data() + offset, size), expected)
                    << offset << "+" << size;
            }
        }
    if (!can_fold_crc32())
        GTEST_SKIP() << "this processor cannot fold, so only the tables were tried";
}

TEST(CommandLine, FileNamesStayOneWordAndAreNotSearchedForMacros)
{
    EXPECT_EQ(expand_command(
                  "as  $OPT -o $obj -I$ASM $NONE",
                  {{"$OBJ", "a $asm.o"}, {"$ASM", "a;$obj.s"}, {"$NONE", ""}, {"$OPT", split_arguments(" -x 'y z'")}}),
              (CommandArguments{"as", "-x", "y z", "-o", "a $asm.o", "-Ia;$obj.s"}));
    EXPECT_EQ(join_arguments({file_argument("-a.o"), "it's $(x)", ""}, quote_for_shell), R"(./-a.o 'it'\''s $(x)' '')");
}

TEST(CommandLine, StandardInputIsTakenFromTheTemplateAlone)
{
    const RedirectedTemplate scripted = split_input_redirection("ar -M < $SCRIPT");
    EXPECT_EQ(expand_command(scripted.command, {{"$SCRIPT", "a < b;.txt"}}), (CommandArguments{"ar", "-M"}));
    EXPECT_EQ(expand_command(scripted.input, {{"$SCRIPT", "a < b;.txt"}}), (CommandArguments{"a < b;.txt"}));

    const RedirectedTemplate batch = split_input_redirection("ar qS $LIB $FILES");
    EXPECT_EQ(expand_command(batch.command, {{"$LIB", "l.a"}, {"$FILES", CommandArguments{"<", "x.o"}}}),
              (CommandArguments{"ar", "qS", "l.a", "<", "x.o"}));
    EXPECT_TRUE(batch.input.empty());
}

TEST(CodePages, MappingFilesMayHoldWideCodes)
{
    const std::string file = "code_page_test.txt";
    write_whole_file(file, "# title\n0x41\t0x0391\t#ALPHA\n0x8140\t#UNDEFINED\n0xFFFFFFFF 0x20\n");
    const std::optional<tcodepagemap> map = load_code_page_map("greek", file);
    ASSERT_TRUE(map);
    EXPECT_EQ(get_unicode(0x41, *map), 0x391);
    EXPECT_EQ(get_unicode(0x42, *map), 0);
    EXPECT_EQ(get_unicode(0x8140, *map), unmapped_character);

    write_whole_file(file, "0x 0x20\n");
    EXPECT_FALSE(load_code_page_map("broken", file));
    delete_file(file);
}
