// What the lower floors need to know about where the parser stands. Pascal cannot be tokenised without it: in a
// type, '^' is never a control character and '<' opens a generic parameter list.
#pragma once

#include "base/scoped_value.h"

#include <cstdint>

enum tblocktype : uint8_t { blk_none, blk_general, blk_type, blk_const, blk_except, blk_body, blk_specialize };

// The parser reads one token ahead, so a change takes effect with the token after the current one. A unit compiled
// in the middle of a `uses` clause has blocks of its own, so a nested compilation saves it.
inline tblocktype parser_block_kind = blk_none;
using ParseContextSavedState = SavedGlobals<parser_block_kind>;

// Not saved: no unit is loaded inside an asm statement.
inline bool in_asm_statement = false;
