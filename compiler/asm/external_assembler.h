// An assembler driver that writes a source file and has another program assemble it. If that program cannot be run,
// or the user says so with -s, its command goes into the assemble/link script instead.
#pragma once

#include "asm/assembler.h"
#include "base/host/file.h"
#include "base/text/command_line.h"

#include <charconv>
#include <concepts>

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
        if (source.size() >= chunk_size)
            write_chunk();
    }

protected:
    virtual void write_asm_file() = 0;

    void open_assembler_source(CutPlace place);
    // Saves the source and assembles it.
    void finish_assembler_source();

    // The end of the text so far. The file gets it in chunks, each ending at a line end, so that the text of a
    // large module is never held whole; an offset into `source` is good only within one line.
    std::string source;
    size_t text_size() const { return written_size + source.size(); }
    // Empties the file again.
    void discard_text();

private:
    static constexpr size_t chunk_size = 64 << 10;

    void write_chunk();
    void append(std::string_view text) { source += text; }
    void append(char character) { source += character; }
    void append(std::integral auto number)
    {
        char digits[24];
        source.append(digits, std::to_chars(digits, std::end(digits), number).ptr);
    }

    void prepare_smartlink_directory() const;
    void run_assembler();
    CommandArguments make_assembler_command_line() const;
    bool execute_assembler(const std::string& program, const CommandArguments& arguments) const;
    void remove_assembler_source() const;

    const std::string line_end;
    OutputFile output;
    size_t written_size = 0; // of the text, what is in the file already
};
