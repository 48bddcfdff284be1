// Stabs in an object file or image: a section of 12-byte entries and a section of their strings. The first entry is a
// header that holds the sizes of both.
#pragma once

#include "asm/object/object_data.h"

// What an entry describes. A table's header entry has type 0.
enum StabType : uint8_t {
    n_header = 0,
    n_function = 36, // also constants
    n_data = 38,
    n_bss = 40,
    n_register = 64,
    n_line = 68,
    n_source_file = 100,
    n_type = 128, // also labels and local variables
    n_included_file = 132,
    n_frame = 160, // parameters
    n_block_begin = 192,
    n_block_end = 224,
};

struct StabEntry {
    static constexpr uint32_t size = 12;
    static constexpr uint32_t value_offset = 8;

    // Of the entry's `size` bytes.
    static StabEntry decode(std::string_view bytes);

    uint32_t string_offset = 0; // 0 for none
    uint8_t type = 0;
    uint8_t other = 0;
    uint16_t description = 0;
    uint32_t value = 0;
};

class StabTable {
public:
    // Creates both sections, and leaves the current one as it is.
    explicit StabTable(TObjData& objdata);

    // The offset for an entry that has this string.
    uint32_t add_string(std::string_view text);
    // The symbol's address is added to the value.
    void add_entry(const StabEntry& entry, TObjSymbol* symbol = nullptr);
    // The same for the operands of a stab directive: ["string",]type,other,description[,value]
    void parse_stab_directive(std::string_view text);
    void write_header();

    TObjSection* stab_section;
    TObjSection* stabstr_section;

private:
    TObjData& objdata;
};
