// What the compiler is told about files must follow every change that it makes itself or that a tool it runs makes,
// although it asks the file system only once about each name between such changes.
#include "base/host/file.h"
#include "base/host/system.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string folder = "file_status_test";

void remove_folder()
{
    for (const DirectoryEntry& entry : list_directory(folder))
        delete_file(folder + "/" + entry.name);
    remove_directory(folder);
}

} // namespace

TEST(FileStatus, NamesInAMissingFolderAppearWhenTheFolderAndTheirFilesAreMade)
{
    remove_folder();
    const std::string names[] = {folder + "/a.o", folder + "/b.o", folder + "/A.O", folder + "//c.o"};
    for (int round = 0; round < 2; ++round)
        for (const std::string& name : names)
            EXPECT_FALSE(host_file_exists(name)) << name;
    EXPECT_FALSE(host_directory_exists(folder));

    ASSERT_TRUE(create_directory(folder));
    EXPECT_TRUE(host_directory_exists(folder));
    EXPECT_FALSE(host_file_exists(names[0]));
    ASSERT_TRUE(write_whole_file(names[0], "object"));
    EXPECT_TRUE(host_file_exists(names[0]));
    EXPECT_FALSE(host_file_exists(names[1]));
    EXPECT_TRUE(is_same_file(names[0], folder + "/./a.o"));

    // A file made by a tool: the compiler only waits for it to end.
    EXPECT_FALSE(host_file_exists(names[3]));
    ASSERT_TRUE(run_program("/usr/bin/touch", {names[3]}).succeeded());
    EXPECT_TRUE(host_file_exists(names[3]));

    ASSERT_TRUE(rename_file(names[0], names[1]));
    EXPECT_FALSE(host_file_exists(names[0]));
    EXPECT_TRUE(host_file_exists(names[1]));
    EXPECT_EQ(read_whole_file(names[1]), "object");
    ASSERT_TRUE(delete_file(names[1]));
    EXPECT_FALSE(host_file_exists(names[1]));
    EXPECT_EQ(read_whole_file(names[1]), std::nullopt);
    EXPECT_EQ(read_whole_file(folder), std::nullopt);
    remove_folder();
    EXPECT_FALSE(host_directory_exists(folder));
    EXPECT_FALSE(host_file_exists(names[3]));
}

TEST(FileStatus, TimesFollowWritesAndCopiedTimes)
{
    remove_folder();
    ASSERT_TRUE(create_directory(folder));
    const std::string older = folder + "/older.pp";
    const std::string newer = folder + "/newer.ppu";
    ASSERT_TRUE(write_whole_file(older, "unit"));
    ASSERT_TRUE(run_program("/usr/bin/touch", {"-d", "2001-02-03 04:05:06", older}).succeeded());
    ASSERT_TRUE(write_whole_file(newer, "PPU"));
    EXPECT_TRUE(is_file_newer(newer, older));
    const int32_t old_time = get_host_file_time(older);
    EXPECT_LT(old_time, get_host_file_time(newer));

    ASSERT_TRUE(copy_file_time(older, newer));
    EXPECT_EQ(get_host_file_time(newer), old_time);
    EXPECT_FALSE(is_file_newer(newer, older));

    // Written through a buffered file: the time moves when the text reaches the file.
    HostFile file;
    ASSERT_TRUE(file.open(older, fm_append));
    file.write(" more");
    EXPECT_FALSE(is_file_newer(older, newer));
    file.close();
    EXPECT_TRUE(is_file_newer(older, newer));
    EXPECT_EQ(read_whole_file(older), "unit more");
    remove_folder();
}

// Both files are written over an older one whose time is asked for while they are open: the time must move when a
// buffered text reaches the file through a seek, and when closing cuts an output file to the length written.
TEST(FileStatus, TimesFollowChangesThatComeAfterTheLastWrite)
{
    remove_folder();
    ASSERT_TRUE(create_directory(folder));
    const std::string buffered = folder + "/buffered.o";
    const std::string output = folder + "/output.s";
    for (const std::string& name : {buffered, output}) {
        ASSERT_TRUE(write_whole_file(name, "old text"));
        ASSERT_TRUE(run_program("/usr/bin/touch", {"-d", "2001-02-03 04:05:06", name}).succeeded());
    }
    const int32_t old_time = get_host_file_time(buffered);

    HostFile file;
    ASSERT_TRUE(file.open(buffered, fm_update));
    file.write("new");
    EXPECT_EQ(get_host_file_time(buffered), old_time);
    ASSERT_TRUE(file.seek(0));
    EXPECT_GT(get_host_file_time(buffered), old_time);
    file.close();
    EXPECT_EQ(read_whole_file(buffered), "new text");

    OutputFile emptied;
    emptied.open(output);
    EXPECT_EQ(get_host_file_time(output), old_time);
    ASSERT_TRUE(emptied.close());
    EXPECT_GT(get_host_file_time(output), old_time);
    EXPECT_EQ(read_whole_file(output), "");
    remove_folder();
}
