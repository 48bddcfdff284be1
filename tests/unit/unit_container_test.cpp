// The container format of unit files: what goes in comes out, and a damaged file is noticed.

#include "base/host/file.h"
#include "base/numbers.h"
#include "symbols/unitfile/container.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// In the test's own folder.
std::string scratch_file()
{
    return "scratch.ppu";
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

// A file takes over the room of a larger one written before it, and of one that only summed; it holds its own
// bytes and no more, the same as when it is written first.
TEST(UnitContainer, AFileWrittenAfterALargerOneHoldsOnlyItsOwnBytes)
{
    const std::string name = scratch_file();
    tppufile first(name);
    write_sample(first);
    const std::string alone = *read_whole_file(name);
    {
        tppufile large(name + ".large");
        ASSERT_TRUE(large.create_file());
        large.put_bytes(std::string(100000, 'x'));
        large.write_entry(ue_module_name);
        ASSERT_TRUE(large.write_header());
    }
    {
        tppufile summed("/nonexistent/demo.ppu");
        summed.checksum_only = true;
        write_sample(summed);
    }
    for (int again = 0; again < 2; ++again) {
        tppufile after(name);
        write_sample(after);
        EXPECT_EQ(*read_whole_file(name), alone) << again;
        EXPECT_FALSE(after.is_damaged());
    }
    delete_file(name + ".large");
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

// Many fields of every width, short and long strings among them, with the switches changed every few fields, so that
// the runs in which small fields are summed fill and end everywhere. The sums must be those of the counted bytes in
// the order written, and the entry must hold every byte, counted or not.
TEST(UnitContainer, ChecksumsOfManyMixedFieldsAreThoseOfTheirBytes)
{
    tppufile file(scratch_file());
    ASSERT_TRUE(file.create_file());
    std::string all_data, interface_data, stored;
    const auto little_endian = [](uint64_t value, size_t width) {
        std::string bytes;
        for (size_t i = 0; i < width; ++i, value >>= 8)
            bytes += static_cast<char>(value);
        return bytes;
    };
    struct IntegerField {
        size_t width;
        void (*put)(tppufile& file, uint64_t value);
    };
    const IntegerField integer_fields[] = {
        {1, [](tppufile& file, uint64_t value) { file.put_byte(static_cast<uint8_t>(value)); }},
        {2, [](tppufile& file, uint64_t value) { file.put_word(static_cast<uint16_t>(value)); }},
        {4, [](tppufile& file, uint64_t value) { file.put_dword(static_cast<uint32_t>(value)); }},
        {8, [](tppufile& file, uint64_t value) { file.put_int64(static_cast<int64_t>(value)); }},
    };
    for (uint32_t field = 0; field < 3000; ++field) {
        file.crc_enabled = field % 23 < 19;
        file.interface_crc_enabled = field % 7 < 4;
        const uint64_t value = uint64_t{field} * 0x9E3779B97F4A7C15;
        std::string bytes;
        if (const size_t kind = field % 6; kind < std::size(integer_fields)) {
            integer_fields[kind].put(file, value);
            bytes = little_endian(value, integer_fields[kind].width);
        } else {
            bytes = std::string(field % 301, static_cast<char>('a' + field % 26));
            file.put_bytes(bytes);
        }
        stored += bytes;
        if (file.crc_enabled)
            all_data += bytes;
        if (file.crc_enabled && file.interface_crc_enabled)
            interface_data += bytes;
    }
    file.write_entry(ue_module_name);
    EXPECT_EQ(file.running_crc(), update_crc32(0xFFFFFFFF, all_data.data(), all_data.size()));
    EXPECT_EQ(file.running_interface_crc(), update_crc32(0xFFFFFFFF, interface_data.data(), interface_data.size()));

    ASSERT_TRUE(file.write_header());
    tppufile reader(scratch_file());
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(reader.read_entry(), ue_module_name);
    EXPECT_EQ(reader.get_bytes(reader.bytes_left_in_entry()), stored);
}
