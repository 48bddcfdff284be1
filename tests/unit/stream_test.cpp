// File streams, output files and the growing byte store that object files and archives are written through.
#include "base/containers/dynamic_array.h"
#include "base/files/stream.h"
#include "base/host/file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Writes through file streams, the growing byte store and output files, then reads the result back
// and compares it with a copy built in memory. Streams and output files live in inner blocks or
// are closed first, so that their bytes are on disk before the file is read. The byte store has a
// single position that reading, writing, seeking and aligning all move, so the order of the calls
// matters throughout. Output files are tested over older files of various lengths and with pieces
// that are either written or kept by reference.
TEST(Stream, ShortReadsAreReportedAndCopiesStopWithTheirSource)
{
    const std::string name = "stream_test.bin";
    const std::string name_of_copy = "stream_test_copy.bin";
    {
        TCFileStream stream(name, fm_create);
        ASSERT_EQ(stream_error, 0);
        stream.write_buffer("abcd", 4);
        // From the end, the distance counts backwards: 10 back from 4 stops at 0, and 1 back gives
        // 3.
        EXPECT_EQ(stream.seek(10, seek_from_end), 0);
        EXPECT_EQ(stream.seek(1, seek_from_end), 3);
        EXPECT_EQ(stream.get_stream_size(), 4);
        EXPECT_EQ(stream.get_stream_position(), 3);

        stream.seek(1, seek_from_start);
        // The zeros end the string after the three bytes that the short read delivers.
        char bytes[8] = {};
        stream.read_buffer(bytes, sizeof bytes);
        EXPECT_EQ(stream_error, stream_error_short_read);
        EXPECT_EQ(std::string(bytes), "bcd");

        stream.seek(0, seek_from_end);
        // Together with the four bytes before it this makes 2500, less than the 3000 that the copy
        // asks for.
        const std::string more(2496, 'x');
        stream.write_buffer(more.data(), static_cast<int32_t>(more.size()));
    }
    {
        TCFileStream source(name, fm_read);
        TCFileStream copy(name_of_copy, fm_create);
        EXPECT_EQ(copy.copy_from(source, 3000), 2500);
        EXPECT_EQ(copy.get_stream_size(), 2500);
    }
    EXPECT_EQ(read_whole_file(name), read_whole_file(name_of_copy));
    delete_file(name);
    delete_file(name_of_copy);
}

namespace {

// The buffer is 8 bytes larger than the data and filled with question marks, so a read that
// reports too many bytes shows in the result. Afterwards the position is at the end of the data.
std::string contents_of(tdynamicarray& data)
{
    std::string bytes(static_cast<size_t>(data.get_data_size()) + 8, '?');
    data.seek_to(0);
    bytes.resize(static_cast<size_t>(data.read_data(bytes.data(), bytes.size())));
    return bytes;
}

} // namespace

TEST(DynamicArray, SeekingAndAligningBeyondTheEndFillWithZeros)
{
    tdynamicarray data;
    data.write_string_data("abcdef");
    // Six bytes are filled up to 8, and a second call finds the position aligned and adds nothing.
    data.align_position(4);
    EXPECT_EQ(data.position, 8);
    data.align_position(4);
    EXPECT_EQ(data.position, 8);
    // Moving from 8 to 12 leaves four more zeros, and the byte written there makes the size 13.
    data.seek_to(12);
    data.write_string_data("\xFF");
    EXPECT_EQ(data.get_data_size(), 13);
    // The length is given because the text contains zeros, at which it would otherwise end.
    EXPECT_EQ(contents_of(data), std::string("abcdef\0\0\0\0\0\0\xFF", 13));

    data.seek_to(4);
    char bytes[16] = {};
    // From position 4 of 13 there are 9 bytes left; at the end a read returns 0.
    EXPECT_EQ(data.read_data(bytes, sizeof bytes), 9);
    EXPECT_EQ(data.position, 13);
    EXPECT_EQ(data.read_data(bytes, sizeof bytes), 0);

    // A seek alone makes the data that long.
    data.seek_to(2000);
    EXPECT_EQ(data.get_data_size(), 2000);
    EXPECT_EQ(contents_of(data).find_first_not_of('\0', 13), std::string::npos);

    data.reset_blocks();
    EXPECT_EQ(data.get_data_size(), 0);
    EXPECT_EQ(data.position, 0);
}

TEST(DynamicArray, PiecesWrittenAndOverwrittenComeBackWholeAndGoToAStream)
{
    std::string expected;
    for (int i = 0; i < 1000; ++i)
        expected += static_cast<char>('a' + i % 26);
    tdynamicarray data;
    // The lengths run 1, 3, 7, 15 and so on up to 255, which covers 502 bytes. The next would be
    // 511, and the minimum cuts it to the 498 that remain.
    for (size_t start = 0, length = 1; start < expected.size(); start += length, length = length * 2 + 1)
        data.write_data(expected.data() + start, std::min(length, expected.size() - start));
    // Overwriting in the middle moves the position to 506 but leaves the size at 1000.
    data.seek_to(500);
    data.write_string_data("middle");
    expected.replace(500, 6, "middle");
    EXPECT_EQ(data.position, 506);
    EXPECT_EQ(data.get_data_size(), 1000);
    EXPECT_EQ(contents_of(data), expected);

    const std::string name = "dynamic_array_test.bin";
    {
        TCFileStream stream(name, fm_create);
        ASSERT_EQ(stream_error, 0);
        // The position is at the end after the comparison above, yet the whole content must reach
        // the stream.
        data.write_blocks_to_stream(stream);
    }
    EXPECT_EQ(read_whole_file(name), expected);
    delete_file(name);
}

TEST(OutputFile, AnOldFileIsLeftHoldingExactlyTheNewBytes)
{
    struct Case {
        size_t old_length; ///< none at all when `no_old_file`
        std::vector<size_t> pieces;
        std::string_view kept = ""; ///< 'k' where the piece at that place is given as kept
    };
    // The largest size_t marks a missing file, so that an old length of 0 can stand for an empty
    // one.
    constexpr size_t no_old_file = SIZE_MAX;
    // More pieces than one system call takes.
    constexpr size_t many = 3000;
    // The cases hold views of this string, so it must live as long as they do.
    const std::string all_kept(many, 'k');
    const Case cases[] = {
        {no_old_file, {141, 65539, 10, 9000}},
        {100000, {141, 65539, 10, 9000}}, // longer: cut at the new end
        {74690, {141, 65539, 10, 9000}},  // the same length
        {5000, {4096, 4096, 1}},          // shorter: grows
        {3, {}},                          // emptied
        {0, {}},
        {9000, {1, 1, 1}},
        // Kept pieces go out with whatever follows them, and a written piece after them may leave a part of a
        // block, which lies in the kept pieces when it is short.
        {100000, {141, 65539, 10, 9000}, "kkkk"},
        {no_old_file, {141, 65539, 10, 9000}, "wkkw"},
        {no_old_file, {5000, 3, 2, 1}, "kkkw"},
        {74690, {4096, 10, 70000, 2}, "wkkw"},
        {9000, {1, 1, 1}, "kwk"},
        {no_old_file, {4095, 1}, "kw"},
        {no_old_file, std::vector<size_t>(many, 100), all_kept},
        {100000, std::vector<size_t>(many, 7), all_kept},
    };
    const std::string name = "output_file_test.txt";
    for (const Case& test : cases) {
        // Without this, the result of the previous case would serve as the old file.
        delete_file(name);
        if (test.old_length != no_old_file) {
            ASSERT_TRUE(write_whole_file(name, std::string(test.old_length, '#')));
        }
        std::string expected;
        // A kept piece must stay where it is until the file is closed.
        std::vector<std::unique_ptr<std::string>> pieces;
        OutputFile file;
        file.open(name);
        for (size_t i = 0; i < test.pieces.size(); ++i) {
            // Each string is allocated by itself, so it keeps its address when the vector grows.
            std::string& piece = *pieces.emplace_back(std::make_unique<std::string>());
            // The letters run on across pieces and repeat after 23, which divides no power of two,
            // so a block written at the wrong place shows up.
            for (size_t j = 0; j < test.pieces[i]; ++j)
                piece += static_cast<char>('a' + (expected.size() + j) % 23);
            // Pieces beyond the end of the kept string are written normally.
            if (i < test.kept.size() && test.kept[i] == 'k')
                file.write_kept(piece);
            else
                file.write(piece);
            expected += piece;
        }
        EXPECT_TRUE(file.close());
        EXPECT_EQ(read_whole_file(name), expected) << "old length " << test.old_length << ", " << test.pieces.size()
                                                   << " pieces, kept " << test.kept.substr(0, 8);
    }
    delete_file(name);
}

TEST(OutputFile, DevicesAreWrittenAndAbandonedFilesDeleted)
{
    OutputFile device;
    device.open("/dev/null");
    device.write("text");
    EXPECT_TRUE(device.close());

    const std::string name = "output_file_test.txt";
    ASSERT_TRUE(write_whole_file(name, "old"));
    {
        // Without a call to close, the destructor deletes the file, even though an older one stood
        // under that name.
        OutputFile abandoned;
        abandoned.open(name);
        abandoned.write("new");
    }
    EXPECT_FALSE(host_file_exists(name));
    {
        // What an abandoned file kept may be gone before it: it is not looked at again.
        OutputFile abandoned;
        abandoned.open(name);
        auto piece = std::make_unique<std::string>(70000, 'k');
        abandoned.write_kept(*piece);
        // The kept text is freed while the file is still open, before its destructor runs.
        piece.reset();
    }
    EXPECT_FALSE(host_file_exists(name));

    // A missing file is created empty, while one that exists keeps its content. In a folder that
    // does not exist the call returns false.
    EXPECT_TRUE(make_writable_file(name));
    EXPECT_EQ(read_whole_file(name), "");
    ASSERT_TRUE(write_whole_file(name, "kept"));
    EXPECT_TRUE(make_writable_file(name));
    EXPECT_EQ(read_whole_file(name), "kept");
    EXPECT_FALSE(make_writable_file("no such folder/" + name));
    delete_file(name);
}
