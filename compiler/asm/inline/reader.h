// The way into the inline assembler. The statement parser asks for the reader of the current assembler mode,
// which takes the characters of one asm block from the scanner and turns them into an assembler list.
#pragma once

#include "asm/list.h"
#include "base/factory.h"
#include "base/switches.h"

class tbaseasmreader {
public:
    virtual ~tbaseasmreader() = default;

    // Starts behind the keyword `asm` and stops behind the block's `end`.
    virtual TAsmList assemble_block() = 0;
};

struct tasmmodeinfo {
    AsmMode id = asmmode_none;
    std::string_view id_text; // in upper case
    factory<tbaseasmreader()> reader_class;
};

void register_asm_mode(const tasmmodeinfo& mode);
// Sets `id` to the mode of that name (any case; DEFAULT is STANDARD). False, and no change, if there is none.
bool select_asm_mode(std::string_view name, AsmMode& id);
// Null if no mode is registered under the id.
std::unique_ptr<tbaseasmreader> create_asm_reader(AsmMode id);
