// Tells keywords from identifiers. Most keywords are reserved in some language modes only, or never; the parser
// still wants to know which one an identifier spells.
#pragma once

#include "base/settings.h"
#include "base/token_kind.h"

#include <string_view>

// FAIL is reserved in the body of a constructor, whatever the mode. Not saved by a nested compilation, which never
// starts inside a routine.
inline bool fail_is_reserved = false;

// The keyword that an upper-case name spells in any mode, or tk_id.
ttokenkind find_keyword(std::string_view name);

// The dialect feature that reserves a keyword; df_none when the word is always free for use as an identifier.
tdialectflag keyword_mode(ttokenkind keyword);

// The token that a keyword yields in the current mode: itself, the operator it stands for, or tk_id.
ttokenkind token_of_keyword(ttokenkind keyword);

bool is_reserved_word(std::string_view name);
