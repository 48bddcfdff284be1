// Merging .res files.
#include "base/host/file.h"
#include "base/messages.h"
#include "link/windows_resources.h"

#include <gtest/gtest.h>

namespace {

// Builds .res files in memory, merges them through real files, and compares the output byte for
// byte or counts the errors reported. The helpers build on one another: words make entries,
// entries make an icon with its group, and merge puts the empty first entry before each input.
// Values are written as 16-bit words, low byte first.
std::string words(std::initializer_list<int> values)
{
    std::string bytes;
    for (int value : values)
        bytes += {static_cast<char>(value), static_cast<char>(value >> 8)};
    return bytes;
}

// The eight words and 16 zero bytes make up the 32 header bytes that the third word states. Data
// is padded to a multiple of 4, so the five bytes of "image" get three zeros.
std::string entry(int type, int id, const std::string& data)
{
    return words({static_cast<int>(data.size()), 0, 32, 0, 0xFFFF, type, 0xFFFF, id}) + std::string(16, '\0') + data +
           std::string((4 - data.size() % 4) % 4, '\0');
}

// Types 3 and 14 are an icon and an icon group. The group holds one member, whose last word is the
// icon's number, so a count of 2 claims more than its data has.
std::string icon_with_group(int icon, int group, int member_count = 1)
{
    return entry(3, icon, "image") + entry(14, group, words({0, 1, member_count, 0, 0, 0, 0, 0, 0, icon}));
}

std::string merge(std::initializer_list<std::string> files)
{
    const std::string input = "merge_input.res";
    const std::string output = "merge_output.res";
    TWinLikeResourceFile merged(output);
    for (const std::string& entries : files) {
        write_whole_file(input, entry(0, 0, "") + entries);
        merged.add_resource_file(input);
    }
    merged.finalize_resource_file();
    std::string result = read_whole_file(output).value_or("");
    delete_file(input);
    delete_file(output);
    return result;
}

} // namespace

TEST(ResourceMerge, IconsAndTheirGroupsAreRenumbered)
{
    // The second icon becomes 2, both in its own entry and inside its group.
    EXPECT_EQ(merge({icon_with_group(1, 100), icon_with_group(1, 100)}),
              entry(0, 0, "") + icon_with_group(1, 100) + icon_with_group(2, 200));
}

TEST(ResourceMerge, SizesBeyondTheFileAreErrors)
{
    // The icon entry takes 40 bytes, so the cut at 60 falls inside the group's header.
    const std::string truncated = icon_with_group(1, 100).substr(0, 60);
    const std::string negative_size = words({-32, -1, 32, 0}) + std::string(24, '\0');
    for (const std::string& damaged : {truncated, negative_size, icon_with_group(1, 100, 2)}) {
        const int errors_before = get_error_count();
        merge({damaged});
        EXPECT_EQ(get_error_count(), errors_before + 1);
    }
}
