// Matches the methods of a completed class or object against the inherited ones.
#pragma once

class tobjectdef;

// Decides which methods override, hide or overload others, gives the virtual ones their slots, and lays out the
// interface vtables with their pointer fields in the instance.
void generate_vmt(tobjectdef& object);
