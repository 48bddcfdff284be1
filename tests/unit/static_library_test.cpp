// Packing a unit's smart-link pieces into its library, and the EABI layout of Linux programs. No target that exists
// lets an option reach either, so they are driven here, with GNU ar, ld and qemu-arm as judges.
#include "asm/assembler.h"
#include "asm/script.h"
#include "base/files/search_path.h"
#include "base/host/file.h"
#include "base/host/system.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/target_info.h"
#include "driver/driver.h"
#include "link/linker.h"
#include "link/targets/ld_script.h"
#include "symbols/module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

// Runs the linker's library step against a unit set up by hand, and links one small program with
// the EABI script. SetUp prepares a folder, a target, a module and a command script, all reached
// through globals, and TearDown undoes that so the next test starts clean. Tests choose an
// archiver, fill the list of pieces, and call make_static_library. With linking omitted they
// examine the recorded commands, otherwise the library itself.
class StaticLibraryTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        start_message_system();
        register_components();
    }

    void SetUp() override
    {
        // A folder of its own for each run, since two builds may run these tests at the same time.
        const std::string test_name = testing::UnitTest::GetInstance()->current_test_info()->name();
        // The function mkdtemp writes the folder's real name over the six X characters, so it
        // needs a string that can be changed.
        std::string name = (std::filesystem::temp_directory_path() / (test_name + "-XXXXXX")).string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        folder = name;
        std::filesystem::create_directories(folder / "unit.sl");
        ASSERT_TRUE(set_target(target_linux));
        module = std::make_unique<tmodule>(nullptr, (folder / "unit.pp").string(), module_unit);
        module->asm_file_name = (folder / "unit.s").string();
        module->static_lib_file_name = (folder / "libpunit.a").string();
        // The global merely points to the module, which the fixture owns. TearDown clears it
        // before the fixture destroys the module.
        active_module = module.get();
        create_asm_script_for_os((folder / "kvas").string());
        active_settings.set(gs_external_linker);
        create_target_linker();
    }

    void TearDown() override
    {
        free_target_linker();
        active_module = nullptr;
        asm_script.reset();
        smartlink_object_files.clear();
        // A test may have turned this on, and the setting would otherwise last into the next test,
        // where no archiver would run.
        active_settings.set(gs_omit_linking, false);
        std::filesystem::remove_all(folder);
    }

    /// Pieces in the unit's folder, which exist unless the archiver is not to run.
    void add_pieces(int count)
    {
        // Each piece has its own text, so a test can look for it inside the finished library. The
        // setting must be chosen before this call, because it decides whether the files are
        // written.
        for (int i = 0; i < count; ++i) {
            smartlink_object_files.push_back((folder / "unit.sl" / ("unit" + std::to_string(i) + ".o")).string());
            if (!active_settings.has(gs_omit_linking))
                write_whole_file(smartlink_object_files.back(), "piece " + std::to_string(i) + "\n");
        }
    }

    size_t script_lines_containing(std::string_view text) const
    {
        // This counts lines, so a text that occurs twice in one line counts once.
        return std::ranges::count_if(asm_script->lines,
                                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    std::filesystem::path folder;
    std::unique_ptr<tmodule> module;
};

TEST_F(StaticLibraryTest, ArchiverRunsInBatchesThatFitACommandLine)
{
    ASSERT_TRUE(set_archiver(archiver_gnu));
    active_settings.set(gs_omit_linking);
    // With their blanks, 97 names of 20 characters take 2037 characters; a 98th would pass the limit of 2046.
    for (int i = 0; i < 3000; ++i) {
        // Padding gives names of equal length: 6 characters, 12 digits and 2 for the ending make
        // 20.
        const std::string number = std::to_string(i);
        smartlink_object_files.push_back("piece_" + std::string(12 - number.size(), '0') + number + ".o");
    }
    EXPECT_TRUE(global_linker->make_static_library());
    // Thirty batches of 97 hold 2910 names, and the last 90 need one more.
    EXPECT_EQ(script_lines_containing("ar qS "), 31U);
    // The first batch ends with number 96 and the second begins with 97, so the two do not stand
    // side by side in any command.
    EXPECT_EQ(script_lines_containing("piece_000000000096.o piece_000000000097.o"), 0U);
    // The members are added in batches, but the symbol index is made once, after which each piece
    // gets a removal line of its own.
    EXPECT_EQ(script_lines_containing("ar s "), 1U);
    EXPECT_EQ(script_lines_containing("rm "), 3000U);
    EXPECT_TRUE(smartlink_object_files.empty());
}

TEST_F(StaticLibraryTest, PiecesBecomeMembersAndAreRemoved)
{
    for (ArchiverId archiver : {archiver_gnu, archiver_gnu_scripted}) {
        ASSERT_TRUE(set_archiver(archiver));
        add_pieces(3);
        // The name is copied because making the library empties the list.
        const std::string first = smartlink_object_files.front();
        EXPECT_TRUE(global_linker->make_static_library());
        const std::string library = read_whole_file(module->static_lib_file_name).value_or("");
        // These eight characters open each ar archive, and the text of the last piece shows that
        // the members went in whole.
        EXPECT_TRUE(library.starts_with("!<arch>\n")) << archiver;
        EXPECT_NE(library.find("piece 2\n"), std::string::npos) << archiver;
        EXPECT_FALSE(std::filesystem::exists(first));
        EXPECT_FALSE(std::filesystem::exists(folder / "unit.sl"));
        // The call removed the pieces' folder, and the next archiver needs it again.
        std::filesystem::create_directories(folder / "unit.sl");
    }
}

TEST_F(StaticLibraryTest, ArchiverScriptEndsBySavingTheLibrary)
{
    ASSERT_TRUE(set_archiver(archiver_gnu_scripted));
    // The archiver does not run, but its script is written all the same and stays in place to be
    // read.
    active_settings.set(gs_omit_linking);
    add_pieces(2);
    EXPECT_TRUE(global_linker->make_static_library());
    const std::string script = read_whole_file((folder / "unit.sl" / "arscript.txt").string()).value_or("");
    EXPECT_TRUE(script.starts_with("CREATE " + module->static_lib_file_name + "\nADDMOD ")) << script;
    EXPECT_TRUE(script.ends_with("\nSAVE\nEND\n")) << script;
    // The script reaches the archiver through its standard input, in a single run.
    EXPECT_EQ(script_lines_containing("< "), 1U);
}

TEST_F(StaticLibraryTest, EabiLayoutLinksARunningProgram)
{
    const std::string source = (folder / "start.s").string();
    const std::string object = (folder / "start.o").string();
    const std::string script = (folder / "link.res").string();
    const std::string program = (folder / "start").string();
    // Under the EABI, r7 holds the number of the system call and 1 is exit, so the program ends
    // with the 7 in r0.
    write_whole_file(source, "  .text\n  .global _start\n_start:\n  mov r0, #7\n  mov r7, #1\n  swi #0\n");
    // The script names the object file itself, so the linker is given no other input.
    write_whole_file(script, "INPUT(" + object + ")\n" + linux_script(abi_eabi));
    const auto run = [](std::string_view tool, const std::vector<std::string>& arguments) {
        std::string found;
        // A tool that is not found gives -1, which fails the checks below just as a failed run
        // does.
        return find_tool(tool, found) ? run_program(found, arguments).exit_code : -1;
    };
    ASSERT_EQ(run("arm-linux-gnueabi-as", {"-o", object, source}), 0);
    ASSERT_EQ(run("arm-linux-gnueabi-ld", {"-o", program, "-T", script}), 0);
    EXPECT_EQ(run("qemu-arm", {program}), 7);
}

} // namespace
