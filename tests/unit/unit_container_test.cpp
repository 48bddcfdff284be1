// The container format of unit files: what goes in comes out, and a damaged file is noticed.

#include "base/host/file.h"
#include "base/numbers.h"
#include "symbols/unitfile/container.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

std::string scratch_file()
{
    return testing::TempDir() + testing::UnitTest::GetInstance()->current_test_info()->name() + ".ppu";
}

void write_sample(tppufile& file, uint32_t unchecked_value = 0)
{
    ASSERT_TRUE(file.create_file());
    file.put_shortstring("Demo");
    file.put_word(0x1234);
    file.write_entry(ue_module_name);
    file.put_int64(-2);
    file.crc_enabled = false;
    file.put_dword(unchecked_value);
    file.write_entry(ue_source_files);
    ASSERT_TRUE(file.write_header());
}

TEST(UnitContainer, ReadsStayInsideTheirEntry)
{
    tppufile writer(scratch_file());
    write_sample(writer);
    EXPECT_TRUE(read_whole_file(scratch_file())->starts_with("PPU087"));

    tppufile file(scratch_file());
    ASSERT_TRUE(file.open());
    EXPECT_EQ(file.header.size, file.get_file_size() - 40);
    EXPECT_EQ(file.read_entry(), ue_module_name);
    EXPECT_EQ(file.get_shortstring(), "Demo");
    EXPECT_FALSE(file.error);
    EXPECT_EQ(file.get_dword(), 0U);
    EXPECT_TRUE(file.error);
    EXPECT_EQ(file.read_entry(), ue_source_files);
    EXPECT_EQ(file.get_int64(), -2);
    EXPECT_EQ(file.read_entry(), ue_file_end);
}

TEST(UnitContainer, EveryTruncationIsNoticed)
{
    tppufile writer(scratch_file());
    write_sample(writer);
    const std::string whole = *read_whole_file(scratch_file());
    for (size_t size = 0; size < whole.size(); ++size) {
        write_whole_file(scratch_file(), whole.substr(0, size));
        tppufile file(scratch_file());
        if (!file.open())
            continue;
        for (int entry = 0; entry < 3; ++entry)
            file.read_entry();
        EXPECT_TRUE(file.error) << size;
    }
}

TEST(UnitContainer, ChecksumNeedsNoFileAndSkipsUncheckedData)
{
    tppufile written(scratch_file());
    write_sample(written, 1);
    tppufile computed("/nonexistent/demo.ppu");
    computed.checksum_only = true;
    write_sample(computed, 2);
    EXPECT_EQ(computed.running_crc(), written.running_crc());
}

// The checksums cover the counted fields in the order written, the interface checksum only those of the interface,
// however short or long the fields and wherever the switches change.
TEST(UnitContainer, ChecksumsCoverExactlyTheCountedData)
{
    const std::string long_field(1000, 'x');
    tppufile file(scratch_file());
    ASSERT_TRUE(file.create_file());
    file.put_word(0x1234);
    file.put_bytes(long_field);
    file.interface_crc_enabled = false;
    file.put_dword(0x89ABCDEF);
    file.crc_enabled = false;
    file.put_byte(1);
    file.crc_enabled = true;
    file.interface_crc_enabled = true;
    file.put_byte(2);
    file.write_entry(ue_module_name);

    const std::string interface_data = "\x34\x12" + long_field + "\x02";
    const std::string all_data = "\x34\x12" + long_field + "\xEF\xCD\xAB\x89\x02";
    EXPECT_EQ(file.running_interface_crc(), update_crc32(0xFFFFFFFF, interface_data.data(), interface_data.size()));
    EXPECT_EQ(file.running_crc(), update_crc32(0xFFFFFFFF, all_data.data(), all_data.size()));
}

TEST(UnitContainer, RealsKeepEveryBit)
{
    using Limits = std::numeric_limits<long double>;
    for (const long double value :
         {0.0L, -0.0L, 1.0L / 3, -1e300L, Limits::max(), Limits::denorm_min(), -Limits::infinity()}) {
        tppufile writer(scratch_file());
        ASSERT_TRUE(writer.create_file());
        writer.put_real(value);
        writer.write_entry(ue_constsym);
        ASSERT_TRUE(writer.write_header());

        tppufile file(scratch_file());
        ASSERT_TRUE(file.open());
        file.read_entry();
        const long double loaded = file.get_real();
        EXPECT_EQ(loaded, value);
        EXPECT_EQ(std::signbit(loaded), std::signbit(value));
    }
}

} // namespace
