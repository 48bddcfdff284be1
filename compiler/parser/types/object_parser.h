// Classes, old-style objects, C++ classes, interfaces and class references.
#pragma once

#include "parser/types/type_parser.h"

class tobjectdef;

// Reads from the type's keyword to its END, or up to the semicolon of a declaration without a body.
// `forward_def` is the forward-declared type that this declaration completes.
tdef* parse_object_type(const TypeDeclaration& declaration, tobjectdef* forward_def = nullptr);
