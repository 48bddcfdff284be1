// What the parsers of types, objects and routine headers tell each other while they nest.
//
// A nested compilation saves none of it: a unit is loaded between declarations, where all of it is at rest.
#pragma once

// In a type section, ^Name may name a type that is declared further down.
inline bool allow_forward_pointers = false;

// 1 in the body of an object type, and one more in a parameter list or result type. Only at depth 2 may an
// old-style object name itself, since anywhere else it would contain itself.
inline int declaration_depth = 0;

inline bool in_variant_part = false;

// The body of a generic is being read, with its type parameters unbound.
inline bool parsing_generic = false;
