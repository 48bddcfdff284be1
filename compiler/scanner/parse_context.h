// What the lower floors need to know about where the parser stands. Pascal cannot be tokenised without it: in a
// type, '^' is never a control character and '<' opens a generic parameter list.
#pragma once

#include <cstdint>

enum tblocktype : uint8_t { blk_none, blk_general, blk_type, blk_const, blk_except, blk_body, blk_specialize };

// The parser reads one token ahead, so a change takes effect with the token after the current one.
inline tblocktype parser_block_kind = blk_none;

inline bool in_asm_statement = false;
