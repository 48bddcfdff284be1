// Run-length coding: a sequence of blocks, each either 1 to 128 literal bytes or one byte repeated 3 to 130 times.
#include "export/compress/compress.h"

Bytes compress_rle(ByteView input)
{
    constexpr size_t longest_literal = 128, shortest_repeat = 3, longest_repeat = 130;
    constexpr uint8_t repeat_flag = 0x80;

    Bytes stream = start_stream(stream_rle, input.size());
    size_t written = 0; // input bytes that the stream covers
    auto write_literals = [&](size_t end) {
        stream.push_back(end - written - 1);
        stream.insert(stream.end(), input.begin() + written, input.begin() + end);
        written = end;
    };

    size_t run = 1; // equal bytes just before `next`
    for (size_t next = 1; next <= input.size(); ++next) {
        const bool at_end = next == input.size();
        if (run < shortest_repeat && (at_end || next - written == longest_literal)) {
            write_literals(next);
            run = 1;
        } else if (!at_end && run < longest_repeat && input[next] == input[next - 1]) {
            if (++run == shortest_repeat && written < next + 1 - run)
                write_literals(next + 1 - run);
        } else {
            if (run >= shortest_repeat) {
                stream.push_back(repeat_flag | (run - shortest_repeat));
                stream.push_back(input[next - 1]);
                written = next;
            }
            run = 1;
        }
    }
    pad_to_word(stream);
    return stream;
}
