// Stabs in an object file or image: a section of 12-byte entries and a section of their strings. The first entry is a
// header that holds the sizes of both.
#pragma once

#include "asm/object/object_data.h"

struct tstabentry {
    static constexpr uint32_t size = 12;
    static constexpr uint32_t value_offset = 8;

    // Of the entry's `size` bytes.
    static tstabentry decode(std::string_view bytes);

    uint32_t string_offset = 0; // 0 for none
    uint8_t type = 0;
    uint8_t other = 0;
    uint16_t description = 0;
    uint32_t value = 0;
};

class tstabtable {
public:
    // Creates both sections, and leaves the current one as it is.
    explicit tstabtable(TObjData& objdata);

    // The offset for an entry that has this string.
    uint32_t add_string(std::string_view text);
    // The symbol's address is added to the value.
    void add_entry(const tstabentry& entry, TObjSymbol* symbol = nullptr);
    // The same for the operands of a stab directive: ["string",]type,other,description[,value]
    void parse_stab_directive(std::string_view text);
    void write_header();

    TObjSection* stab_section;
    TObjSection* stabstr_section;

private:
    TObjData& objdata;
};
