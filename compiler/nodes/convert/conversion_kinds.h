// What the source files of the conversion node share.
#pragma once

#include "nodes/convert/conversion.h"

std::string_view conversion_kind_name(tconversionkind kind);

// One step of a conversion that takes several: as explicit or internal as the whole, and without its hints again.
NodePtr conversion_step(const ttypeconvnode& whole, NodePtr operand, tdef* target);

// The conversion of a constant of the source, with its range messages; null when there is nothing to fold.
NodePtr fold_constant_conversion(ttypeconvnode& node);

// The type checks of the kinds that involve strings. Null keeps the node.
NodePtr lower_string_to_string(ttypeconvnode& node);
NodePtr lower_char_to_string(ttypeconvnode& node);
NodePtr lower_chararray_to_string(ttypeconvnode& node);
NodePtr lower_pchar_to_string(ttypeconvnode& node);
NodePtr lower_string_to_chararray(ttypeconvnode& node);
NodePtr lower_char_to_chararray(ttypeconvnode& node);
NodePtr lower_string_constant_to_pchar(ttypeconvnode& node);
NodePtr fold_four_character_code(ttypeconvnode& node);
NodePtr fold_character_width(ttypeconvnode& node);
