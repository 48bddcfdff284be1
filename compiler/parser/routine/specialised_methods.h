// The methods of specialised generics.
#pragma once

#include <vector>

class tmodule;

// Compiles them by reading the recorded bodies of the generics again. This waits for the end of the module, since a
// generic may be specialised before its methods have been implemented. Where a generic's own unit is still being
// compiled and has not read them yet, the module notes it in `generics_awaited_from` instead, and the next call,
// once that unit is done, compiles what is left.
void generate_specialised_method_bodies();
// Every unit that a unit waits for is being loaded or compiled, and so ends before the program is compiled. Should
// one still wait then, this is cleared while it is finished: whatever bodies it lacks are reported.
inline bool generics_may_still_come = true;

// A specialisation is compiled from its generic's body, so the unit that makes it has to be compiled again when that
// body changes. Naming the generic's unit in the uses clause does that through the unit's checksum; a generic reached
// through another one, as the type of a field of a third unit's generic, is specialised here without that. Records
// the unit of every generic specialised in `unit` as one its implementation uses, unless `unit` uses it already. The
// uses are added only once the unit has been parsed, so that they open no scope and clash with no uses clause.
void depend_on_units_of_specialised_generics(tmodule& unit);

// The units of the generics specialised in `unit`, each once, in the order of the specialisations.
std::vector<tmodule*> units_of_specialised_generics(const tmodule& unit);
