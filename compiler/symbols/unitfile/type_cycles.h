// No source can declare a type that contains itself or a class that is its own ancestor, but a damaged reference in
// a unit file can, and the compiler would follow it for ever.
#pragma once

class TSymtable;

/// For the table of a unit that has just been loaded and resolved.
bool has_type_cycle(const TSymtable& unit);
