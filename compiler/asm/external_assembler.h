// An assembler driver that writes a source file and has another program assemble it. If that program cannot be run,
// or the user says so with -s, its command goes into the assemble/link script instead.
#pragma once

#include "asm/assembler.h"
#include "asm/line_cursor.h"
#include "base/host/file.h"
#include "base/text/command_line.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <concepts>
#include <memory>
#include <string>
#include <vector>

class TExternalAssembler : public TAssembler {
public:
    explicit TExternalAssembler(bool smart);

    void make_object() override;

    // Appends texts, characters and integers (in decimal) to the source.
    template <class... Pieces>
    void write_text(const Pieces&... pieces)
    {
        (append(pieces), ...);
    }
    template <class... Pieces>
    void write_line(const Pieces&... pieces)
    {
        write_text(pieces..., line_end);
        if (used >= chunk_size)
            write_chunk();
    }

protected:
    virtual void write_asm_file() = 0;

    // A line of at most `longest` characters before its end, written through the cursor and then closed with
    // end_line. Nothing else may be written in between.
    LineCursor start_line(size_t longest)
    {
        line_room_end = room_for(longest + line_end_width) + longest;
        return LineCursor(line_room_end - longest);
    }
    // Room for `longest` characters more from the cursor on, for a piece whose length start_line could not know.
    LineCursor widen_line(LineCursor line, size_t longest)
    {
        used = line.position() - chunk.get();
        return start_line(longest);
    }
    void end_line(LineCursor line)
    {
        assert(line.position() <= line_room_end);
        line.put(padded_line_end);
        used = line.position() - chunk.get();
        if (used >= chunk_size)
            write_chunk();
    }

    void open_assembler_source(CutPlace place);
    // Saves the source and assembles it.
    void finish_assembler_source();

    // How much text has been written. The file gets it in chunks, each ending at a line end, so that the text of a
    // large module is never held whole.
    size_t text_size() const { return written_size + used; }
    // Empties the file again.
    void discard_text();

    // From now on the text is kept in memory, for another writer to send to its file; this one opens none.
    void hold_text() { holding = true; }
    bool holds_text() const { return holding; }
    // Appends the text that `ahead` holds, which stays with `ahead` until this writer's file is closed.
    void send_text_held_by(TExternalAssembler& ahead);

private:
    static constexpr size_t chunk_size = 64 << 10;
    // A chunk is passed on once it holds chunk_size, so it needs room beyond that for the line that fills it; lines
    // longer than this make the chunk grow.
    static constexpr size_t chunk_room = chunk_size + (4 << 10);

    void write_chunk();
    // Keeps the text not yet written as a chunk of its own, and goes on in a new one.
    void set_chunk_aside();
    // The text is made of millions of short pieces, so each is copied straight into room that is known to be there.
    // An empty piece may point nowhere; many are empty, such as most conditions and postfixes, and are passed over.
    void append(std::string_view text)
    {
        if (text.empty())
            return;
        char* end = room_for(text.size());
        std::copy_n(text.data(), text.size(), end);
        used += text.size();
    }
    void append(char character)
    {
        *room_for(1) = character;
        ++used;
    }
    template <std::integral Number>
    void append(Number number)
    {
        char* end = room_for(longest_decimal<Number>);
        used = std::to_chars(end, end + longest_decimal<Number>, number).ptr - chunk.get();
    }
    char* room_for(size_t size)
    {
        if (size > chunk_capacity - used) [[unlikely]]
            make_room(size);
        return chunk.get() + used;
    }
    void make_room(size_t size);

    void prepare_smartlink_directory() const;
    void run_assembler();
    CommandArguments make_assembler_command_line() const;
    bool execute_assembler(const std::string& program, const CommandArguments& arguments) const;
    void remove_assembler_source() const;

    const std::string line_end;
    // The same for lines written through a cursor; "\r\n" is the longest that a system has.
    static constexpr size_t line_end_width = 2;
    const PaddedName<line_end_width> padded_line_end;
    char* line_room_end = nullptr; // of the line that is being written through a cursor
    OutputFile output;
    // The text not yet written, in the first `used` bytes. The room is left uncleared: each module makes two
    // writers, and clearing it would sweep a good part of the cache at every unit, for bytes that are overwritten
    // anyway.
    std::unique_ptr<char[]> chunk = std::make_unique_for_overwrite<char[]>(chunk_room);
    size_t chunk_capacity = chunk_room;
    size_t used = 0;
    size_t written_size = 0; // of the text, what is in the file already
    bool holding = false;
    // What a holding writer has written, in order, or what a writer set aside for its file when it took the text
    // of one. Each chunk is kept as it was filled, and the writer goes on in a new one: copying the text out would
    // only double what passes through the cache.
    struct HeldChunk {
        std::unique_ptr<char[]> text;
        size_t size;
    };
    std::vector<HeldChunk> held_chunks;
};
