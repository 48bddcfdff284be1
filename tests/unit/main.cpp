// Every test runs in an empty folder of its own under the system's temporary folder, which is removed with all that
// the test left in it when the test ends, however it ends. So the tests leave nothing behind, and two runs at once,
// of two builds, do not meet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

class ScratchFolders : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& test) override
    {
        std::string name = (std::filesystem::temp_directory_path() / (std::string(test.name()) + "-XXXXXX")).string();
        if (!mkdtemp(name.data())) {
            ADD_FAILURE() << "Can't create a folder for the test: " << name;
            return;
        }
        folder = name;
        std::filesystem::current_path(folder);
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        std::filesystem::current_path(start);
        if (!folder.empty())
            std::filesystem::remove_all(folder);
        folder.clear();
    }

    const std::filesystem::path start = std::filesystem::current_path();
    std::filesystem::path folder;
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ScratchFolders);
    return RUN_ALL_TESTS();
}
